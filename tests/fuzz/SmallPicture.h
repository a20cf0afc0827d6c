#pragma once
// The picture readers and decoders walk a picture pixel by pixel, so a large
// one costs milliseconds (a flat 4,096 x 4,096 PNG of a few kilobytes, seconds)
// that reach nothing a small one does not, and that a loaded machine stretches
// past the run's time limit. These cut the picture a header declares down to
// at most maxPixels, height first: a seed is then read as its top rows.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "base/BoundedReader.h"
#include "base/LittleEndian.h"
#include "tools/writers/Crc32.h"

namespace fuzzing {

struct Sides {
    int64_t width, height;
};

inline Sides Cut(Sides s, int64_t maxPixels) {
    s.width = std::clamp<int64_t>(s.width, -maxPixels, maxPixels);
    const int64_t rows = maxPixels / std::max<int64_t>(1, std::abs(s.width));
    s.height = std::clamp(s.height, -rows, rows);
    return s;
}

inline uint32_t LoadBe(std::span<const uint8_t> bytes, size_t at, unsigned width) {
    uint32_t value = 0;
    for (unsigned i = 0; i < width; ++i) value = value << 8 | bytes[at + i];
    return value;
}

inline void StoreBe(std::span<uint8_t> bytes, size_t at, uint32_t value, unsigned width) {
    for (unsigned i = 0; i < width; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
}

// The IHDR chunk (after a CgBI chunk, as the decoder allows), its CRC
// made again so that the chunk stays whole.
inline void CutPng(std::vector<uint8_t>& png, int64_t maxPixels) {
    for (size_t p = 8; p + 8 <= png.size();) {
        const uint32_t length = LoadBe(png, p, 4), type = LoadBe(png, p + 4, 4);
        if (type == 0x43674249u) {  // CgBI
            p += 12 + size_t(length);
            continue;
        }
        if (type != 0x49484452u || length != 13 || p + 25 > png.size()) return;  // IHDR
        const Sides s = Cut({LoadBe(png, p + 8, 4), LoadBe(png, p + 12, 4)}, maxPixels);
        StoreBe(png, p + 8, static_cast<uint32_t>(s.width), 4);
        StoreBe(png, p + 12, static_cast<uint32_t>(s.height), 4);
        StoreBe(png, p + 21, writers::Crc32(std::span<const uint8_t>(png).subspan(p + 4, 17)), 4);
        return;
    }
}

// The first frame header among the segments before the first scan, found as
// the decoder finds it: bytes between segments are passed over.
inline void CutJpeg(std::vector<uint8_t>& jpeg, int64_t maxPixels) {
    for (size_t p = 2; p + 9 <= jpeg.size();) {
        if (jpeg[p] != 0xFF) {
            ++p;
            continue;
        }
        const uint8_t marker = jpeg[p + 1];
        if (marker == 0xFF || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            p += marker == 0xFF ? 1 : 2;
            continue;
        }
        if (marker == 0xDA) return;
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            const Sides s = Cut({LoadBe(jpeg, p + 7, 2), LoadBe(jpeg, p + 5, 2)}, maxPixels);
            StoreBe(jpeg, p + 5, static_cast<uint32_t>(s.height), 2);
            StoreBe(jpeg, p + 7, static_cast<uint32_t>(s.width), 2);
            return;
        }
        p += 2 + LoadBe(jpeg, p + 2, 2);
    }
}

inline void CutBmp(std::vector<uint8_t>& bmp, int64_t maxPixels) {
    BoundedReader in(bmp);
    const uint64_t header = bmp.size() >= 2 && bmp[0] == 'B' && bmp[1] == 'M' ? 14 : 0;
    const bool core = in.U32At(header) == 12;
    Sides s{core ? in.U16At(header + 4) : static_cast<int32_t>(in.U32At(header + 4)),
            core ? in.U16At(header + 6) : static_cast<int32_t>(in.U32At(header + 8))};
    if (!in.Ok()) return;  // too short to declare a picture
    s = Cut(s, maxPixels);
    if (core) {
        StoreLe16(bmp, header + 4, static_cast<uint16_t>(s.width));
        StoreLe16(bmp, header + 6, static_cast<uint16_t>(s.height));
    } else {
        StoreLe32(bmp, header + 4, static_cast<uint32_t>(s.width));
        StoreLe32(bmp, header + 8, static_cast<uint32_t>(s.height));
    }
}

// A bitmap as the program's own reader takes it: a BMP file, or an info
// header with no file header before it.
inline std::vector<uint8_t> WithSmallPicture(std::span<const uint8_t> bytes, int64_t maxPixels) {
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    CutBmp(copy, maxPixels);
    return copy;
}

// A picture as the image decoder takes it, its kind told by its first bytes:
// a PNG, a JPEG, or else a BMP.
inline std::vector<uint8_t> WithSmallDecoderPicture(std::span<const uint8_t> bytes, int64_t maxPixels) {
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= 8 && std::equal(kPng, kPng + 8, bytes.begin()))
        CutPng(copy, maxPixels);
    else if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8)
        CutJpeg(copy, maxPixels);
    else
        CutBmp(copy, maxPixels);
    return copy;
}

}  // namespace fuzzing
