#pragma once
// A small TrueType font whose characters all draw one composite glyph: copies
// placed copies of one simple glyph of points points (3 or more), one closed triangle.
// With 1,024 copies of 1,022 points it is what the font check lets through at
// its bound on points, and what the rasteriser gathers at quadratic cost.
#include <cstdint>
#include <vector>

namespace writers {

std::vector<uint8_t> MakeCompositeFont(int copies, int points);

}  // namespace writers
