/*
 * Builds ZIP archives in memory, with its own deflate encoder. The Add methods turn input into
 * entries that already hold their final bytes, size and CRC; Build then lays the entries out in
 * the order they were added, first the local headers with data, then the central directory, then
 * the end record. DeflateRaw finds repeats and passes literals and matches through the Huffman
 * helpers to a bit writer. The Put functions overwrite fields in finished bytes, at offsets such
 * as those Build returns.
 */
#include "tools/writers/ZipWriter.h"

#include <array>

#include "base/LittleEndian.h"
#include "tools/writers/Crc32.h"
#include "tools/writers/TempDir.h"

namespace writers {

namespace {

// DOS time 00:00:00 and date 1980-01-01: the earliest the format can hold;
// a fixed date keeps the pack the same from build to build.
constexpr uint32_t kDosTimeAndDate = uint32_t(0x0021) << 16;

// Collects bits into bytes from the lowest bit up, as deflate requires. Plain numbers go through
// Bits, lowest bit first, and Huffman codes through Code; swapping the two yields a stream that
// decodes wrongly.
class BitWriter {
public:
    void Bits(uint32_t value, unsigned count) {
        for (unsigned i = 0; i < count; ++i) Bit((value >> i) & 1);
    }
    // Huffman codes go most significant bit first.
    void Code(uint32_t code, unsigned length) {
        for (unsigned i = length; i-- > 0;) Bit((code >> i) & 1);
    }
    // Pads a partial last byte with zero bits and moves the buffer out, so this is the last call
    // on a writer.
    std::vector<uint8_t> Finish() {
        if (m_used) m_out.push_back(m_cur);
        m_used = 0;
        m_cur = 0;
        return std::move(m_out);
    }

private:
    void Bit(uint32_t b) {
        m_cur |= uint8_t(b << m_used);
        if (++m_used == 8) {
            m_out.push_back(m_cur);
            m_used = 0;
            m_cur = 0;
        }
    }
    std::vector<uint8_t> m_out;
    uint8_t m_cur = 0;
    unsigned m_used = 0;
};

// The fixed code of deflate: shorter codes for end of block and the common lengths, 9 bits for
// bytes from 144 up. 'A' (65) becomes 0x71 in 8 bits, and symbol 256 becomes seven zero bits.
void FixedLiteral(BitWriter& w, unsigned sym) {
    if (sym < 144)
        w.Code(0x30 + sym, 8);
    else if (sym < 256)
        w.Code(0x190 + (sym - 144), 9);
    else if (sym < 280)
        w.Code(sym - 256, 7);
    else
        w.Code(0xC0 + (sym - 280), 8);
}

constexpr std::array<uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                  15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                  67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint16_t, 30> kDistBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> kDistExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Takes lengths from 3 to 258 and distances from 1 to 32768; smaller values would run the searches
// below the tables' first entries. Length 20 falls under base 19, giving symbol 269 and extra
// value 1 in 2 bits. Distance 100 falls under base 97, giving code 13 and extra value 3 in 5 bits.
void Match(BitWriter& w, unsigned length, unsigned distance) {
    // Searching from the top gives 258 its own symbol with no extra bits, before base 227 can
    // claim it.
    unsigned li = kLengthBase.size() - 1;
    while (kLengthBase[li] > length) --li;
    FixedLiteral(w, 257 + li);
    w.Bits(length - kLengthBase[li], kLengthExtra[li]);
    unsigned di = kDistBase.size() - 1;
    while (kDistBase[di] > distance) --di;
    w.Code(di, 5);
    w.Bits(distance - kDistBase[di], kDistExtra[di]);
}

}  // namespace

// Empty input still gives a valid stream: three header bits and the end symbol, the bytes 03 00.
std::vector<uint8_t> DeflateRaw(std::span<const uint8_t> in) {
    BitWriter w;
    w.Bits(1, 1);  // final block
    w.Bits(1, 2);  // fixed Huffman codes
    constexpr size_t kHashSize = 1 << 15;
    // Latest position seen for each hash, or -1. Older positions are forgotten, which can cost
    // compression but not correctness.
    std::vector<int64_t> head(kHashSize, -1);
    // Reads three bytes, so callers check that i + 3 is within the input. Different triples can
    // share a hash, so a candidate is a match only after its bytes are compared.
    auto hash = [&](size_t i) { return ((in[i] << 10) ^ (in[i + 1] << 5) ^ in[i + 2]) & (kHashSize - 1); };
    size_t i = 0;
    while (i < in.size()) {
        unsigned best = 0;
        size_t bestDist = 0;
        if (i + 3 <= in.size()) {
            const size_t h = hash(i);
            // Read before the slot is overwritten, or the candidate would be the current position
            // itself.
            const int64_t cand = head[h];
            head[h] = int64_t(i);
            if (cand >= 0 && i - size_t(cand) <= 32768) {
                unsigned len = 0;
                while (len < 258 && i + len < in.size() && in[size_t(cand) + len] == in[i + len]) ++len;
                if (len >= 3) {
                    best = len;
                    bestDist = i - size_t(cand);
                }
            }
        }
        if (best) {
            Match(w, best, unsigned(bestDist));
            // Positions inside the match are recorded too, so that later repeats can start there.
            for (size_t k = i + 1; k < i + best && k + 3 <= in.size(); ++k) head[hash(k)] = int64_t(k);
            i += best;
        } else {
            FixedLiteral(w, in[i]);
            ++i;
        }
    }
    FixedLiteral(w, 256);
    return w.Finish();
}

void PutLe16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) {
    // Throws std::out_of_range before anything is written when the field does not fit, so the
    // bytes stay unchanged.
    bytes.at(offset + 1);
    bytes[offset] = uint8_t(value);
    bytes[offset + 1] = uint8_t(value >> 8);
}

