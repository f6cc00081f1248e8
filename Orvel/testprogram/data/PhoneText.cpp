#include "PhoneText.h"

namespace vesk {

namespace {

constexpr QChar Prompt = u'_';

int technologyIndex(const QString &testApp)
{
    if (testApp == QLatin1String("CDMA"))
        return 1;
    if (testApp == QLatin1String("GSM"))
        return 2;
    if (testApp == QLatin1String("TDMA"))
        return 3;
    return 0;
}

bool fitsPlaceholder(QChar placeholder, QChar c)
{
    if (c == Prompt)
        return true;
    switch (placeholder.unicode()) {
    case u'#': return c.isDigit();
    case u'9': return c.isDigit() || c == u' ';
    case u'?': return c.isLetter();
    case u'A': return c.isLetterOrNumber();
    case u'a': return c.isLetterOrNumber() || c == u' ';
    case u'&': return c.isPrint();
    case u'C': return c.isPrint() || c == u' ';
    default: return false;
    }
}

bool isPlaceholder(QChar c) { return QStringLiteral("#9?Aa&C").contains(c); }

} // namespace

int PhoneText::MaskId(const QString &testApp)
{
    const int index = technologyIndex(testApp);
    return index == 0 ? 0 : 11100 + index;
}

int PhoneText::EmptyTextId(const QString &testApp)
{
    const int index = technologyIndex(testApp);
    return index == 0 ? 0 : 11200 + index;
}

QString PhoneText::Mask(const QString &testApp, const CatalogueText &catalogue)
{
    const int id = MaskId(testApp);
    return id == 0 ? QString() : catalogue(id);
}

QString PhoneText::EmptyText(const QString &testApp, const CatalogueText &catalogue)
{
    const int id = EmptyTextId(testApp);
    return id == 0 ? QString() : catalogue(id);
}

bool PhoneText::Fits(const QString &text, const QString &mask)
{
    if (mask.isEmpty())
        return true;
    qsizetype at = 0;
    for (qsizetype m = 0; m < mask.size(); ++m) {
        QChar maskChar = mask.at(m);
        if (maskChar == u'<' || maskChar == u'>')
            continue;
        bool literal = !isPlaceholder(maskChar);
        if (maskChar == u'\\' && m + 1 < mask.size()) {
            maskChar = mask.at(++m);
            literal = true;
        }
        if (at >= text.size())
            return false;
        const QChar c = text.at(at++);
        if (literal ? c != maskChar : !fitsPlaceholder(maskChar, c))
            return false;
    }
    return at == text.size();
}

} // namespace vesk
