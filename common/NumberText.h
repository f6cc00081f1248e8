#pragma once

#include <QString>

// Numbers written and read the way the station's texts, stored data and
// instrument lines have always carried them: "." as the decimal point whatever
// the locale, 15 significant digits, a leading blank before non-negative
// numbers where a routine asks for it.
namespace vesk::num {

// Whole number with a leading blank for values >= 0: " 3", "-3", " 0".
QString Str(qint64 value);
// General number text with a leading blank for values >= 0: " 2.5", "-1E-05".
QString Str(double value);

// General number text: up to 15 significant digits, no thousands separators,
// exponent form "9.91E+37" / "1E-05" for very large or very small values.
QString CStr(double value);

// Round to `digits` decimals, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value, int digits = 0);

// The leading number of a text: blanks skipped anywhere, optional sign,
// digits, one ".", an exponent with E or D, or "&H"/"&O" prefixes; reading
// stops at the first other character and a text with no number reads as 0.
double Val(const QString &text);

// Formats with a pattern of "0" (digit always shown), "#" (digit when needed),
// "." and "," (grouping), "%" and literal characters, e.g. "###0.0#";
// sections split by ";" serve positive, negative and zero values. Halves round
// away from zero on the decimal value.
QString Format(double value, const QString &pattern);

// Whether a text is a plain decimal number as an operator types one: blanks
// around it, an optional sign, digits with at most one "." (no exponent, no
// thousands separators), at least one digit.
bool IsDecimalText(const QString &text);

} // namespace vesk::num
