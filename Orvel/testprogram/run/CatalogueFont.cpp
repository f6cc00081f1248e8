#include "CatalogueFont.h"

namespace vesk {

std::optional<QString> catalogueFontName(const CatalogueText &catalogue)
{
    // Translators' files often pad their entries; the padding means nothing.
    if (catalogue(CatalogueLanguageId).trimmed() != QLatin1String("1042"))
        return std::nullopt;
    return catalogue(CatalogueLanguageFontId);
}

} // namespace vesk
