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

} // namespace vesk::test
