#include "NumberText.h"

#include <QRegularExpression>
#include <QStringList>
#include <array>
#include <charconv>
#include <cmath>

namespace vesk::num {

QString Str(qint64 value)
{
    return value >= 0 ? QStringLiteral(" ") + QString::number(value) : QString::number(value);
}

QString Str(double value)
{
    const QString text = CStr(value);
    return text.startsWith(u'-') ? text : QStringLiteral(" ") + text;
}

QString CStr(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == 0.0)
        return QStringLiteral("0");
    // std::to_chars ignores the C locale, unlike printf, which Qt switches to
    // the user's locale at start-up.
    std::array<char, 64> buffer{};
    auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 15);
    QString text = QString::fromLatin1(buffer.data(), int(result.ptr - buffer.data()));
    return text.toUpper();
}

double RoundHalfEven(double value, int digits)
{
    if (!std::isfinite(value))
        return value;
    if (digits <= 0)
        return std::nearbyint(value); // default rounding mode: halves to even
    const double scale = std::pow(10.0, digits);
    const double scaled = value * scale;
    if (!std::isfinite(scaled))
        return value;
    // Work on the 15-digit decimal value so 2.675 rounds as the text shows it.
    // Read back with from_chars: strtod would stop at the "." under a
    // decimal-comma C locale, which Qt takes from the desktop at start-up.
    const QByteArray decimal = CStr(scaled).toLatin1();
    double decimalScaled = scaled;
    std::from_chars(decimal.constData(), decimal.constData() + decimal.size(), decimalScaled);
    return std::nearbyint(decimalScaled) / scale;
}

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

double radixValue(const QString &digits, int base)
{
    double total = 0;
    for (QChar c : digits) {
        const char16_t u = c.toUpper().unicode();
        const int d = u >= u'0' && u <= u'9' ? u - u'0' : u >= u'A' && u <= u'Z' ? u - u'A' + 10 : base;
        if (d >= base)
            break;
        total = total * base + d;
    }
    return total;
}

} // namespace

