#pragma once

#include <QtGlobal>

namespace vesk {

// Screen positions kept in twips (settings, layout constants) become pixels
// here: 15 twips a pixel, the 96-dpi rule the stored values were made with.
constexpr double TwipsPerPixel = 15.0;
constexpr double twipsToPixels(double twips) { return twips / TwipsPerPixel; }
inline int twipsToWholePixels(double twips) { return qRound(twipsToPixels(twips)); }
constexpr double pixelsToTwips(double pixels) { return pixels * TwipsPerPixel; }

} // namespace vesk
