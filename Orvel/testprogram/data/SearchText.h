#pragma once

#include <QString>
#include <QVariant>

namespace vesk {

// How a search compares texts, one rule for "=", "<", ">", LIKE and the rest:
// blanks at either end never count (a run's plan name and serial number are
// stored padded to their fixed widths, and a name is stored as it was typed,
// a leading blank included) and neither does letter case, in any alphabet. An
// empty text is a text like any other: '' equals a stored '' or blanks. The
// collation never matches a Null. Database adds the rule to every connection
// it opens, as a collation and four functions:
//
//   x COLLATE "SearchText" = y    compares by the rule
//   search_match(x, pattern)      1 when x matches pattern by the rule
//                                 ("*" any run of characters, "?" one character)
//   search_upper(x), search_lower(x)  Unicode upper and lower case
//   search_number(x)              the number a text begins with (number());
//                                 a number as it is; Null for no number
class SearchText {
public:
    static constexpr const char *Collation = "SearchText";

    // What two texts are compared by: without blanks at either end, case
    // folded (upper case first, so "ß" and "SS" fold alike).
    static QString key(const QString &text);
    // <0, 0 or >0 as a before, equal to or after b.
    static int compare(const QString &a, const QString &b);
    static bool matches(const QString &text, const QString &pattern);
    // The number a text begins with after blanks, as a search reads a text
    // compared with a number: measured values and limits are stored with
    // their unit (" 12.5 dBm", "-3 dBm", " .94"). An optional sign, digits
    // with at most one point, and an exponent when digits follow the "e".
    // A whole number that fits comes back as qlonglong, any other as double;
    // a text that does not begin with a number (blank, "abc", "-", ".")
    // gives an invalid QVariant: no number, which no comparison finds.
    static QVariant number(const QString &text);

    // Adds the collation and the functions to an open connection of the
    // engine (an sqlite3 *); adding them again replaces them. Returns the
    // engine's complaint, empty when they were added.
    static QString addTo(void *engineHandle);
};

} // namespace vesk