double Val(const QString &text)
{
    QString compact;
    compact.reserve(text.size());
    for (QChar c : text)
        if (!isBlank(c))
            compact.append(c);

    if (compact.startsWith(QStringLiteral("&H"), Qt::CaseInsensitive))
        return radixValue(compact.mid(2), 16);
    if (compact.startsWith(QStringLiteral("&O"), Qt::CaseInsensitive))
        return radixValue(compact.mid(2), 8);

    QByteArray number;
    int i = 0;
    const int n = compact.size();
    if (i < n && (compact[i] == u'+' || compact[i] == u'-'))
        number.append(char(compact[i++].unicode()));
    bool anyDigit = false;
    while (i < n && compact[i].isDigit() && compact[i].unicode() < 128) {
        number.append(char(compact[i++].unicode()));
        anyDigit = true;
    }
    if (i < n && compact[i] == u'.') {
        number.append('.');
        ++i;
        while (i < n && compact[i].isDigit() && compact[i].unicode() < 128) {
            number.append(char(compact[i++].unicode()));
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return 0.0;
    if (i < n && (compact[i].toUpper() == u'E' || compact[i].toUpper() == u'D')) {
        QByteArray exponent("e");
        int j = i + 1;
        if (j < n && (compact[j] == u'+' || compact[j] == u'-'))
            exponent.append(char(compact[j++].unicode()));
        bool expDigit = false;
        while (j < n && compact[j].isDigit() && compact[j].unicode() < 128) {
            exponent.append(char(compact[j++].unicode()));
            expDigit = true;
        }
        if (expDigit)
            number.append(exponent);
    }
    double value = 0;
    std::from_chars(number.constData() + (number.startsWith('+') ? 1 : 0), number.constData() + number.size(),
                    value);
    return value;
}

namespace {

struct NumberPattern {
    QString prefix;
    QString suffix;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool hasPoint = false;
    bool grouping = false;
    bool percent = false;
};

bool isPlaceholder(QChar c) { return c == u'0' || c == u'#'; }

NumberPattern parsePattern(const QString &pattern)
{
    NumberPattern p;
    int first = -1;
    int last = -1;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (isPlaceholder(c) || c == u'.' || c == u',') {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0) {
        p.prefix = pattern;
        return p;
    }
    p.prefix = pattern.left(first);
    p.suffix = pattern.mid(last + 1);
    p.percent = pattern.contains(u'%');
    bool afterPoint = false;
    bool integerZeroSeen = false;
    for (int i = first; i <= last; ++i) {
        const QChar c = pattern[i];
        if (c == u'.') {
            afterPoint = true;
            p.hasPoint = true;
        } else if (c == u',' && !afterPoint) {
            p.grouping = true;
        } else if (afterPoint && isPlaceholder(c)) {
            ++p.maxDecimals;
            if (c == u'0')
                p.minDecimals = p.maxDecimals;
        } else if (!afterPoint && c == u'0') {
            integerZeroSeen = true;
            ++p.minIntegerDigits;
        } else if (!afterPoint && c == u'#' && integerZeroSeen) {
            ++p.minIntegerDigits; // "0#" shows both digits
        }
    }
    return p;
}

// Rounds |value| to `decimals` places, halves away from zero, on its 15-digit
// decimal form; returns the integer and fraction digits.
void roundDecimal(double magnitude, int decimals, QString &integerDigits, QString &fractionDigits)
{
    std::array<char, 64> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                std::chars_format::scientific, 14);
    const QString sci = QString::fromLatin1(buffer.data(), int(result.ptr - buffer.data()));
    const int ePos = sci.indexOf(u'e');
    QString mantissa = sci.left(ePos);
    mantissa.remove(u'.');
    const int exponent = sci.mid(ePos + 1).toInt();

    // digits with the decimal point after position pointPos
    QString digits = mantissa;
    int pointPos = exponent + 1;
    if (pointPos <= 0) {
        digits = QString(-pointPos + 1, u'0') + digits;
        pointPos = 1;
    }
    while (digits.size() < pointPos + decimals + 1)
        digits.append(u'0');

    const int keep = pointPos + decimals;
    const bool roundUp = digits[keep].digitValue() >= 5;
    QString kept = digits.left(keep);
    if (roundUp) {
        int i = kept.size() - 1;
        while (i >= 0) {
            if (kept[i] == u'9') {
                kept[i] = u'0';
                --i;
            } else {
                kept[i] = QChar(kept[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            kept.prepend(u'1');
            ++pointPos;
        }
    }
    integerDigits = kept.left(pointPos);
    fractionDigits = kept.mid(pointPos);
    while (integerDigits.size() > 1 && integerDigits.startsWith(u'0'))
        integerDigits.remove(0, 1);
    if (integerDigits == QStringLiteral("0"))
        integerDigits.clear();
}

QString formatSection(double magnitude, const NumberPattern &p)
{
    if (p.percent)
        magnitude *= 100.0;
    QString integerDigits;
    QString fractionDigits;
    roundDecimal(magnitude, p.maxDecimals, integerDigits, fractionDigits);
    while (fractionDigits.size() > p.minDecimals && fractionDigits.endsWith(u'0'))
        fractionDigits.chop(1);
    while (integerDigits.size() < p.minIntegerDigits)
        integerDigits.prepend(u'0');
    if (p.grouping) {
        for (int i = integerDigits.size() - 3; i > 0; i -= 3)
            integerDigits.insert(i, u',');
    }
    QString text = p.prefix + integerDigits;
    if (p.hasPoint)
        text += u'.' + fractionDigits;
    return text + p.suffix;
}

} // namespace

QString Format(double value, const QString &pattern)
{
    if (pattern.isEmpty())
        return CStr(value);
    if (!std::isfinite(value))
        return CStr(value);
    const QStringList sections = pattern.split(u';');
    const NumberPattern positive = parsePattern(sections.value(0));
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        return formatSection(-value, parsePattern(sections[1]));
    if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty())
        return formatSection(0, parsePattern(sections[2]));
    const QString text = formatSection(std::fabs(value), positive);
    if (value < 0) {
        // no sign on a value that rounds to nothing
        bool anyNonZero = false;
        for (QChar c : text)
            if (c.isDigit() && c != u'0')
                anyNonZero = true;
        return anyNonZero ? QStringLiteral("-") + text : text;
    }
    return text;
}

bool IsDecimalText(const QString &text)
{
    static const QRegularExpression decimal(
        QStringLiteral("^[ \\t]*[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)[ \\t]*$"));
    return decimal.match(text).hasMatch();
}

} // namespace vesk::num
