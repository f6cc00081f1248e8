#pragma once

#include "CatalogueText.h"

#include <QString>

namespace vesk {

// The phone-number fields' texts by the test application's technology: the
// mask the fields take and the text a field shows with no digits entered,
// both from the catalogue; and whether a stored text fits a mask.
class PhoneText {
public:
    // Catalogue ids for "CDMA", "GSM" and "TDMA" (exact words); 0 for any
    // other technology, which has no mask and an empty text of "".
    static int MaskId(const QString &testApp);
    static int EmptyTextId(const QString &testApp);
    static QString Mask(const QString &testApp, const CatalogueText &catalogue);
    static QString EmptyText(const QString &testApp, const CatalogueText &catalogue);

    // Whether a masked field takes `text` as its whole content: one
    // character per mask position, literals as they stand, and in each
    // placeholder a character of its kind or the prompt "_". Placeholders:
    // "#" digit, "9" digit or blank, "?" letter, "A" letter or digit, "a"
    // letter, digit or blank, "&" any character, "C" any character or blank;
    // "\" makes the next mask character a literal; "<" and ">" take no
    // position. An empty mask takes any text.
    static bool Fits(const QString &text, const QString &mask);
};

} // namespace vesk
