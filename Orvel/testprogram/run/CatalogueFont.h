#pragma once

#include "Orvel/testprogram/data/CatalogueText.h"

#include <QString>
#include <optional>

namespace vesk {

// The catalogue's language id and the font its language needs.
inline constexpr int CatalogueLanguageId = 10011;
inline constexpr int CatalogueLanguageFontId = 10012;

// A catalogue for a language whose texts the design fonts cannot show names
// its own font: when the catalogue's language id (10011) reads "1042", blanks
// around it aside, the font named by 10012; otherwise none, and the design
// fonts stay.
std::optional<QString> catalogueFontName(const CatalogueText &catalogue);

} // namespace vesk
