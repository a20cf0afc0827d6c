#include "app/core/ImageChecks.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "base/DecodeDeadline.h"

namespace {

// False for PNG data with a chunk, before the end chunk, that claims more
// bytes than the file holds; the decoder fails on such a file in any case,
// after the allocation. Other data: true.
bool PngChunksFit(std::span<const uint8_t> bytes) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < sizeof kSignature || !std::equal(kSignature, kSignature + 8, bytes.begin()))
        return true;
    for (size_t p = sizeof kSignature, chunks = 1; p + 8 <= bytes.size(); ++chunks) {
        if (chunks % 1024 == 0 && DecodeOutOfTime()) return true;  // the caller finds the time spent
        const uint64_t length = uint64_t(bytes[p]) << 24 | uint64_t(bytes[p + 1]) << 16 |
                                uint64_t(bytes[p + 2]) << 8 | bytes[p + 3];
        if (length + 12 > bytes.size() - p) return false;
        if (std::equal(bytes.begin() + long(p) + 4, bytes.begin() + long(p) + 8, "IEND")) return true;
        p += size_t(length) + 12;
    }
    return true;
}

// A number of big-endian bytes at p; reads past the end give 0, as the
// decoder's reader does.
uint32_t BigEndian(std::span<const uint8_t> bytes, size_t p, int count) {
    uint32_t v = 0;
    for (int i = 0; i < count; ++i) v = v << 8 | (p + size_t(i) < bytes.size() ? bytes[p + size_t(i)] : 0u);
    return v;
}

uint32_t LittleEndian(std::span<const uint8_t> bytes, size_t p, int count) {
    uint32_t v = 0;
    for (int i = count - 1; i >= 0; --i)
        v = v << 8 | (p + size_t(i) < bytes.size() ? bytes[p + size_t(i)] : 0u);
    return v;
}

// The kind and size a picture's header declares, read where the decoder
// reads them. kind 0: the decoder would take the bytes for none of its kinds,
// or could not read the size.
struct DeclaredPicture {
    unsigned kind = 0;
    int64_t width = 0;
    int64_t height = 0;  // negative for a BMP stored top-down
    int64_t bytesPerPixel = 4;
    int64_t storedRowBytes = 0;  // of a BMP whose rows are stored uncompressed, else 0
    int64_t rowsStart = 0;       // where a BMP's rows start
};

constexpr uint32_t ChunkType(const char (&name)[5]) {
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 |
           uint32_t(uint8_t(name[2])) << 8 | uint8_t(name[3]);
}

// The image header: the first chunk, or the first after the decoder's
// skipped "CgBI" chunks.
DeclaredPicture ReadPngHeader(std::span<const uint8_t> bytes) {
    for (size_t p = 8; p + 8 <= bytes.size();) {
        const uint32_t length = BigEndian(bytes, p, 4);
        const uint32_t type = BigEndian(bytes, p + 4, 4);
        if (type == ChunkType("CgBI")) {
            p += 12 + size_t(length);
            continue;
        }
        if (type != ChunkType("IHDR") || length != 13 || p + 8 + 13 > bytes.size()) return {};
        const int64_t depth = bytes[p + 16];
        return {kPngPicture, BigEndian(bytes, p + 8, 4), BigEndian(bytes, p + 12, 4), depth == 16 ? 8 : 4};
    }
    return {};
}

// The file header, then an info header of a size the decoder knows: 16-bit
// sides in the 12-byte one, signed 32-bit sides in the others.
DeclaredPicture ReadBmpHeader(std::span<const uint8_t> bytes) {
    const uint32_t headerSize = LittleEndian(bytes, 14, 4);
    DeclaredPicture d;
    uint32_t bitCount = 0, compression = 0;
    if (headerSize == 12) {
        if (bytes.size() < 22) return {};
        d = {kBmpPicture, LittleEndian(bytes, 18, 2), LittleEndian(bytes, 20, 2), 4};
        bitCount = LittleEndian(bytes, 24, 2);
    } else {
        if (headerSize != 40 && headerSize != 56 && headerSize != 108 && headerSize != 124) return {};
        if (bytes.size() < 26) return {};
        d = {kBmpPicture, static_cast<int32_t>(LittleEndian(bytes, 18, 4)),
             static_cast<int32_t>(LittleEndian(bytes, 22, 4)), 4};
        bitCount = LittleEndian(bytes, 28, 2);
        compression = LittleEndian(bytes, 30, 4);
    }
    // Plain rows and rows of bit fields; the decoder refuses run-length data itself.
    if (compression == 0 || compression == 3) d.storedRowBytes = (int64_t(bitCount) * d.width + 31) / 32 * 4;
    d.rowsStart = std::max<int64_t>(LittleEndian(bytes, 10, 4), 14 + int64_t(headerSize));
    return d;
}

