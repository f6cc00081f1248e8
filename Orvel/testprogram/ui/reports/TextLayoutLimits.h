#pragma once

#include <QtGlobal>

namespace vesk::TextLayoutLimits {

// The lengths of a document's HTML (widths, padding, borders, spacing) are
// CSS pixels; its layout scales them to the device's resolution.
constexpr qreal CssPixelsPerInch = 96;

// The largest value of the 26.6 fixed-point numbers (2^31 / 64) in which Qt's
// text layout keeps its positions and its scaled lengths.
constexpr qreal LargestFixedPoint = 33554432.0;

// The largest position the layout holds, in device pixels: a document laid
// out taller comes out with a wrong page count, and blank.
constexpr qreal LargestPosition = LargestFixedPoint;

// Whether the layout can keep a fixed width of `cssPixels` on a device of
// `dotsPerInch`: it scales the width through one fixed-point number of the
// width times the resolution, which a page-wide column overflows past some
// 29,000 dots per inch.
constexpr bool fixedWidthFits(qreal cssPixels, qreal dotsPerInch)
{
    return cssPixels * dotsPerInch < LargestFixedPoint;
}

} // namespace vesk::TextLayoutLimits
