/*
 * Encodes pictures as BMP data and packs byte blocks in the QZT1 form. StoreRows or one of the RLE
 * encoders turns a picture into pixel data, which a caller places in a BmpLayout for WriteBmp to
 * wrap with headers and palette. WriteBmp copies the layout's fields without checking that they
 * agree, so size, bit depth and compression must be matched to the pixels by the caller. PackQzt1
 * is separate and takes any bytes.
 */
#include "tools/writers/BitmapWriter.h"

#include <algorithm>
#include <array>

#include "base/LittleEndian.h"

namespace writers {

std::vector<uint8_t> WriteBmp(const BmpLayout& s) {
    std::vector<uint8_t> info;
    const uint32_t entrySize = s.coreHeader ? 3 : 4;
    if (s.coreHeader) {
        // The 12-byte header has 16-bit sizes and no compression field, so larger dimensions lose
        // their upper bits.
        AppendLe(info, 12, 4);
        AppendLe(info, static_cast<uint32_t>(s.width), 2);
        AppendLe(info, static_cast<uint32_t>(s.height), 2);
        AppendLe(info, 1, 2);
        AppendLe(info, s.bitCount, 2);
    } else {
        AppendLe(info, 40, 4);
        AppendLe(info, static_cast<uint32_t>(s.width), 4);
        // The cast keeps the bits of a negative height, which in a BMP means rows stored from the
        // top.
        AppendLe(info, static_cast<uint32_t>(s.height), 4);
        AppendLe(info, 1, 2);
        AppendLe(info, s.bitCount, 2);
        AppendLe(info, s.compression, 4);
        AppendLe(info, s.writeSizeImage ? static_cast<uint32_t>(s.pixels.size()) : 0, 4);
        AppendLe(info, 2835, 4);
        AppendLe(info, 2835, 4);
        AppendLe(info, s.writeClrUsed ? static_cast<uint32_t>(s.colours.size()) : 0, 4);
        AppendLe(info, 0, 4);
    }
    // Colours are 0xRRGGBB and stored blue first; the fourth byte exists only with the 40-byte
    // header.
    for (uint32_t c : s.colours) {
        info.push_back(static_cast<uint8_t>(c));
        info.push_back(static_cast<uint8_t>(c >> 8));
        info.push_back(static_cast<uint8_t>(c >> 16));
        if (entrySize == 4) info.push_back(0);
    }
    info.insert(info.end(), s.gapBeforePixels, 0xEE);
    std::vector<uint8_t> out;
    if (s.fileHeader) {
        // The gap is already part of info, so the offset skips it. A 40-byte header with 2 colours
        // and no gap gives 14 + 40 + 8 = 62.
        const uint32_t offset = 14 + static_cast<uint32_t>(info.size());
        out.push_back('B');
        out.push_back('M');
        AppendLe(out, offset + static_cast<uint32_t>(s.pixels.size()), 4);
        AppendLe(out, 0, 4);
        AppendLe(out, offset, 4);
    }
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), s.pixels.begin(), s.pixels.end());
    return out;
}

std::vector<uint8_t> StoreRows(std::span<const uint32_t> picture, int width, int height, int bitCount,
                               bool topDown) {
    // Rows are rounded up to 4 bytes: 3 pixels of 24 bits need 9 bytes and take 12.
    const size_t rowBytes = (size_t(bitCount) * size_t(width) + 31) / 32 * 4;
    std::vector<uint8_t> out(rowBytes * size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = out.data() + rowBytes * size_t(topDown ? y : height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const uint32_t v = picture[size_t(y) * size_t(width) + size_t(x)];
            if (bitCount >= 24) {
                uint8_t* p = row + size_t(x) * size_t(bitCount / 8);
                // At 32 bits the fourth byte keeps the zero from the buffer's creation.
                p[0] = static_cast<uint8_t>(v);
                p[1] = static_cast<uint8_t>(v >> 8);
                p[2] = static_cast<uint8_t>(v >> 16);
                continue;
            }
            const int perByte = 8 / bitCount;
            // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by
            // 0. The depth must divide 8.
            const int shift = 8 - bitCount * (x % perByte + 1);
            row[x / perByte] |= static_cast<uint8_t>((v & ((1u << bitCount) - 1)) << shift);
        }
    }
    return out;
}

namespace {

std::vector<uint8_t> EncodeRle(std::span<const uint8_t> indices, int width, int height, bool rle4) {
    std::vector<uint8_t> out;
    // An even limit for RLE4 lets a full-length literal fill whole bytes; 255 is the most a count
    // byte can hold.
    const int maxRun = rle4 ? 254 : 255;
    for (int y = height - 1; y >= 0; --y) {
        const uint8_t* row = indices.data() + size_t(y) * size_t(width);
        int x = 0;
        while (x < width) {
            // RLE4 runs alternate two values; this writer only uses single-value runs.
            int run = 1;
            while (x + run < width && run < maxRun && row[x + run] == row[x]) ++run;
            // Literals need at least three pixels, because counts 0, 1 and 2 after a zero byte are
            // escape codes. One or two pixels at a row's end therefore go out as runs.
            if (run >= 3 || width - x < 3) {
                out.push_back(static_cast<uint8_t>(run));
                out.push_back(rle4 ? static_cast<uint8_t>((row[x] & 15) << 4 | (row[x] & 15)) : row[x]);
                x += run;
                continue;
            }
            // A literal stretch up to the next run of three.
            int n = 0;
            while (x + n < width && n < maxRun) {
                if (x + n + 2 < width && row[x + n] == row[x + n + 1] && row[x + n] == row[x + n + 2]) break;
                ++n;
            }
            // At least three pixels remain here, so a stretch cut short by a run borrows from it:
            // A B B B starts with the literal A B B.
            if (n < 3) n = std::min(3, width - x);
            out.push_back(0);
            out.push_back(static_cast<uint8_t>(n));
            size_t bytes = 0;
            if (rle4) {
                for (int i = 0; i < n; i += 2) {
                    uint8_t hi = row[x + i] & 15, lo = i + 1 < n ? row[x + i + 1] & 15 : 0;
                    out.push_back(static_cast<uint8_t>(hi << 4 | lo));
                    ++bytes;
                }
            } else {
                out.insert(out.end(), row + x, row + x + n);
                bytes = size_t(n);
            }
            // Literals are padded to an even length: 5 RLE4 pixels fill 3 bytes and get one more.
            if (bytes & 1) out.push_back(0);
            x += n;
        }
        out.push_back(0);
        // Rows go from the bottom up, so y == 0 is the last one and gets the end-of-bitmap code
        // instead of end-of-line.
        out.push_back(y == 0 ? 1 : 0);
    }
    return out;
}

}  // namespace

