#include "CatalogueFont.h"

namespace vesk {

namespace {
constexpr int LanguageId = 10011;
constexpr int FontName = 10012;
} // namespace

std::optional<QString> catalogueFontName(const CatalogueText &catalogue)
{
    if (catalogue(LanguageId) != QLatin1String("1042"))
        return std::nullopt;
    return catalogue(FontName);
}

} // namespace vesk
