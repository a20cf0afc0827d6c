#pragma once
// The bitmap readers walk a picture pixel by pixel, so a large one costs
// milliseconds that reach nothing a small one does not. WithSmallPicture cuts
// the picture a bitmap's header declares down to at most maxPixels, height
// first: a seed is then read as its top rows.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "base/BoundedReader.h"
#include "base/LittleEndian.h"

namespace fuzzing {

inline std::vector<uint8_t> WithSmallPicture(std::span<const uint8_t> bytes, int64_t maxPixels) {
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    BoundedReader in(bytes);
    const uint64_t header = bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M' ? 14 : 0;
    const bool core = in.U32At(header) == 12;
    int64_t width = core ? in.U16At(header + 4) : static_cast<int32_t>(in.U32At(header + 4));
    int64_t height = core ? in.U16At(header + 6) : static_cast<int32_t>(in.U32At(header + 8));
    if (!in.Ok()) return copy;  // too short to declare a picture
    width = std::clamp<int64_t>(width, -maxPixels, maxPixels);
    const int64_t rows = maxPixels / std::max<int64_t>(1, std::abs(width));
    height = std::clamp(height, -rows, rows);
    if (core) {
        StoreLe16(copy, header + 4, static_cast<uint16_t>(width));
        StoreLe16(copy, header + 6, static_cast<uint16_t>(height));
    } else {
        StoreLe32(copy, header + 4, static_cast<uint32_t>(width));
        StoreLe32(copy, header + 8, static_cast<uint32_t>(height));
    }
    return copy;
}

}  // namespace fuzzing