// A JPEG read as the decoder reads it: reads past the end give 0, and a
// marker is 0xFF, any fill bytes 0xFF, then its code.
class JpegCursor {
public:
    static constexpr int kNoMarker = -1;
    explicit JpegCursor(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
    unsigned Byte() { return pos < m_bytes.size() ? m_bytes[pos++] : (++pos, 0u); }
    unsigned Be16(size_t at) const { return BigEndian(m_bytes, at, 2); }
    int Marker() {
        unsigned x = Byte();
        if (x != 0xFF) return kNoMarker;
        while (x == 0xFF) x = Byte();
        return int(x);
    }
    bool AtEnd() const { return pos >= m_bytes.size(); }
    size_t pos = 0;

private:
    std::span<const uint8_t> m_bytes;
};

// The most Huffman tables a JPEG may define. The decoder builds each one it
// reads (about a microsecond each), so a file of nothing but tables cost
// seconds; ordinary files define two to four, and an optimised progressive
// one a table or two before each scan.
constexpr int kMaxJpegHuffmanTables = 256;

// The most blocks the scans of a progressive JPEG may visit, per 8 x 8 block
// of the picture (its blocks, not its interleaved units: a unit's blocks past
// the picture's edge are visited, and counted, only where a scan interleaves
// its components). The decoder visits every block
// of a scan's components whatever the scan holds, at 0.1 to 0.2 microseconds
// a block, so that 100,000 scans of a few bytes on a 4,096 x 4,096 picture
// took a minute. The usual encoders' scripts visit 6 (grey) to 14 (colour, not
// subsampled) blocks per block, scripts of 20 scans and more up to 25; at 32
// the largest picture's scans cost about one and a half times an ordinary
// colour progressive picture of that size.
constexpr int64_t kMaxJpegScanBlocksPerBlock = 32;

// The tables of a table segment whose length field is at p, read as the
// decoder reads them: until the length is used up, or a table of a class or
// number it refuses, where it stops. tooLarge: a table of more than 256
// codes, whose symbols the decoder would store past the end of its tables.
struct TableSegment {
    int tables = 0;
    bool tooLarge = false;
};

TableSegment ReadTableSegment(std::span<const uint8_t> bytes, size_t p) {
    TableSegment segment;
    long left = long(BigEndian(bytes, p, 2)) - 2;
    for (p += 2; left > 0 && p < bytes.size(); ++segment.tables) {
        const unsigned q = bytes[p];
        if ((q >> 4) > 1 || (q & 15) > 3) break;
        unsigned codes = 0;
        for (int i = 1; i <= 16; ++i) codes += p + size_t(i) < bytes.size() ? bytes[p + size_t(i)] : 0u;
        if (codes > 256) {
            segment.tooLarge = true;
            break;
        }
        p += 17 + codes;
        left -= 17 + long(codes);
    }
    return segment;
}

struct JpegComponent {
    unsigned id = 0;
    int h = 1, v = 1;
};

struct JpegFrame {
    bool found = false;
    bool progressive = false;
    int64_t width = 0, height = 0;
    std::vector<JpegComponent> components;  // empty: ones the decoder refuses
    int hMax = 1, vMax = 1;                 // the largest sampling factors
    size_t end = 0;                         // where the segments after the frame start
};

// The frame header whose length field is at p, of the kind marker m.
JpegFrame ReadFrameHeader(std::span<const uint8_t> bytes, size_t p, int m) {
    JpegFrame frame;
    const size_t length = BigEndian(bytes, p, 2);
    if (length < 11 || p + 7 > bytes.size()) return frame;
    frame.found = true;
    frame.progressive = m == 0xC2;
    frame.height = BigEndian(bytes, p + 3, 2);
    frame.width = BigEndian(bytes, p + 5, 2);
    frame.end = p + length;
    // The decoder takes 1, 3 or 4 components of 1 to 4 samples a side, each
    // side a whole fraction of the largest.
    const unsigned count = p + 7 < bytes.size() ? bytes[p + 7] : 0;
    if ((count != 1 && count != 3 && count != 4) || length != 8 + 3 * count || frame.end > bytes.size())
        return frame;
    for (unsigned i = 0; i < count; ++i) {
        const JpegComponent c = {bytes[p + 8 + 3 * i], bytes[p + 9 + 3 * i] >> 4, bytes[p + 9 + 3 * i] & 15};
        if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4) return frame;
        frame.hMax = std::max(frame.hMax, c.h);
        frame.vMax = std::max(frame.vMax, c.v);
        frame.components.push_back(c);
    }
    for (const JpegComponent& c : frame.components)
        if (frame.hMax % c.h || frame.vMax % c.v) frame.components.clear();
    return frame;
}