std::vector<uint8_t> EncodeRle8(std::span<const uint8_t> indices, int width, int height) {
    return EncodeRle(indices, width, height, false);
}

std::vector<uint8_t> EncodeRle4(std::span<const uint8_t> indices, int width, int height) {
    return EncodeRle(indices, width, height, true);
}

// A greedy LZ coder that finds matches through hash chains. For "aaaa" it writes flags 06 00, the
// literal 61, the reference 10 00 (distance 1, length 3) and the end token 0F 00 FF.
std::vector<uint8_t> EncodeQztLz(std::span<const uint8_t> data) {
    constexpr size_t kWindow = 4095, kMaxLength = 255, kMinLength = 3, kChainLimit = 48;
    std::vector<uint8_t> out;
    // head holds the newest position for each hash and previous links it to older ones; -1 ends a
    // chain.
    std::vector<int64_t> head(1 << 15, -1), previous(data.size(), -1);
    auto hash = [&](size_t i) {
        return (uint32_t(data[i]) << 10 ^ uint32_t(data[i + 1]) << 5 ^ uint32_t(data[i + 2])) & 0x7FFF;
    };
    size_t flagAt = 0;
    int token = 16;
    auto beginToken = [&](bool reference) {
        // Every 16 tokens share a two-byte flag word, lowest bit first, reserved ahead of them and
        // filled in as they come. Its place is kept as an index because out may move when it
        // grows.
        if (token == 16) {
            flagAt = out.size();
            out.push_back(0);
            out.push_back(0);
            token = 0;
        }
        if (reference) out[flagAt + token / 8] |= static_cast<uint8_t>(1u << (token % 8));
        ++token;
    };
    auto insert = [&](size_t i) {
        if (i + 2 >= data.size()) return;
        const uint32_t h = hash(i);
        previous[i] = head[h];
        head[h] = static_cast<int64_t>(i);
    };
    size_t pos = 0;
    while (pos < data.size()) {
        size_t bestLength = 0, bestDistance = 0;
        if (pos + 2 < data.size()) {
            size_t chain = 0;
            for (int64_t c = head[hash(pos)]; c >= 0 && chain < kChainLimit;
                 c = previous[size_t(c)], ++chain) {
                const size_t distance = pos - size_t(c);
                // Chains run from newest to oldest, so every later candidate would be even farther
                // away.
                if (distance > kWindow) break;
                size_t length = 0;
                // A match may run past pos into the bytes it is producing, so a reader must copy
                // one byte at a time.
                while (length < kMaxLength && pos + length < data.size() &&
                       data[size_t(c) + length] == data[pos + length])
                    ++length;
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = distance;
                }
            }
        }
        if (bestLength >= kMinLength) {
            beginToken(true);
            // Lengths 3 to 17 are stored as 0 to 14 in the low four bits. The value 15 announces a
            // third byte, 0 to 237 for lengths 18 to 255.
            if (bestLength <= 17) {
                const uint32_t v = uint32_t(bestDistance) << 4 | uint32_t(bestLength - 3);
                out.push_back(static_cast<uint8_t>(v));
                out.push_back(static_cast<uint8_t>(v >> 8));
            } else {
                const uint32_t v = uint32_t(bestDistance) << 4 | 15;
                out.push_back(static_cast<uint8_t>(v));
                out.push_back(static_cast<uint8_t>(v >> 8));
                out.push_back(static_cast<uint8_t>(bestLength - 18));
            }
            // Positions inside the match are indexed too, so later matches can start in its
            // middle.
            for (size_t i = 0; i < bestLength; ++i) insert(pos + i);
            pos += bestLength;
        } else {
            beginToken(false);
            out.push_back(data[pos]);
            insert(pos);
            ++pos;
        }
    }
    // The end token has distance 0 and length byte 255, which no real match produces. Empty input
    // yields just a flag word and this token.
    beginToken(true);
    out.push_back(0x0F);
    out.push_back(0x00);
    out.push_back(0xFF);
    return out;
}

std::vector<uint8_t> PackQzt1(std::span<const uint8_t> block) {
    std::vector<uint8_t> out = {'Q', 'Z', 'T', '1'};
    // The size before packing is stored ahead of the stream, whose own end is marked by its last
    // token.
    AppendLe(out, static_cast<uint32_t>(block.size()), 4);
    const auto lz = EncodeQztLz(block);
    out.insert(out.end(), lz.begin(), lz.end());
    return out;
}

}  // namespace writers
