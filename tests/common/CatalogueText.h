#pragma once

#include "ExecGeneral/LocalizationActiveX/Lexdeck.h"

#include <QString>

namespace vesk::test {

// The catalogue texts, from the program's own catalogue.
inline QString catalogueText(int id)
{
    static const Lexdeck catalogue;
    return catalogue.LxdLoadString(id);
}

// A catalogue for the language whose texts need their own font (id 10011
// "1042", font "Gulim"); every other text as shipped.
inline QString koreanCatalogueText(int id)
{
    if (id == 10011)
        return QStringLiteral("1042");
    if (id == 10012)
        return QStringLiteral("Gulim");
    return catalogueText(id);
}

} // namespace vesk::test