// A JPEG walked once, from its start to where the decoder would stop, the
// way the decoder walks it, so that every check reads each byte at most once.
//
// Up to the frame header: segments, each skipped by its length, until a
// frame of a kind the decoder decodes (baseline, extended or progressive).
// Fill bytes before a marker, and bytes between segments, are passed over as
// it passes them; a marker it does not know ends the walk. Where the decoder
// reads a segment's contents, it fails unless they fill the length exactly,
// so skipping by the length lands where it does whenever it reads on.
//
// After it: a scan's coded data runs to the first marker that is not a
// restart, and the decoder stops at a segment it does not know or a scan
// header it refuses. Restarts it may stop at only end the walk earlier. The
// decoder visits every block of each scan's components whatever the scan
// holds, so the work is bounded by the picture: in a sequential frame each
// component is coded once (the standard's rule, which every encoder keeps),
// in a progressive one the scans together visit at most
// kMaxJpegScanBlocksPerBlock blocks per block.
//
// Table segments are read wherever the walk meets them, and nowhere else:
// the decoder reads no others.
struct JpegWalk {
    JpegFrame frame;
    int scans = 0;      // scan headers the decoder takes
    std::string fault;  // why the decoder should not be given the file
};

JpegWalk WalkJpeg(std::span<const uint8_t> bytes) {
    JpegWalk walk;
    int tables = 0;
    // False when the table segment at p is one the decoder should not read.
    const auto tablesFit = [&](size_t p) {
        const TableSegment segment = ReadTableSegment(bytes, p);
        if (segment.tooLarge) {
            walk.fault = "a JPEG Huffman table of more than 256 codes";
        } else if ((tables += segment.tables) > kMaxJpegHuffmanTables) {
            walk.fault = "more than " + std::to_string(kMaxJpegHuffmanTables) + " JPEG Huffman tables";
        }
        return walk.fault.empty();
    };
    JpegCursor in(bytes);
    if (in.Marker() != 0xD8) return walk;
    int m = in.Marker();
    // A segment takes 4 bytes at least: the time is asked every 256 of them.
    uint64_t segments = 0;
    while (m != 0xC0 && m != 0xC1 && m != 0xC2) {
        if (++segments % 256 == 0 && DecodeOutOfTime()) return walk;
        const size_t length = in.Be16(in.pos);
        if (m == 0xDD) {
            if (length != 4) return walk;
        } else if (m == 0xC4) {
            if (!tablesFit(in.pos)) return walk;
        } else if (m != 0xDB && !(m >= 0xE0 && m <= 0xEF) && m != 0xFE) {
            return walk;
        }
        if (length < 2) return walk;
        in.pos += length;
        if (in.pos > bytes.size()) return walk;
        do {
            if (in.AtEnd()) return walk;
            m = in.Marker();
        } while (m == JpegCursor::kNoMarker);
    }
    const JpegFrame& frame = walk.frame = ReadFrameHeader(bytes, in.pos, m);
    // The decoder refuses these frames itself.
    if (frame.components.empty() || frame.width == 0 || frame.height == 0) return walk;

    const int hMax = frame.hMax, vMax = frame.vMax;
    const int64_t unitsAcross = (frame.width + 8 * hMax - 1) / (8 * hMax);
    const int64_t unitsDown = (frame.height + 8 * vMax - 1) / (8 * vMax);
    // The picture's blocks as the decoder visits a component of its full
    // size: the units' padding past the edge is not counted, or a narrow
    // picture of wide units would be allowed half as many visits again. A
    // picture smaller than a unit counts the unit's blocks.
    const int64_t pictureBlocks =
        std::max<int64_t>(((frame.width + 7) / 8) * ((frame.height + 7) / 8), hMax * vMax);
    const int64_t mostVisits = kMaxJpegScanBlocksPerBlock * pictureBlocks;
    int64_t visits = 0;
    unsigned coded = 0;  // the components a sequential frame's scans coded
    in.pos = frame.end;
    for (m = in.Marker(); m != JpegCursor::kNoMarker && m != 0xD9;) {
        if (++segments % 256 == 0 && DecodeOutOfTime()) return walk;
        const size_t p = in.pos;
        const size_t length = in.Be16(p);
        if (m == 0xDA) {
            const unsigned count = p + 2 < bytes.size() ? bytes[p + 2] : 0;
            if (count < 1 || count > frame.components.size() || length != 6 + 2 * count ||
                p + length > bytes.size())
                break;
            const uint8_t* spectrum = bytes.data() + p + 3 + 2 * count;
            if (frame.progressive ? spectrum[0] > spectrum[1] || spectrum[1] > 63 ||
                                        (spectrum[2] >> 4) > 13 || (spectrum[2] & 15) > 13
                                  : spectrum[0] != 0 || spectrum[2] != 0)
                break;
            int64_t scanVisits = 0;
            bool known = true;
            for (unsigned i = 0; i < count && known; ++i) {
                const unsigned id = bytes[p + 3 + 2 * i], tableIds = bytes[p + 4 + 2 * i];
                const auto c = std::find_if(frame.components.begin(), frame.components.end(),
                                            [&](const JpegComponent& k) { return k.id == id; });
                known = c != frame.components.end() && (tableIds >> 4) <= 3 && (tableIds & 15) <= 3;
                if (!known) break;
                const unsigned index = unsigned(c - frame.components.begin());
                if (!frame.progressive && (coded >> index & 1u)) {
                    walk.fault = "a sequential JPEG that codes a component in more than one scan";
                    return walk;
                }
                coded |= 1u << index;
                if (count == 1) {
                    const int64_t x = (frame.width * c->h + hMax - 1) / hMax;
                    const int64_t y = (frame.height * c->v + vMax - 1) / vMax;
                    scanVisits = ((x + 7) / 8) * ((y + 7) / 8);
                } else {
                    scanVisits += unitsAcross * unitsDown * c->h * c->v;
                }
            }
            if (!known) break;
            ++walk.scans;
            visits += scanVisits;
            if (frame.progressive && visits > mostVisits) {
                walk.fault = "a progressive JPEG whose " + std::to_string(walk.scans) +
                             " scans visit more than " + std::to_string(kMaxJpegScanBlocksPerBlock) +
                             " times its " + std::to_string(pictureBlocks) + " blocks";
                return walk;
            }
            // The coded data: a 0xFF in it is followed by a stuffed 0 or a restart.
            in.pos = p + length;
            m = JpegCursor::kNoMarker;
            for (size_t read = 1; !in.AtEnd(); ++read) {
                if (read % 65536 == 0 && DecodeOutOfTime()) return walk;
                if (in.Byte() != 0xFF) continue;
                unsigned x = 0xFF;
                while (x == 0xFF && !in.AtEnd()) x = in.Byte();
                if (x != 0 && x != 0xFF && (x < 0xD0 || x > 0xD7)) {
                    m = int(x);
                    break;
                }
            }
            continue;
        }
        if (m == 0xDC) {
            in.pos += 4;
        } else if (m == 0xC4 || m == 0xDB || m == 0xDD || (m >= 0xE0 && m <= 0xEF) || m == 0xFE) {
            if (length < 2) break;
            if (m == 0xC4 && !tablesFit(p)) return walk;
            in.pos += length;
        } else {
            break;  // the decoder ends the picture at a marker it does not take here
        }
        m = in.Marker();
    }
    return walk;
}

