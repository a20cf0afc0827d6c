#include "tools/writers/PictureSeedVariants.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>

#include "base/LittleEndian.h"
#include "tools/writers/BitmapWriter.h"
#include "tools/writers/Crc32.h"
#include "tools/writers/TempDir.h"

namespace writers {

namespace {

using Bytes = std::vector<uint8_t>;

void AppendBe(Bytes& out, uint32_t v, int count) {
    for (int i = count - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// PNG ------------------------------------------------------------------------

void Chunk(Bytes& out, const char* type, const Bytes& data) {
    AppendBe(out, static_cast<uint32_t>(data.size()), 4);
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    AppendBe(out, Crc32(std::span(out).subspan(start)), 4);
}

// A zlib stream of stored blocks: the inflater's simplest path, so that the
// seeds reach the PNG reader's own branches rather than the inflater's.
Bytes ZlibStored(const Bytes& raw) {
    Bytes out = {0x78, 0x01};
    size_t at = 0;
    do {
        const size_t n = std::min<size_t>(raw.size() - at, 65535);
        out.push_back(at + n == raw.size() ? 1 : 0);
        AppendLe(out, static_cast<uint32_t>(n), 2);
        AppendLe(out, static_cast<uint32_t>(~n & 0xFFFF), 2);
        out.insert(out.end(), raw.begin() + long(at), raw.begin() + long(at + n));
        at += n;
    } while (at < raw.size());
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    AppendBe(out, b << 16 | a, 4);
    return out;
}

struct PngSpec {
    int width, height, depth, colour;
    bool interlaced = false;
    int paletteSize = 0;
    Bytes transparency = {};
    size_t idatSize = 0;  // 0: one image data chunk
};

// Rows of made-up samples, each row with a filter of its own (all five in
// turn), in the seven passes of an interlaced picture or in one.
Bytes Png(const PngSpec& s) {
    static const int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
    const int bitsPerPixel = kChannels[s.colour] * s.depth;
    struct Pass {
        int x0, y0, dx, dy;
    };
    static const Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                   {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    static const Pass kWhole = {0, 0, 1, 1};
    Bytes raw;
    int row = 0;
    for (int p = 0; p < (s.interlaced ? 7 : 1); ++p) {
        const Pass& pass = s.interlaced ? kAdam7[p] : kWhole;
        const int w = (s.width - pass.x0 + pass.dx - 1) / pass.dx;
        const int h = (s.height - pass.y0 + pass.dy - 1) / pass.dy;
        if (w <= 0 || h <= 0) continue;
        const size_t rowBytes = (size_t(w) * size_t(bitsPerPixel) + 7) / 8;
        for (int y = 0; y < h; ++y, ++row) {
            raw.push_back(static_cast<uint8_t>(row % 5));
            for (size_t i = 0; i < rowBytes; ++i)
                raw.push_back(static_cast<uint8_t>(i * 31 + size_t(row) * 17));
        }
    }
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    AppendBe(header, uint32_t(s.width), 4);
    AppendBe(header, uint32_t(s.height), 4);
    header.insert(header.end(), {uint8_t(s.depth), uint8_t(s.colour), 0, 0, uint8_t(s.interlaced ? 1 : 0)});
    Chunk(out, "IHDR", header);
    if (s.paletteSize > 0) {
        Bytes palette;
        for (int i = 0; i < s.paletteSize; ++i)
            palette.insert(palette.end(), {uint8_t(i * 40), uint8_t(255 - i), uint8_t(i * 7)});
        Chunk(out, "PLTE", palette);
    }
    if (!s.transparency.empty()) Chunk(out, "tRNS", s.transparency);
    const Bytes z = ZlibStored(raw);
    const size_t step = s.idatSize ? s.idatSize : z.size();
    for (size_t at = 0; at < z.size(); at += step)
        Chunk(out, "IDAT", Bytes(z.begin() + long(at), z.begin() + long(std::min(at + step, z.size()))));
    Chunk(out, "IEND", {});
    return out;
}

// Bits into a deflate stream, first bit lowest; Huffman codes go in from
// their first bit.
class DeflateBits {
public:
    void Put(uint32_t bits, int length) {
        for (int i = 0; i < length; ++i) Bit((bits >> i) & 1u);
    }
    void Code(uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1u);
    }
    Bytes Finish() {
        if (m_count) m_out.push_back(m_acc);
        return m_out;
    }

private:
    void Bit(uint32_t b) {
        m_acc = uint8_t(m_acc | b << m_count);
        if (++m_count == 8) {
            m_out.push_back(m_acc);
            m_acc = 0;
            m_count = 0;
        }
    }
    Bytes m_out;
    uint8_t m_acc = 0;
    int m_count = 0;
};

// A zlib stream of count zero bytes in one block of its own codes: the
// literal 0 and the end in 2 bits, a copy of 258 bytes from 1 back in 1 bit
// and its distance in 1, so that four copies take a byte.
Bytes ZlibZeros(uint64_t count) {
    DeflateBits w;
    w.Put(1, 1);   // the last block
    w.Put(2, 2);   // of its own codes
    w.Put(29, 5);  // 286 length codes
    w.Put(0, 5);   // 1 distance code
    w.Put(14, 4);  // 18 code length codes
    // Code lengths of the code length codes, in their order: 18 takes 1 bit, 1 and 2 take 2.
    static const int kOrder[18] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1};
    for (int symbol : kOrder) w.Put(symbol == 18 ? 1 : symbol == 1 || symbol == 2 ? 2 : 0, 3);
    const auto zeros = [&](int n) {  // runs of 11 to 138 zero lengths
        for (; n > 0; n -= 138) {
            w.Code(0, 1);
            w.Put(uint32_t(std::min(n, 138) - 11), 7);
        }
    };
    w.Code(3, 2);  // literal 0: 2 bits
    zeros(255);
    w.Code(3, 2);  // the end: 2 bits
    zeros(28);
    w.Code(2, 2);  // length 258: 1 bit
    w.Code(2, 2);  // distance 1: 1 bit
    uint64_t left = count;
    if (left > 0) {
        w.Code(2, 2);  // literal 0
        --left;
    }
    for (; left >= 258; left -= 258) {
        w.Code(0, 1);
        w.Code(0, 1);
    }
    for (; left > 0; --left) w.Code(2, 2);
    w.Code(3, 2);
    Bytes out = {0x78, 0x01};
    const Bytes body = w.Finish();
    out.insert(out.end(), body.begin(), body.end());
    AppendBe(out, uint32_t(count % 65521) << 16 | 1u, 4);
    return out;
}

// JPEG -----------------------------------------------------------------------

// Bits into entropy-coded data: a 0xFF byte is followed by a stuffed 0.
class BitSink {
public:
    explicit BitSink(Bytes& out) : m_out(out) {}
    void Put(uint32_t bits, int length) {
        for (int i = length - 1; i >= 0; --i) {
            m_acc = m_acc << 1 | ((bits >> i) & 1u);
            if (++m_count == 8) {
                m_out.push_back(static_cast<uint8_t>(m_acc));
                if (m_acc == 0xFF) m_out.push_back(0);
                m_acc = 0;
                m_count = 0;
            }
        }
    }
    void Flush() {
        while (m_count) Put(1, 1);
    }

private:
    Bytes& m_out;
    uint32_t m_acc = 0;
    int m_count = 0;
};

// Fixed-length Huffman tables: every DC category, and every AC symbol a
// baseline or progressive scan may use (run/size pairs, end-of-band runs and
// the run of 16 zeros). Shorter codes would only make the seeds smaller.
struct HuffmanTables {
    std::map<int, int> ac;  // symbol -> code
    HuffmanTables() {
        std::vector<int> symbols = {0x00, 0xF0};
        for (int r = 1; r <= 14; ++r) symbols.push_back(r << 4);
        for (int r = 0; r < 16; ++r)
            for (int size = 1; size <= 10; ++size) symbols.push_back(r << 4 | size);
        for (size_t i = 0; i < symbols.size(); ++i) ac[symbols[i]] = int(i);
    }
    static constexpr int kDcLength = 4, kAcLength = 8;
    Bytes Segment() const {
        Bytes dht = {0xFF, 0xC4};
        Bytes body = {0x00};
        for (int l = 1; l <= 16; ++l) body.push_back(l == kDcLength ? 12 : 0);
        for (int s = 0; s < 12; ++s) body.push_back(uint8_t(s));
        body.push_back(0x10);
        for (int l = 1; l <= 16; ++l) body.push_back(l == kAcLength ? uint8_t(ac.size()) : 0);
        std::vector<std::pair<int, int>> byCode;
        for (const auto& [symbol, code] : ac) byCode.push_back({code, symbol});
        std::sort(byCode.begin(), byCode.end());
        for (const auto& [code, symbol] : byCode) body.push_back(uint8_t(symbol));
        AppendBe(dht, uint32_t(body.size() + 2), 2);
        dht.insert(dht.end(), body.begin(), body.end());
        return dht;
    }
};

int Category(int v) {
    int bits = 0;
    for (int a = std::abs(v); a; a >>= 1) ++bits;
    return bits;
}

// The low bits of a value as the entropy coder stores them.
uint32_t ValueBits(int v, int size) {
    return static_cast<uint32_t>(v < 0 ? v - 1 : v) & ((1u << size) - 1);
}

// Made-up quantised coefficients, in zigzag order: DC values of both signs,
// low AC values, a large one behind a run of zeros, a ±1 far behind a run
// longer than 16 (which the first AC scans at a point transform of 1 or more
// leave for the refinements), and every third block with no AC at all.
int Coefficient(int component, int block, int k) {
    if (k == 0) return (block * 37 + component * 11) % 200 - 100;
    if (block % 3 == 2) return 0;
    if (k < 8) return (k * 13 + block * 7 + component * 5) % 41 - 20;
    if (k == 20) return block & 1 ? 300 : -257;
    if (k == 45) return (block + component) % 2 ? 1 : -1;
    return 0;
}

class JpegWriter {
public:
    JpegWriter(int width, int height, int components, int restartInterval)
        : m_width(width), m_height(height), m_components(components), m_restart(restartInterval) {}

    Bytes Write(bool progressive, const std::vector<JpegScan>& scans) {
        Bytes out = {0xFF, 0xD8};
        out.insert(out.end(), {0xFF, 0xDB, 0x00, 0x43, 0x00});
        out.insert(out.end(), 64, 1);
        out.insert(out.end(), {0xFF, progressive ? uint8_t(0xC2) : uint8_t(0xC0)});
        AppendBe(out, uint32_t(8 + 3 * m_components), 2);
        out.push_back(8);
        AppendBe(out, uint32_t(m_height), 2);
        AppendBe(out, uint32_t(m_width), 2);
        out.push_back(uint8_t(m_components));
        for (int c = 0; c < m_components; ++c) out.insert(out.end(), {uint8_t(c + 1), 0x11, 0x00});
        const Bytes tables = m_tables.Segment();
        out.insert(out.end(), tables.begin(), tables.end());
        if (m_restart) {
            out.insert(out.end(), {0xFF, 0xDD, 0x00, 0x04});
            AppendBe(out, uint32_t(m_restart), 2);
        }
        for (const JpegScan& scan : scans) WriteScan(out, scan, progressive);
        out.insert(out.end(), {0xFF, 0xD9});
        return out;
    }

private:
    int Blocks() const { return ((m_width + 7) / 8) * ((m_height + 7) / 8); }

    void WriteScan(Bytes& out, const JpegScan& scan, bool progressive) {
        out.insert(out.end(), {0xFF, 0xDA});
        AppendBe(out, uint32_t(6 + 2 * scan.components.size()), 2);
        out.push_back(uint8_t(scan.components.size()));
        for (int c : scan.components) out.insert(out.end(), {uint8_t(c + 1), 0x00});
        out.insert(out.end(), {uint8_t(scan.ss), uint8_t(scan.se), uint8_t(scan.ah << 4 | scan.al)});
        BitSink bits(out);
        m_bits = &bits;
        m_eobRun = 0;
        m_corrections.clear();
        std::array<int, 4> predictions{};
        int marker = 0;
        for (int mcu = 0; mcu < Blocks(); ++mcu) {
            if (m_restart && mcu > 0 && mcu % m_restart == 0) {
                EndOfBands();
                bits.Flush();
                out.insert(out.end(), {0xFF, uint8_t(0xD0 + marker++ % 8)});
                predictions = {};
            }
            for (int c : scan.components) {
                int block[64];
                for (int k = 0; k < 64; ++k) block[k] = Coefficient(c, mcu, k);
                if (!progressive) {
                    Dc(block[0], predictions[size_t(c)], 0);
                    BaselineAc(block);
                } else if (scan.ss == 0) {
                    if (scan.ah == 0) {
                        Dc(block[0], predictions[size_t(c)], scan.al);
                    } else {
                        bits.Put(uint32_t(block[0] >> scan.al) & 1u, 1);
                    }
                } else if (scan.ah == 0) {
                    FirstAc(block, scan);
                } else {
                    RefineAc(block, scan);
                }
            }
        }
        EndOfBands();
        bits.Flush();
    }

    void Ac(int symbol) { m_bits->Put(uint32_t(m_tables.ac.at(symbol)), HuffmanTables::kAcLength); }

    void Dc(int coefficient, int& prediction, int al) {
        const int v = coefficient >> al;
        const int diff = v - prediction;
        prediction = v;
        const int size = Category(diff);
        m_bits->Put(uint32_t(size), HuffmanTables::kDcLength);
        if (size) m_bits->Put(ValueBits(diff, size), size);
    }

    void BaselineAc(const int* block) {
        int run = 0;
        for (int k = 1; k < 64; ++k) {
            if (block[k] == 0) {
                ++run;
                continue;
            }
            for (; run > 15; run -= 16) Ac(0xF0);
            const int size = Category(block[k]);
            Ac(run << 4 | size);
            m_bits->Put(ValueBits(block[k], size), size);
            run = 0;
        }
        if (run) Ac(0x00);
    }

    // A pending run of blocks whose band ended early, then the correction bits
    // that waited for it.
    void EndOfBands() {
        if (m_eobRun > 0) {
            const int size = Category(m_eobRun) - 1;
            Ac(size << 4);
            if (size) m_bits->Put(uint32_t(m_eobRun) & ((1u << size) - 1), size);
            m_eobRun = 0;
        }
        for (int b : m_corrections) m_bits->Put(uint32_t(b), 1);
        m_corrections.clear();
    }

    void FirstAc(const int* block, const JpegScan& scan) {
        int run = 0;
        for (int k = scan.ss; k <= scan.se; ++k) {
            const int magnitude = std::abs(block[k]) >> scan.al;
            if (magnitude == 0) {
                ++run;
                continue;
            }
            EndOfBands();
            for (; run > 15; run -= 16) Ac(0xF0);
            const int v = block[k] < 0 ? -magnitude : magnitude;
            const int size = Category(v);
            Ac(run << 4 | size);
            m_bits->Put(ValueBits(v, size), size);
            run = 0;
        }
        if (run && ++m_eobRun == 0x7FFF) EndOfBands();
    }

    // A refinement: a bit for each coefficient already known, and the new ones
    // of magnitude 1 coded with their runs; the bits of known ones wait behind
    // the next coded value or the end-of-band run.
    void RefineAc(const int* block, const JpegScan& scan) {
        int magnitudes[64] = {};
        int lastNew = 0;
        for (int k = scan.ss; k <= scan.se; ++k) {
            magnitudes[k] = std::abs(block[k]) >> scan.al;
            if (magnitudes[k] == 1) lastNew = k;
        }
        int run = 0;
        std::vector<int> pending;
        for (int k = scan.ss; k <= scan.se; ++k) {
            const int m = magnitudes[k];
            if (m == 0) {
                ++run;
                continue;
            }
            while (run > 15 && k <= lastNew) {
                EndOfBands();
                Ac(0xF0);
                run -= 16;
                for (int b : pending) m_bits->Put(uint32_t(b), 1);
                pending.clear();
            }
            if (m > 1) {
                pending.push_back(m & 1);
                continue;
            }
            EndOfBands();
            Ac(run << 4 | 1);
            m_bits->Put(block[k] < 0 ? 0 : 1, 1);
            for (int b : pending) m_bits->Put(uint32_t(b), 1);
            pending.clear();
            run = 0;
        }
        if (run > 0 || !pending.empty()) {
            ++m_eobRun;
            m_corrections.insert(m_corrections.end(), pending.begin(), pending.end());
            if (m_eobRun == 0x7FFF || m_corrections.size() > 900) EndOfBands();
        }
    }

    int m_width, m_height, m_components, m_restart;
    HuffmanTables m_tables;
    BitSink* m_bits = nullptr;
    int m_eobRun = 0;
    std::vector<int> m_corrections;
};

}  // namespace

// DC in two steps for all components together; the luminance's AC in two
// bands at a point transform of 2, refined twice; the others' AC at 1,
// refined once.
std::vector<JpegScan> ProgressiveScans(int components) {
    std::vector<JpegScan> scans;
    std::vector<int> all;
    for (int c = 0; c < components; ++c) all.push_back(c);
    scans.push_back({all, 0, 0, 0, 1});
    scans.push_back({{0}, 1, 5, 0, 2});
    scans.push_back({{0}, 6, 63, 0, 2});
    for (int c = 1; c < components; ++c) scans.push_back({{c}, 1, 63, 0, 1});
    scans.push_back({{0}, 1, 63, 2, 1});
    scans.push_back({all, 0, 0, 1, 0});
    scans.push_back({{0}, 1, 63, 1, 0});
    for (int c = 1; c < components; ++c) scans.push_back({{c}, 1, 63, 1, 0});
    return scans;
}

Bytes WriteJpeg(int width, int height, int components, bool progressive, const std::vector<JpegScan>& scans,
                int restartInterval) {
    return JpegWriter(width, height, components, restartInterval).Write(progressive, scans);
}

Bytes JpegOfEmptyScans(int width, int height, int components, bool progressive, int scans) {
    Bytes out = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
    out.insert(out.end(), 64, 1);
    // A table of one code for each kind, which no scan reads.
    for (uint8_t table : {0x00, 0x10}) {
        out.insert(out.end(), {0xFF, 0xC4, 0x00, 0x14, table, 0x01});
        out.insert(out.end(), 16, 0);
    }
    out.insert(out.end(), {0xFF, progressive ? uint8_t(0xC2) : uint8_t(0xC0)});
    AppendBe(out, uint32_t(8 + 3 * components), 2);
    out.push_back(8);
    AppendBe(out, uint32_t(height), 2);
    AppendBe(out, uint32_t(width), 2);
    out.push_back(uint8_t(components));
    for (int c = 0; c < components; ++c) out.insert(out.end(), {uint8_t(c + 1), 0x11, 0x00});
    const auto scan = [&](int count, int ss, int se) {
        out.insert(out.end(), {0xFF, 0xDA});
        AppendBe(out, uint32_t(6 + 2 * count), 2);
        out.push_back(uint8_t(count));
        for (int c = 0; c < count; ++c) out.insert(out.end(), {uint8_t(c + 1), 0x00});
        out.insert(out.end(), {uint8_t(ss), uint8_t(se), 0x00});
    };
    if (progressive) scan(components, 0, 0);
    for (int i = 0; i < scans; ++i) progressive ? scan(1, 1, 63) : scan(components, 0, 63);
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

Bytes JpegOfTablesOnly(size_t bytes) {
    constexpr size_t kTable = 19, kPerSegment = (65535 - 2) / kTable;
    Bytes out = {0xFF, 0xD8};
    out.reserve(bytes + 65536);
    while (out.size() < bytes) {
        out.insert(out.end(), {0xFF, 0xC4});
        AppendBe(out, uint32_t(2 + kPerSegment * kTable), 2);
        for (size_t t = 0; t < kPerSegment; ++t) {
            out.insert(out.end(), {0x10, 0x00, 0x02});  // AC table 0: two codes of 1 bit
            out.insert(out.end(), 14, 0);
            out.insert(out.end(), {0x01, 0x02});
        }
    }
    return out;
}

Bytes JpegTrailedByTables(int units) {
    Bytes out = WriteJpeg(64, 64, 3, false, {{{0, 1, 2}, 0, 63, 0, 0}});
    for (int i = 0; i < units; ++i) {
        out.insert(out.end(), {0x00, 0x00, 0x04});
        out.insert(out.end(), 14, 0);
        out.insert(out.end(), {0xFF, 0xC4, 0xFF, 0xFF});
    }
    return out;
}

Bytes PngOfEmptyBlocks(uint64_t blocks, bool dynamic) {
    DeflateBits w;
    for (uint64_t i = 0; i < blocks; ++i) {
        w.Put(0, 1);
        if (!dynamic) {
            w.Put(1, 2);
            w.Code(0, 7);  // the end of the block
            continue;
        }
        // Code length codes 1 and 18 of a bit each; the end of the block the
        // only literal or length code, of 1 bit, after 256 lengths of 0.
        w.Put(2, 2);
        w.Put(0, 5);
        w.Put(0, 5);
        w.Put(14, 4);
        static const int kOrder[18] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1};
        for (int symbol : kOrder) w.Put(symbol == 18 || symbol == 1 ? 1 : 0, 3);
        w.Code(1, 1);
        w.Put(138 - 11, 7);
        w.Code(1, 1);
        w.Put(118 - 11, 7);
        w.Code(0, 1);  // the end: 1 bit
        w.Code(0, 1);  // the one distance code: 1 bit
        w.Code(0, 1);  // the end of the block
    }
    w.Put(1, 1);  // the last block, fixed: the row's filter byte and its pixel
    w.Put(1, 2);
    w.Code(0x30, 8);
    w.Code(0x30, 8);
    w.Code(0, 7);
    Bytes z = {0x78, 0x01};
    const Bytes body = w.Finish();
    z.insert(z.end(), body.begin(), body.end());
    AppendBe(z, 2u << 16 | 1u, 4);
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Chunk(out, "IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0});
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    return out;
}

Bytes JpegFrameOnly(int width, int height, bool progressive) {
    Bytes out = {0xFF, 0xD8, 0xFF, uint8_t(progressive ? 0xC2 : 0xC0), 0x00, 0x0B, 0x08};
    AppendBe(out, uint32_t(height), 2);
    AppendBe(out, uint32_t(width), 2);
    out.insert(out.end(), {0x01, 0x01, 0x11});
    return out;
}

Bytes PngInflatingTo(int width, int height, bool interlaced, uint64_t inflatedBytes) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    AppendBe(header, uint32_t(width), 4);
    AppendBe(header, uint32_t(height), 4);
    header.insert(header.end(), {8, 0, 0, 0, uint8_t(interlaced ? 1 : 0)});
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", ZlibZeros(inflatedBytes));
    Chunk(out, "IEND", {});
    return out;
}

namespace {

// The arithmetic-coded frame kinds the decoder does not take: a conditioning
// table segment in place of the Huffman tables, and entropy-coded bytes.
Bytes ArithmeticJpeg(uint8_t frame) {
    Bytes out = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
    out.insert(out.end(), 64, 1);
    out.insert(out.end(), {0xFF, 0xCC, 0x00, 0x06, 0x00, 0x10, 0x10, 0x05});
    out.insert(out.end(), {0xFF, frame, 0x00, 0x0B, 0x08, 0x00, 0x10, 0x00, 0x10, 0x01, 0x01, 0x11, 0x00});
    out.insert(out.end(), {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00});
    for (int i = 0; i < 48; ++i) out.push_back(uint8_t(i * 29 + 3) == 0xFF ? 0 : uint8_t(i * 29 + 3));
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

// BMP ------------------------------------------------------------------------

std::vector<uint32_t> Colours(int n) {
    std::vector<uint32_t> c;
    for (int i = 0; i < n; ++i) c.push_back(uint32_t(i * 0x0A1B2C) & 0xFFFFFF);
    return c;
}

std::vector<uint8_t> Indices(int width, int height, int colours) {
    std::vector<uint8_t> v(size_t(width) * size_t(height));
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<uint8_t>((i / 3 + i % 5) % size_t(colours));
    return v;
}

BmpLayout Plain(int width, int height, uint16_t bits, int colours) {
    std::vector<uint32_t> picture(size_t(width) * size_t(std::abs(height)));
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = colours ? uint32_t(i % size_t(colours)) : uint32_t(i * 0x010203) & 0xFFFFFF;
    BmpLayout layout;
    layout.width = width;
    layout.height = height;
    layout.bitCount = bits;
    layout.colours = Colours(colours);
    layout.pixels = StoreRows(picture, width, std::abs(height), bits, height < 0);
    return layout;
}

// Run-length data with every escape: runs, literal runs of odd length (padded
// to a word), a delta that skips pixels and rows, end of line and end of bitmap.
Bytes Rle8WithEscapes() {
    BmpLayout layout = Plain(12, 6, 8, 4);
    layout.compression = 1;
    layout.pixels = {3, 1, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 2, 1, 0, 0, 0, 5, 2, 3, 1, 0, 2, 1, 0, 0, 0, 1};
    return WriteBmp(layout);
}

// A 32-bit picture behind a 108-byte header whose masks include alpha.
Bytes BitfieldsWithAlpha() {
    constexpr int kWidth = 3, kHeight = 2;
    Bytes info;
    AppendLe(info, 108, 4);
    AppendLe(info, kWidth, 4);
    AppendLe(info, kHeight, 4);
    AppendLe(info, 1, 2);
    AppendLe(info, 32, 2);
    AppendLe(info, 3, 4);
    AppendLe(info, kWidth * kHeight * 4, 4);
    info.resize(40, 0);
    for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) AppendLe(info, mask, 4);
    AppendLe(info, 0x73524742, 4);  // the colour space "sRGB"
    info.resize(108, 0);
    Bytes out = {'B', 'M'};
    AppendLe(out, uint32_t(14 + info.size() + kWidth * kHeight * 4), 4);
    AppendLe(out, 0, 4);
    AppendLe(out, uint32_t(14 + info.size()), 4);
    out.insert(out.end(), info.begin(), info.end());
    for (int i = 0; i < kWidth * kHeight; ++i) AppendLe(out, 0x80000000u | uint32_t(i * 0x112233), 4);
    return out;
}

}  // namespace

Bytes RleRunsOnFirstRow(bool rle4, uint64_t runs) {
    BmpLayout l = Plain(1, 1, rle4 ? 4 : 8, 2);
    l.compression = rle4 ? 2 : 1;
    l.pixels.clear();
    for (uint64_t i = 0; i < runs; ++i) l.pixels.insert(l.pixels.end(), {255, 1});
    l.pixels.insert(l.pixels.end(), {0, 1});
    return WriteBmp(l);
}

Bytes BmpWithoutRows(int width, int height, uint16_t bitCount) {
    BmpLayout l;
    l.width = width;
    l.height = height;
    l.bitCount = bitCount;
    l.writeSizeImage = false;
    return WriteBmp(l);
}

std::vector<PictureSeed> PngSeedVariants() {
    const auto trns = [](std::initializer_list<uint8_t> b) { return Bytes(b); };
    return {
        {"interlaced-rgb.png", Png({9, 7, 8, 2, true})},
        {"interlaced-palette2.png", Png({5, 5, 2, 3, true, 4})},
        {"interlaced-rgb16-several-idat.png", Png({6, 6, 16, 2, true, 0, {}, 11})},
        {"rgba16.png", Png({5, 4, 16, 6})},
        {"gray16-trns.png", Png({4, 3, 16, 0, false, 0, trns({0x12, 0x34})})},
        {"palette4-trns.png", Png({7, 3, 4, 3, false, 16, trns({0, 64, 128, 200, 255})})},
        {"palette8.png", Png({4, 4, 8, 3, false, 256})},
        {"palette1.png", Png({10, 2, 1, 3, false, 2})},
        {"gray1.png", Png({10, 2, 1, 0})},
        {"rgb-trns.png", Png({3, 3, 8, 2, false, 0, trns({0, 1, 0, 2, 0, 3})})},
        {"gray-alpha.png", Png({3, 3, 8, 4})},
        {"several-idat.png", Png({8, 8, 8, 2, false, 0, {}, 7})},
    };
}

std::vector<PictureSeed> JpegSeedVariants() {
    const JpegScan baseline3 = {{0, 1, 2}, 0, 63, 0, 0};
    return {
        {"progressive.jpg", JpegWriter(16, 16, 3, 0).Write(true, ProgressiveScans(3))},
        {"progressive-restarts.jpg", JpegWriter(16, 16, 3, 1).Write(true, ProgressiveScans(3))},
        {"progressive-gray.jpg", JpegWriter(24, 8, 1, 0).Write(true, ProgressiveScans(1))},
        {"baseline-restarts.jpg", JpegWriter(24, 16, 3, 2).Write(false, {baseline3})},
        {"arithmetic.jpg", ArithmeticJpeg(0xC9)},
        {"arithmetic-progressive.jpg", ArithmeticJpeg(0xCA)},
    };
}

std::vector<PictureSeed> BmpSeedVariants() {
    std::vector<PictureSeed> seeds;
    seeds.push_back({"top-down-24.bmp", WriteBmp(Plain(5, -3, 24, 0))});
    seeds.push_back({"top-down-8.bmp", WriteBmp(Plain(6, -4, 8, 16))});
    seeds.push_back({"bits1.bmp", WriteBmp(Plain(9, 3, 1, 2))});
    seeds.push_back({"bits4-core-header.bmp", [] {
                         BmpLayout l = Plain(7, 3, 4, 16);
                         l.coreHeader = true;
                         return WriteBmp(l);
                     }()});
    seeds.push_back({"bits32.bmp", WriteBmp(Plain(3, 3, 32, 0))});
    for (const bool rle4 : {false, true}) {
        BmpLayout l = Plain(10, 4, rle4 ? 4 : 8, 16);
        l.compression = rle4 ? 2 : 1;
        l.pixels = rle4 ? EncodeRle4(Indices(10, 4, 16), 10, 4) : EncodeRle8(Indices(10, 4, 16), 10, 4);
        seeds.push_back({rle4 ? "rle4.bmp" : "rle8.bmp", WriteBmp(l)});
    }
    seeds.push_back({"rle8-escapes.bmp", Rle8WithEscapes()});
    seeds.push_back({"bitfields16.bmp", [] {
                         BmpLayout l;
                         l.width = 4;
                         l.height = 2;
                         l.bitCount = 16;
                         for (int i = 0; i < 8; ++i) AppendLe(l.pixels, uint32_t(i * 0x1357), 2);
                         l.compression = 3;
                         l.colours = {0xF800, 0x07E0, 0x001F};
                         l.writeClrUsed = false;
                         return WriteBmp(l);
                     }()});
    seeds.push_back({"bitfields32-alpha.bmp", BitfieldsWithAlpha()});
    seeds.push_back({"huge-palette-count.bmp", [] {
                         Bytes b = WriteBmp(Plain(4, 4, 8, 4));
                         StoreLe32(b, 14 + 32, 0x40000000u);
                         return b;
                     }()});
    return seeds;
}

std::vector<PictureSeed> PackedBmpSeedVariants() {
    const auto packed = [](BmpLayout l) {
        l.fileHeader = false;
        return PackQzt1(WriteBmp(l));
    };
    std::vector<PictureSeed> seeds;
    seeds.push_back({"packed-menu-screen.qzt", packed(Plain(640, 480, 8, 256))});
    seeds.push_back({"packed-top-down-24.qzt", packed(Plain(300, -200, 24, 0))});
    seeds.push_back({"packed-bits1.qzt", packed(Plain(9, 3, 1, 2))});
    seeds.push_back({"packed-bits4.qzt", packed(Plain(7, 3, 4, 16))});
    seeds.push_back({"packed-bits32.qzt", packed(Plain(3, 3, 32, 0))});
    for (const bool rle4 : {false, true}) {
        BmpLayout l = Plain(200, 100, rle4 ? 4 : 8, 16);
        l.compression = rle4 ? 2 : 1;
        l.pixels =
            rle4 ? EncodeRle4(Indices(200, 100, 16), 200, 100) : EncodeRle8(Indices(200, 100, 16), 200, 100);
        seeds.push_back({rle4 ? "packed-rle4.qzt" : "packed-rle8.qzt", packed(l)});
    }
    return seeds;
}

void WritePictureSeedVariants(const std::filesystem::path& folder) {
    const auto write = [&](const char* target, const std::vector<PictureSeed>& seeds) {
        for (const PictureSeed& s : seeds)
            WriteFileBytes(folder / target / s.name, s.bytes.data(), s.bytes.size());
    };
    // Each target is given the kinds its loaders take; others stop at the kind check.
    write("fuzz_menu_jpeg", JpegSeedVariants());
    write("fuzz_pictures", PngSeedVariants());
    write("fuzz_pictures", BmpSeedVariants());
    write("fuzz_gpu_textures", BmpSeedVariants());
    write("fuzz_bitmap", BmpSeedVariants());
    write("fuzz_menu_bmp", BmpSeedVariants());
    for (const char* target : {"fuzz_bitmap", "fuzz_hud_sprites", "fuzz_menu_bmp"})
        write(target, PackedBmpSeedVariants());
    // Decodes that cost far more than the picture: a 16,384 x 1,024 picture
    // scanned 30 times, 2,000 progressive scans of a 4,096 x 4,096 one, and a
    // 1 x 1 PNG whose data inflates to 1.5 GB.
    write("fuzz_menu_jpeg", {{"many-scans.jpg", JpegOfEmptyScans(16384, 1024, 3, false, 30)},
                             {"many-progressive-scans.jpg", JpegOfEmptyScans(4096, 4096, 1, true, 2000)}});
    write("fuzz_pictures",
          {{"inflates-to-1500mb.png", PngInflatingTo(1, 1, false, uint64_t(1500) << 20)},
           {"interlaced-inflates-to-64mb.png", PngInflatingTo(1, 1, true, uint64_t(64) << 20)}});
    // Small ones of the classes that cost seconds, or a blank picture of the
    // full size, when large: tables after a JPEG's end whose symbols are
    // table markers, a JPEG frame header alone, empty deflate blocks, a BMP
    // of its headers alone, run-length data all on the first row, and a
    // packed bitmap declaring 32 MiB in 11 bytes.
    write("fuzz_menu_jpeg", {{"tables-after-the-end.jpg", JpegTrailedByTables(200)},
                             {"frame-header-alone.jpg", JpegFrameOnly(4096, 4096, true)},
                             {"tables-only-4mib.jpg", JpegOfTablesOnly(size_t(4) << 20)}});
    write("fuzz_pictures", {{"empty-fixed-blocks.png", PngOfEmptyBlocks(1000, false)},
                            {"empty-dynamic-blocks.png", PngOfEmptyBlocks(100, true)}});
    for (const char* target : {"fuzz_pictures", "fuzz_gpu_textures", "fuzz_bitmap"})
        write(target, {{"headers-alone-24.bmp", BmpWithoutRows(4096, 4096, 24)}});
    write("fuzz_bitmap", {{"rle8-runs-on-the-first-row.bmp", RleRunsOnFirstRow(false, 1000)},
                          {"rle4-runs-on-the-first-row.bmp", RleRunsOnFirstRow(true, 1000)},
                          {"packed-declaring-32mb.qzt", {'Q', 'Z', 'T', '1', 0, 0, 0, 2, 0xFF, 0xFF, 0x0F}}});
}

}  // namespace writers
