#pragma once
// Small files whose decode costs far more than their size or their pixels
// say, for the tests of the decoders' time bound. Each is a few hundred bytes
// to a few megabytes and is decoded correctly, only slowly, by a decoder
// without that bound.
#include <cstdint>
#include <span>
#include <vector>

#include "tools/writers/BitmapWriter.h"
#include "tools/writers/Crc32.h"
#include "tools/writers/PictureSeedVariants.h"

namespace hostile {

// The most CPU time a call given one of these files may take on its thread.
// Far above the picture decode budget, as a bound against a decoder that
// ignores its deadline or checks it too seldom; a busy machine's shared cores
// make the same work cost more CPU time, so it leaves room for that. Whether
// the file is refused, and why, is what tells a fault from a slow machine.
// ThreadSanitizer's checks make the work around the decoders' deadline checks
// cost several times the CPU time (up to 4.7 s was measured for a call that
// takes well under 1.5 s elsewhere), and the bound grows with them.
#if defined(__SANITIZE_THREAD__)
constexpr uint64_t kMostDecodeCpuNs = 9'000'000'000;
#else
constexpr uint64_t kMostDecodeCpuNs = 1'500'000'000;
#endif

using Bytes = std::vector<uint8_t>;

namespace detail {

inline void AppendBe(Bytes& out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(uint8_t(value >> (8 * i)));
}

// Deflate's bit order: fields from their lowest bit, Huffman codes from their highest.
class DeflateBits {
public:
    void Put(uint32_t value, int count) {
        for (int i = 0; i < count; ++i) Bit((value >> i) & 1u);
    }
    void Code(uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1u);
    }
    Bytes Finish() {
        if (m_used) m_out.push_back(m_byte);
        m_byte = 0, m_used = 0;
        return std::move(m_out);
    }

private:
    void Bit(uint32_t bit) {
        m_byte = uint8_t(m_byte | (bit << m_used));
        if (++m_used == 8) m_out.push_back(m_byte), m_byte = 0, m_used = 0;
    }
    Bytes m_out;
    uint8_t m_byte = 0;
    int m_used = 0;
};

// A dynamic block of its own codes: the code length code has codes for 1 and
// 18 of a bit each; the literals and lengths are 0 to 256 and the distances
// one. With yieldsByte, literal 0 and the end have a bit each and the block
// holds one zero byte; else the end is the only literal and the block is empty.
inline void DynamicBlock(DeflateBits& w, bool yieldsByte) {
    w.Put(0, 1);
    w.Put(2, 2);
    w.Put(0, 5);   // 257 literal and length codes
    w.Put(0, 5);   // 1 distance code
    w.Put(14, 4);  // 18 code length codes
    static const int kOrder[18] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1};
    for (int symbol : kOrder) w.Put(symbol == 18 || symbol == 1 ? 1 : 0, 3);
    // Code length 1 is code 0, a run of zeros (18) code 1 with 7 bits of count - 11.
    if (yieldsByte) {
        w.Code(0, 1);  // literal 0: 1 bit
        w.Code(1, 1), w.Put(138 - 11, 7);
        w.Code(1, 1), w.Put(117 - 11, 7);
    } else {
        w.Code(1, 1), w.Put(138 - 11, 7);
        w.Code(1, 1), w.Put(118 - 11, 7);
    }
    w.Code(0, 1);                   // the end of the block: 1 bit
    w.Code(0, 1);                   // the one distance code: 1 bit
    if (yieldsByte) w.Code(0, 1);   // literal 0
    w.Code(yieldsByte ? 1 : 0, 1);  // the end of the block
}

// groups of 8 empty dynamic blocks and one that yields a zero byte, then an
// empty final block of the fixed codes.
inline Bytes BlocksOfOneByte(uint64_t groups) {
    DeflateBits w;
    for (uint64_t g = 0; g < groups; ++g) {
        for (int i = 0; i < 8; ++i) DynamicBlock(w, false);
        DynamicBlock(w, true);
    }
    w.Put(1, 1);
    w.Put(1, 2);
    w.Code(0, 7);
    return w.Finish();
}

inline void Chunk(Bytes& png, const char* type, const Bytes& data) {
    AppendBe(png, uint32_t(data.size()), 4);
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    AppendBe(png, writers::Crc32(std::span<const uint8_t>(png).subspan(start)), 4);
}

}  // namespace detail