// The kind the decoder takes the bytes for, from their first bytes as it
// tells them apart; 0 for none.
unsigned KindOf(std::span<const uint8_t> bytes) {
    static constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= 8 && std::equal(kPngSignature, kPngSignature + 8, bytes.begin())) return kPngPicture;
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return kBmpPicture;
    if (!bytes.empty() && bytes[0] == 0xFF) return kJpegPicture;
    return 0;
}

std::string KindNames(unsigned kinds) {
    std::string names;
    for (const auto& [kind, name] :
         {std::pair{kJpegPicture, "JPEG"}, {kPngPicture, "PNG"}, {kBmpPicture, "BMP"}}) {
        if (!(kinds & kind)) continue;
        if (!names.empty()) names += " or ";
        names += name;
    }
    return names;
}

}  // namespace

std::string PictureSizeFault(int64_t width, int64_t height, int64_t bytesPerPixel, int64_t maxSide) {
    if (width <= 0 || height <= 0) return "a picture of no pixels";
    const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (width > maxSide || height > maxSide)
        return size + ", more than " + std::to_string(maxSide) + " on a side";
    const int64_t most = kMaxDecodedPictureBytes / std::max<int64_t>(bytesPerPixel, 1);
    if (width > most / height)
        return size + " of " + std::to_string(bytesPerPixel) + " bytes, more than " +
               std::to_string(kMaxDecodedPictureBytes) + " bytes";
    return {};
}

