#include "FormText.h"

namespace vesk {

QString FormText::ReplaceQuotes(const QString &name, bool caretMode)
{
    QString result = name.trimmed();
    const QChar replacement = caretMode ? QLatin1Char('^') : QLatin1Char('*');
    for (QChar &c : result)
        if (c == QLatin1Char('\'') || c == QLatin1Char('`'))
            c = replacement;
    return result;
}

QString FormText::DoubleAmpersands(const QString &text)
{
    QString result = text;
    return result.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString FormText::InputMaskOf(const QString &phoneMask)
{
    if (phoneMask.isEmpty())
        return {};
    // Characters that mean something in a Qt input mask; shown literally they need a backslash.
    static const QString special = QStringLiteral("AaNnXx90Dd#HhBb><!\\;[]{}");
    QString mask;
    for (const QChar c : phoneMask) {
        if (c == QLatin1Char('#'))
            mask += QLatin1Char('0');
        else if (special.contains(c))
            mask += QLatin1Char('\\') + c;
        else
            mask += c;
    }
    return mask + QStringLiteral(";_");
}

} // namespace vesk