void PutLe32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    bytes.at(offset + 3);
    for (unsigned i = 0; i < 4; ++i) bytes[offset + i] = uint8_t(value >> (8 * i));
}

void ZipWriter::AddStored(const std::string& name, std::span<const uint8_t> bytes) {
    ZipEntry e;
    e.name = name;
    e.method = 0;
    e.data.assign(bytes.begin(), bytes.end());
    e.uncompressedSize = uint32_t(bytes.size());
    e.crc32 = Crc32(bytes);
    m_entries.push_back(std::move(e));
}

void ZipWriter::AddStored(const std::string& name, const std::string& text) {
    AddStored(name, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// The size and CRC describe the input, not the deflated stream, whose length Build takes from
// data.
void ZipWriter::AddDeflated(const std::string& name, std::span<const uint8_t> bytes) {
    ZipEntry e;
    e.name = name;
    e.method = 8;
    e.data = DeflateRaw(bytes);
    e.uncompressedSize = uint32_t(bytes.size());
    e.crc32 = Crc32(bytes);
    m_entries.push_back(std::move(e));
}

void ZipWriter::AddDeflated(const std::string& name, const std::string& text) {
    AddDeflated(name, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// For one stored entry "a" of 3 bytes, the directory starts at 30 + 1 + 3 = 34, the end record at
// 34 + 46 + 1 = 81, and the archive is 103 bytes long. Offsets and sizes are 32-bit and the entry
// count 16-bit, so the archive must stay within those limits.
ZipImage ZipWriter::Build() const {
    ZipImage img;
    auto& out = img.bytes;
    for (const auto& e : m_entries) {
        img.localOffsets.push_back(uint32_t(out.size()));
        AppendLe(out, 0x04034b50, 4);
        AppendLe(out, 20, 2);  // version needed
        AppendLe(out, 0, 2);   // flags
        AppendLe(out, e.method, 2);
        AppendLe(out, kDosTimeAndDate, 4);
        // The game's reader checks no CRC; standard tools do.
        AppendLe(out, e.crc32, 4);
        // Even for raw entries this is the real length of data; the uncompressed size is whatever
        // the entry records.
        AppendLe(out, uint32_t(e.data.size()), 4);
        AppendLe(out, e.uncompressedSize, 4);
        AppendLe(out, uint32_t(e.name.size()), 2);
        AppendLe(out, uint32_t(e.extra.size()), 2);
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), e.extra.begin(), e.extra.end());
        out.insert(out.end(), e.data.begin(), e.data.end());
    }
    img.centralDirectory = uint32_t(out.size());
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const auto& e = m_entries[i];
        img.centralOffsets.push_back(uint32_t(out.size()));
        AppendLe(out, 0x02014b50, 4);
        AppendLe(out, 20, 2);  // version made by
        AppendLe(out, 20, 2);  // version needed
        AppendLe(out, 0, 2);
        AppendLe(out, e.method, 2);
        AppendLe(out, kDosTimeAndDate, 4);
        AppendLe(out, e.crc32, 4);
        AppendLe(out, uint32_t(e.data.size()), 4);
        AppendLe(out, e.uncompressedSize, 4);
        AppendLe(out, uint32_t(e.name.size()), 2);
        AppendLe(out, uint32_t(e.extra.size()), 2);
        AppendLe(out, uint32_t(e.comment.size()), 2);
        AppendLe(out, 0, 2);  // disk
        AppendLe(out, 0, 2);  // internal attributes
        AppendLe(out, 0, 4);  // external attributes
        // Links the directory record to its local header, which is why the local pass must come
        // first.
        AppendLe(out, img.localOffsets[i], 4);
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), e.extra.begin(), e.extra.end());
        out.insert(out.end(), e.comment.begin(), e.comment.end());
    }
    // Taken before the end record is appended, so that it covers just the directory.
    const uint32_t directorySize = uint32_t(out.size()) - img.centralDirectory;
    img.endRecord = uint32_t(out.size());
    AppendLe(out, 0x06054b50, 4);
    AppendLe(out, 0, 2);
    AppendLe(out, 0, 2);
    // The count appears twice: entries on this disk and entries in total, equal in a single-part
    // archive.
    AppendLe(out, uint32_t(m_entries.size()), 2);
    AppendLe(out, uint32_t(m_entries.size()), 2);
    AppendLe(out, directorySize, 4);
    AppendLe(out, img.centralDirectory, 4);
    AppendLe(out, uint32_t(m_comment.size()), 2);
    out.insert(out.end(), m_comment.begin(), m_comment.end());
    return img;
}

void ZipWriter::WriteTo(const std::string& path) const {
    const auto img = Build();
    WriteFileBytes(path, img.bytes.data(), img.bytes.size());
}

}  // namespace writers