CheckedPicture CheckDecoderInput(std::span<const uint8_t> bytes, unsigned kinds, int maxSide,
                                 DecoderHeaderReader readHeader) {
    const auto refused = [](std::string fault) { return CheckedPicture{std::move(fault), 0, 0}; };
    if (bytes.size() > INT_MAX) return refused("more bytes than the decoder counts");
    const unsigned kind = KindOf(bytes);
    if (kind == 0) return refused("no picture the decoder reads");
    if (!(kind & kinds))
        return refused("a " + KindNames(kind) + " picture where " + KindNames(kinds) + " is expected");
    if (!PngChunksFit(bytes)) return refused("a PNG chunk longer than the file");
    // Before the decoder's look at the header, which builds the tables before the frame.
    const JpegWalk jpeg = kind == kJpegPicture ? WalkJpeg(bytes) : JpegWalk{};
    if (DecodeOutOfTime()) return refused(kChecksOutOfTime);
    if (!jpeg.fault.empty()) return refused(jpeg.fault);
    const DeclaredPicture declared =
        kind == kPngPicture   ? ReadPngHeader(bytes)
        : kind == kBmpPicture ? ReadBmpHeader(bytes)
        : jpeg.frame.found    ? DeclaredPicture{kJpegPicture, jpeg.frame.width, jpeg.frame.height, 4}
                              : DeclaredPicture{};
    int w = 0, h = 0;
    if (declared.kind == 0 || !readHeader(bytes, &w, &h))
        return refused("a " + KindNames(kind) + " header the decoder cannot read");
    if (w != declared.width || h != declared.height)
        return refused("a " + KindNames(kind) + " header the decoder reads otherwise");
    // A BMP's rows may be stored top-down, which its header says with a negative height.
    const int64_t height = kind == kBmpPicture ? std::abs(declared.height) : declared.height;
    if (std::string fault = PictureSizeFault(declared.width, height, declared.bytesPerPixel, maxSide);
        !fault.empty())
        return refused(fault);
    // Pictures without their pixel data: the decoder would make a blank one of
    // the full size. A truncated JPEG whose scans have begun is still shown, as
    // viewers show it, and a BMP cut in the second half of its rows.
    if (kind == kJpegPicture && jpeg.scans == 0) return refused("a JPEG frame with no scan");
    const int64_t rowsBytes = declared.storedRowBytes * height;
    if (rowsBytes > 0 &&
        2 * (int64_t(bytes.size()) - std::min<int64_t>(declared.rowsStart, bytes.size())) < rowsBytes)
        return refused("a BMP of " + std::to_string(rowsBytes) +
                       " bytes of rows that holds less than half of them");
    return {{}, declared.width, height};
}

std::string DecodeTimeFault(uint64_t budgetNs) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", double(budgetNs) / 1e9);
    return std::string("its decode took more than ") + seconds + " s of CPU time";
}
