#pragma once

#include "Orvel/testprogram/data/CatalogueText.h"

#include <QString>
#include <optional>

namespace vesk {

// A catalogue for a language whose texts the design fonts cannot show names
// its own font: when the catalogue's language id (10011) is "1042", the font
// named by 10012; otherwise none, and the design fonts stay.
std::optional<QString> catalogueFontName(const CatalogueText &catalogue);

} // namespace vesk
