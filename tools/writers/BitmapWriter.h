#pragma once
// Writers of the original bitmap formats: BMP files in each variant the game
// reads (with or without the file header, 40- or 12-byte header, 1 to 32 bits
// a pixel, RLE8 and RLE4) and the packed "QZT1" form.
#include <cstdint>
#include <span>
#include <vector>

namespace writers {

struct BmpLayout {
    int32_t width = 0;
    int32_t height = 0;  // negative: rows stored top-down
    uint16_t bitCount = 8;
    uint32_t compression = 0;       // 0 plain, 1 RLE8, 2 RLE4
    std::vector<uint32_t> colours;  // 0x00RRGGBB, written as the colour table
    std::vector<uint8_t> pixels;    // the pixel data as stored
    bool fileHeader = true;         // "BM" and the 14-byte file header
    bool coreHeader = false;        // the old 12-byte header, 3-byte colours
    bool writeSizeImage = true;     // false leaves biSizeImage 0
    bool writeClrUsed = true;       // false leaves biClrUsed 0
    uint32_t gapBeforePixels = 0;   // bytes between the colour table and the pixels
};
std::vector<uint8_t> WriteBmp(const BmpLayout& layout);

// Stores a picture (one value a pixel, rows top-down: a colour index, or
// 0x00RRGGBB from 24 bits up) as padded rows, bottom-up unless topDown.
std::vector<uint8_t> StoreRows(std::span<const uint32_t> picture, int width, int height, int bitCount,
                               bool topDown);

// Run-length data of an indexed picture (rows top-down), stored bottom-up:
// runs where values repeat, literal runs elsewhere, an end-of-line after
// each row and an end-of-bitmap.
std::vector<uint8_t> EncodeRle8(std::span<const uint8_t> indices, int width, int height);
std::vector<uint8_t> EncodeRle4(std::span<const uint8_t> indices, int width, int height);

// The LZ stream of the packed form, ending with the end token.
std::vector<uint8_t> EncodeQztLz(std::span<const uint8_t> data);
// "QZT1", the unpacked length and the LZ stream of block (a BMP without its
// file header).
std::vector<uint8_t> PackQzt1(std::span<const uint8_t> block);

}  // namespace writers
