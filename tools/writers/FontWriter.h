#pragma once
// A small TrueType font whose characters all draw one composite glyph: copies
// placed copies of one simple glyph of points points (3 or more), one closed triangle.
// With 1,024 copies of 1,022 points it is what the font check lets through at
// its bound on points, and what the rasteriser gathers at quadratic cost.
#include <cstdint>
#include <vector>

namespace writers {

std::vector<uint8_t> MakeCompositeFont(int copies, int points);
// Fonts whose one glyph, drawn for every byte, asks the rasteriser for far more
// than its size: a contour of `curves` curves whose control points lie 16,000
// units out from a box of 500; three points in a box of 64,000 units a side.
std::vector<uint8_t> MakeFarCurveFont(int curves);
std::vector<uint8_t> MakeHugeBoxFont();

}  // namespace writers
