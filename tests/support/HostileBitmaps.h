#pragma once
// Packed bitmaps whose few kilobytes unpack to a block that declares a
// picture of 4,096 x 4,096: the block's size says little of the decode.
#include <cstdint>
#include <vector>

#include "tools/writers/BitmapWriter.h"

namespace hostile {

// One colour, as run-length rows (a 148 KB block, about 2 KB packed) or as
// plain rows of 1 bit a pixel (a 2 MB block, about 25 KB packed).
inline std::vector<uint8_t> PackedBigBitmap(bool runLength, int side = 4096) {
    writers::BmpLayout layout;
    layout.width = side;
    layout.height = side;
    layout.fileHeader = false;
    layout.colours = {0x203040, 0xC0B0A0};
    if (runLength) {
        layout.bitCount = 8;
        layout.compression = 1;
        layout.pixels = writers::EncodeRle8(std::vector<uint8_t>(size_t(side) * size_t(side), 1), side, side);
    } else {
        layout.bitCount = 1;
        layout.pixels = std::vector<uint8_t>(size_t((side + 31) / 32 * 4) * size_t(side), 0xFF);
    }
    return writers::PackQzt1(writers::WriteBmp(layout));
}

}  // namespace hostile
