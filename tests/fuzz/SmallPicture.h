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
#include "render/Bitmap.h"
#include "tools/writers/BitmapWriter.h"
#include "tools/writers/Crc32.h"

namespace fuzzing {

// The most pixels each target's pictures keep. The bitmap reader's seeds are
// 640 x 480 menu screens, which whole are read at a few a second; the HUD's
// sprites are read whole, larger pictures cut down; a menu screen's pictures
// through the menu cache keep their top 102 rows, well inside the run's time
// limit on a loaded machine.
constexpr int64_t kBitmapPixels = 4096;
constexpr int64_t kHudSpritePixels = 32768;
constexpr int64_t kMenuPicturePixels = 65536;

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

// The picture an info header at `at` declares (a 12-byte core header or a
// larger one); with run-length data, the data's declared size too, which the
// reader holds to what the cut picture may take.
inline void CutInfoHeader(std::vector<uint8_t>& bmp, uint64_t at, int64_t maxPixels) {
    BoundedReader in(bmp);
    const bool core = in.U32At(at) == 12;
    Sides s{core ? in.U16At(at + 4) : static_cast<int32_t>(in.U32At(at + 4)),
            core ? in.U16At(at + 6) : static_cast<int32_t>(in.U32At(at + 8))};
    if (!in.Ok()) return;  // too short to declare a picture
    s = Cut(s, maxPixels);
    if (core) {
        StoreLe16(bmp, at + 4, static_cast<uint16_t>(s.width));
        StoreLe16(bmp, at + 6, static_cast<uint16_t>(s.height));
        return;
    }
    StoreLe32(bmp, at + 4, static_cast<uint32_t>(s.width));
    StoreLe32(bmp, at + 8, static_cast<uint32_t>(s.height));
    const uint32_t compression = in.U32At(at + 16), sizeImage = in.U32At(at + 20);
    if (in.Ok() && (compression == 1 || compression == 2)) {
        // Twice the worst encoding of the cut picture, as the reader bounds it.
        const uint64_t w = uint64_t(std::max<int64_t>(s.width, 0)),
                       h = uint64_t(std::max<int64_t>(s.height, 0));
        StoreLe32(bmp, at + 20,
                  static_cast<uint32_t>(std::min<uint64_t>(sizeImage, 2 * (2 * w * h + 2 * h + 2))));
    }
}

inline void CutBmp(std::vector<uint8_t>& bmp, int64_t maxPixels) {
    CutInfoHeader(bmp, bmp.size() >= 2 && bmp[0] == 'B' && bmp[1] == 'M' ? 14 : 0, maxPixels);
}

// A packed bitmap declares its picture inside its LZ stream: the block is
// unpacked, cut, kept to the bytes the cut picture needs and packed again.
// One that does not unpack goes to the reader as it is, and one whose
// picture needs no cut goes unchanged.
inline void CutPackedBmp(std::vector<uint8_t>& file, int64_t maxPixels) {
    if (file.size() < 8) return;
    BoundedReader in(file);
    const uint32_t length = in.U32At(4);
    if (!in.Ok() || length > MostPictureFileBytes(kMaxMenuPictureSide) || length > (file.size() - 8) * 82)
        return;
    std::vector<uint8_t> block(length);
    if (PackedBitmapLz(std::span<const uint8_t>(file).subspan(8), block) != int64_t(length)) return;
    const std::vector<uint8_t> whole = block;
    CutInfoHeader(block, 0, maxPixels);
    const BitmapInfoHeader h = GetBitmapHeader(block);
    const uint32_t bits = h.biBitCount;
    if (block.size() >= kBitmapInfoHeaderSize && h.biCompression == 0 && bits >= 1 && bits <= 32) {
        const uint64_t rows = uint64_t(std::abs(int64_t(h.biHeight)));
        const uint64_t rowBytes = (uint64_t(bits) * uint64_t(std::max(h.biWidth, 0)) + 31) / 32 * 4;
        const uint64_t needed = uint64_t(h.biSize) + uint64_t(BitmapColourCount(h)) * 4 + rowBytes * rows;
        if (needed < block.size()) block.resize(size_t(needed));
    }
    if (block != whole) file = writers::PackQzt1(block);
}

// A bitmap as the program's own reader takes it: a BMP file, an info header
// with no file header before it, or the packed form.
inline std::vector<uint8_t> WithSmallPicture(std::span<const uint8_t> bytes, int64_t maxPixels) {
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    if (copy.size() >= 8 && std::equal(copy.begin(), copy.begin() + 4, "QZT1"))
        CutPackedBmp(copy, maxPixels);
    else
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