// A progressive JPEG of one component whose only AC Huffman code is 16 bits
// of zeros, for symbol 0x01, and whose AC scans hold no data: the decoder
// reads zeros past each scan's end, so every coefficient 1 to 63 of every
// block of every scan goes through its slow Huffman path (1,024 x 1,024 and
// 32 scans: 428 bytes, about half a second of a decoder's time).
inline Bytes SlowPathJpeg(int width, int height, int scans = 32) {
    Bytes out = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
    out.insert(out.end(), 64, 1);
    out.insert(out.end(), {0xFF, 0xC4, 0x00, 0x14, 0x10});  // AC table 0
    out.insert(out.end(), 15, 0);
    out.insert(out.end(), {0x01, 0x01});  // one code of 16 bits: symbol 0x01
    out.insert(out.end(), {0xFF, 0xC2, 0x00, 0x0B, 0x08});
    detail::AppendBe(out, uint32_t(height), 2);
    detail::AppendBe(out, uint32_t(width), 2);
    out.insert(out.end(), {0x01, 0x01, 0x11, 0x00});
    for (int i = 0; i < scans; ++i)
        out.insert(out.end(), {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 1, 63, 0x00});
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

// A PNG of RGBA pixels of 8 or 16 bits (all zero) whose image data is groups
// of 8 empty dynamic deflate blocks and one that yields one byte: the
// inflater builds its Huffman tables again for every block, 9 times for each
// byte of the picture (256 x 256 of 16 bits: 53 MB, seconds of a decoder's time).
inline Bytes PngOfTableRebuilds(int side, int bitDepth) {
    const uint64_t rowBytes = 1 + uint64_t(side) * 4 * uint64_t(bitDepth / 8);
    const uint64_t bytes = rowBytes * uint64_t(side);
    Bytes z = {0x78, 0x01};
    const Bytes body = detail::BlocksOfOneByte(bytes);
    z.insert(z.end(), body.begin(), body.end());
    detail::AppendBe(z, uint32_t((bytes % 65521) << 16 | 1u), 4);  // the Adler-32 of that many zeros
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    detail::AppendBe(header, uint32_t(side), 4);
    detail::AppendBe(header, uint32_t(side), 4);
    header.insert(header.end(), {uint8_t(bitDepth), 6, 0, 0, 0});
    detail::Chunk(png, "IHDR", header);
    detail::Chunk(png, "IDAT", z);
    detail::Chunk(png, "IEND", {});
    return png;
}

// The same blocks as a raw deflate stream that inflates to `bytes` zero
// bytes: the inflater builds its tables 9 times per byte.
inline Bytes DeflateOfTableRebuilds(uint64_t bytes) {
    return detail::BlocksOfOneByte(bytes);
}

// A JPEG of nothing but Huffman tables, about `bytes` of them, and no frame
// (writers::JpegOfTablesOnly).
inline Bytes TablesOnlyJpeg(size_t bytes) {
    return writers::JpegOfTablesOnly(bytes);
}

// An ordinary JPEG of 8 x 8 pixels padded to about `bytes` with comment
// segments between its start and its tables: cheap for the checks and the
// decoder, which step over a comment by its length, but costly to read whole.
inline Bytes CommentPaddedJpeg(size_t bytes) {
    const Bytes small = writers::WriteJpeg(8, 8, 3, false, {{{0, 1, 2}, 0, 63, 0, 0}});
    Bytes out(small.begin(), small.begin() + 2);
    out.reserve(bytes + small.size());
    while (out.size() + small.size() < bytes) {
        out.insert(out.end(), {0xFF, 0xFE, 0xFF, 0xFF});
        out.resize(out.size() + 0xFFFF - 2, 'x');
    }
    out.insert(out.end(), small.begin() + 2, small.end());
    return out;
}

// A file read two ways: the picture decoder's size query reads a JPEG of 8 x
// 8 pixels (a start, an APP0 segment, a table and a frame header), and the
// program's bitmap reader, which takes a bitmap without its file header,
// reads the same bytes as the header of a run-length picture of 2,049 x
// 2,047, 8 bits a pixel, whose colour table covers the JPEG's segments and
// whose rows follow them. Decoded, 16.8 MB.
inline Bytes TwoWayBitmap() {
    constexpr int kWidth = 2049, kHeight = 2047, kColours = 78;
    const Bytes rle = writers::EncodeRle8(std::vector<uint8_t>(size_t(kWidth) * kHeight, 1), kWidth, kHeight);
    Bytes out = {0xFF, 0xD8, 0xFF, 0xE0, 0x01, 0x08, 0x00, 0x00};  // APP0 of 264 bytes; width 2,049
    const auto le32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    le32(kHeight);
    out.insert(out.end(), {0x01, 0x00, 0x08, 0x00});  // one plane, 8 bits
    le32(1);                                          // RLE8
    le32(uint32_t(rle.size()));
    le32(0), le32(0), le32(kColours), le32(0);
    out.resize(4 + 264, 0x40);  // the rest of APP0: colours
    out.insert(out.end(), {0xFF, 0xDB, 0x00, 0x43, 0x00});
    out.insert(out.end(), 64, 1);
    out.insert(out.end(), {0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x08, 0x00, 0x08, 0x01, 0x01, 0x11, 0x00});
    out.resize(40 + 4 * kColours, 0);  // the colour table's end
    out.insert(out.end(), rle.begin(), rle.end());
    return out;
}

}  // namespace hostile
