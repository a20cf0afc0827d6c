/*
 * Decides whether a TrueType font can be handed to the rasteriser, by following the same reads it
 * would make for characters 1 to 255 and checking each against the table it belongs to. Check
 * finds the tables, reads the glyph locations, picks a character map, then checks metrics,
 * outlines and kerning for the glyphs those characters use. Outlines are followed through their
 * components, with their size, depth and drawing cost added up on the way. The first failure is
 * kept as the reason, and it makes later reads give 0, so the steps can run on briefly without
 * testing each value.
 */
#include "render/TrueTypeCheck.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace {

// The rasteriser follows composite glyphs by recursion and gathers their
// outlines into one array; both are bounded here.
constexpr int kMaxComponentDepth = 8;
// Counted over a whole composite, with a part that is placed twice counted twice.
constexpr uint64_t kMaxGlyphVertices = 1u << 20;
// It also gathers a composite by copying every point gathered so far for each
// component, and follows a component as often as it is placed: 1,024 copies
// of a glyph of 1,022 points pass the bounds above and cost 5 * 10^8 points
// copied, seconds a character. So the work of drawing a glyph, the points it
// copies and the components it follows, is counted as the rasteriser does it,
// and so is the work of all the characters together, each drawn on its own.
// The pack's text fonts take 9,500 and 16,200 for all their characters.
constexpr uint64_t kMaxGlyphWork = uint64_t(1) << 22;
constexpr uint64_t kMaxFontWork = uint64_t(1) << 22;
// The rasteriser walks every pair adjustment subtable for each kerned pair;
// text fonts have a few dozen.
constexpr uint32_t kMaxPairSubtables = 1024;
// The texts are bytes.
constexpr int kFirstCharacter = 1;
constexpr int kLastCharacter = 255;

// A stretch of the file, with its offset counted from the file's start. Offsets and lengths come
// from 32-bit fields but are held in 64 bits, so End() cannot wrap.
struct Table {
    uint64_t offset = 0;
    uint64_t length = 0;
    // A table at offset 0 is as good as absent to the rasteriser.
    bool Present() const { return offset != 0; }
    uint64_t End() const { return offset + length; }
};

// What an outline gives its users: how many vertices the rasteriser makes of
// it, the box of their coordinates (control points included, and the origin,
// which line vertices carry as their unused control point) and how deep its
// components go.
struct Outline {
    uint64_t vertices = 0;
    uint64_t work = 0;  // points copied and components followed to draw it
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    int height = 0;
};

// One check of one font. The state is m_why: empty means nothing has failed yet. The bytes are
// viewed, not copied, so they must outlive the object.
class FontCheck {
public:
    explicit FontCheck(std::span<const uint8_t> bytes) : m_bytes(bytes), m_file{0, bytes.size()} {}

    bool Run(std::string& why) {
        Check();
        why = m_why;
        return m_why.empty();
    }

private:
    std::span<const uint8_t> m_bytes;
    Table m_file;
    std::string m_why;

    Table m_head, m_hhea, m_hmtx, m_maxp, m_loca, m_glyf, m_cmap, m_kern, m_gpos;
    uint16_t m_numGlyphs = 0;
    uint16_t m_longMetrics = 0;
    std::vector<uint64_t> m_glyphStart;  // numGlyphs + 1 entries, from the start of the file
    // Results of glyphs that passed, so a part shared by many composites is walked once.
    std::map<int, Outline> m_outlines;
    // The glyphs on the current path of recursion; meeting one again means a loop.
    std::set<int> m_visiting;

    bool Ok() const { return m_why.empty(); }
    // Keeps the first reason, since later failures may only follow from it. Gives false so that a
    // caller can fail and return in one statement.
    bool Fail(const std::string& reason) {
        if (m_why.empty()) m_why = reason;
        return false;
    }

    // The order matters: at is known not to be past the end before it is subtracted, so the
    // unsigned difference cannot wrap however large n or at is.
    bool Inside(const Table& t, uint64_t at, uint64_t n) const {
        return at >= t.offset && at <= t.End() && n <= t.End() - at;
    }
    // Reads n (1, 2 or 4) big-endian bytes that must lie inside t; outside it
    // the check fails and gives 0, so later reads stay cheap and harmless.
    uint32_t Read(const Table& t, uint64_t at, int n, const char* what) {
        if (!Ok()) return 0;
        if (!Inside(t, at, uint64_t(n))) {
            Fail(std::string(what) + " lies outside its table");
            return 0;
        }
        uint32_t v = 0;
        // The first byte is the highest: the bytes 1 and 44 give 1 * 256 + 44 = 300.
        for (int i = 0; i < n; ++i) v = (v << 8) | m_bytes[size_t(at) + size_t(i)];
        return v;
    }
    uint8_t U8(const Table& t, uint64_t at, const char* what) { return uint8_t(Read(t, at, 1, what)); }
    uint16_t U16(const Table& t, uint64_t at, const char* what) { return uint16_t(Read(t, at, 2, what)); }
    int16_t S16(const Table& t, uint64_t at, const char* what) { return int16_t(Read(t, at, 2, what)); }
    uint32_t U32(const Table& t, uint64_t at, const char* what) { return Read(t, at, 4, what); }
    bool Range(const Table& t, uint64_t at, uint64_t n, const char* what) {
        if (!Ok()) return false;
        if (!Inside(t, at, n)) return Fail(std::string(what) + " lies outside its table");
        return true;
    }

    // Reads four bytes with no check of its own. Callers make sure of them first: Check by its
    // minimum size for offset 0, Find by its range test over the directory.
    bool Tag(uint64_t at, const char* tag) const { return std::memcmp(m_bytes.data() + at, tag, 4) == 0; }

    void Check();
    bool FontStart(uint64_t& start);
    Table Find(uint64_t start, const char* tag);
    bool ReadLoca();
    int MapCharacter(uint32_t indexMap, int c);
    bool CheckMetrics(int glyph);
    bool CheckGlyph(int glyph, Outline& out);
    bool SimpleGlyph(const Table& g, int contours, Outline& out);
    bool CompositeGlyph(const Table& g, Outline& out);
    void CheckPositioning(const std::vector<int>& glyphs);
    void CheckCoverage(uint64_t at);
    int CoverageIndex(uint64_t at, int glyph);
    void CheckClassDef(uint64_t at);
    void CheckKerning();
};

// Sets start to where the table directory begins: 0 for a single font, or the first font's offset
// for a collection. The reads at offset 0 rely on Check having refused files under 12 bytes.
bool FontCheck::FontStart(uint64_t& start) {
    static const uint8_t kTrueType[4] = {'1', 0, 0, 0}, kOpenType[4] = {0, 1, 0, 0};
    const uint8_t* b = m_bytes.data();
    if (!std::memcmp(b, kTrueType, 4) || !std::memcmp(b, kOpenType, 4) || Tag(0, "typ1") || Tag(0, "OTTO") ||
        Tag(0, "true")) {
        start = 0;
        return true;
    }
    if (Tag(0, "ttcf")) {
        const uint32_t version = U32(m_file, 4, "collection header");
        // Taken as signed, so a count with its top bit set comes out negative and is refused as
        // less than 1.
        const int32_t fonts = int32_t(U32(m_file, 8, "collection header"));
        start = U32(m_file, 12, "collection header");
        if (!Ok()) return false;
        if ((version != 0x10000 && version != 0x20000) || fonts < 1)
            return Fail("the font collection's header is damaged");
        if (start >= m_bytes.size()) return Fail("the collection's first font lies outside the file");
        return true;
    }
    return Fail("not a TrueType font");
}

// The first record with the tag, as the rasteriser looks it up.
Table FontCheck::Find(uint64_t start, const char* tag) {
    // The directory has a 12-byte header with the table count at byte 4, then 16-byte records:
    // tag, checksum, offset, length. A missing table gives a Table with offset 0, which is no
    // failure here; Check decides which tables are required.
    const uint16_t count = U16(m_file, start + 4, "table directory");
    if (!Range(m_file, start + 12, uint64_t(count) * 16, "table directory")) return {};
    for (uint16_t i = 0; i < count; ++i) {
        const uint64_t record = start + 12 + uint64_t(i) * 16;
        if (!Tag(record, tag)) continue;
        Table t{U32(m_file, record + 8, "table directory"), U32(m_file, record + 12, "table directory")};
        if (t.Present() && !Inside(m_file, t.offset, t.length))
            Fail(std::string("table ") + tag + " lies outside the file");
        return t;
    }
    return {};
}

// Turns the location table into file offsets. There is one entry more than there are glyphs, so
// that glyph i runs from entry i to entry i + 1, the last one included. Needs m_numGlyphs and the
// head and glyf tables to be set.
bool FontCheck::ReadLoca() {
    const int format = U16(m_head, m_head.offset + 50, "head");
    if (format > 1) return Fail("unknown glyph location format");
    const uint64_t entry = format == 0 ? 2 : 4;
    if (!Range(m_loca, m_loca.offset, (uint64_t(m_numGlyphs) + 1) * entry, "glyph locations")) return false;
    m_glyphStart.resize(size_t(m_numGlyphs) + 1);
    uint64_t previous = 0;
    for (size_t i = 0; i <= m_numGlyphs; ++i) {
        const uint64_t at = m_loca.offset + i * entry;
        // The short format stores half the offset: an entry of 100 means byte 200.
        const uint64_t v = format == 0 ? uint64_t(U16(m_loca, at, "loca")) * 2 : U32(m_loca, at, "loca");
        // CheckGlyph subtracts neighbouring entries as unsigned numbers, so an entry smaller than
        // the one before would give a huge length. Equal entries are allowed and mean an empty
        // glyph.
        if (v < previous) return Fail("glyph locations go backwards");
        if (v > m_glyf.length) return Fail("a glyph lies outside the glyph table");
        m_glyphStart[i] = m_glyf.offset + v;
        previous = v;
    }
    return Ok();
}

// The rasteriser's character lookup, every read checked; -1 when the map is damaged.
int FontCheck::MapCharacter(uint32_t indexMap, int c) {
    const Table& t = m_cmap;
    const uint16_t format = U16(t, indexMap, "character map");
    if (format == 0) {
        const int32_t bytes = U16(t, uint64_t(indexMap) + 2, "character map");
        // The length includes the 6-byte header: 262 leaves 256 glyph bytes, enough for characters
        // 0 to 255. A character past the end maps to glyph 0.
        return c < bytes - 6 ? U8(t, uint64_t(indexMap) + 6 + uint64_t(c), "character map") : 0;
    }
    if (format == 6) {
        const uint32_t first = U16(t, uint64_t(indexMap) + 6, "character map");
        const uint32_t count = U16(t, uint64_t(indexMap) + 8, "character map");
        // A plain array from the first character on: with first 32 and count 96, character 65 is
        // entry 33, at byte 10 + 66 of the map.
        if (uint32_t(c) >= first && uint32_t(c) < first + count)
            return U16(t, uint64_t(indexMap) + 10 + (uint64_t(c) - first) * 2, "character map");
        return 0;
    }
    if (format == 4) {
        // This format stores its counts doubled, as byte sizes, so they are halved here and
        // doubled again where an address is formed.
        const uint16_t segments = U16(t, uint64_t(indexMap) + 6, "character map") >> 1;
        uint16_t searchRange = U16(t, uint64_t(indexMap) + 8, "character map") >> 1;
        uint16_t entrySelector = U16(t, uint64_t(indexMap) + 10, "character map");
        const uint16_t rangeShift = U16(t, uint64_t(indexMap) + 12, "character map") >> 1;
        // A 16-bit range is halved to nothing after 16 rounds, so a larger count can only be
        // damage.
        if (entrySelector > 16) Fail("the character map's search header is damaged");
        const uint32_t endCount = indexMap + 14;
        uint32_t search = endCount;
        // Searches for the first segment whose end is not below c, by the header's own search
        // fields. With segment ends 57, 90 and 65535, the halved range is 2, the selector 1 and
        // the halved shift 1. For c = 65, the shift is not taken as 65 < 90. The search steps back
        // one entry, finds 65 > 57 and moves on one, and the final step forward lands on item 1,
        // which ends at 90.
        if (c >= U16(t, uint64_t(search) + uint64_t(rangeShift) * 2, "character map"))
            search += rangeShift * 2u;
        search -= 2;
        while (entrySelector && Ok()) {
            searchRange >>= 1;
            const uint16_t end = U16(t, uint64_t(search) + uint64_t(searchRange) * 2, "character map");
            if (c > end) search += searchRange * 2u;
            --entrySelector;
        }
        search += 2;
        const uint16_t item = uint16_t((search - endCount) >> 1);
        const uint64_t base = uint64_t(indexMap) + 14;
        // Four arrays follow one another, with two spare bytes after the first. For three segments
        // the ends are at base + 0, the starts at base + 8, the deltas at base + 14 and the range
        // offsets at base + 20.
        const uint16_t start =
            U16(t, base + uint64_t(segments) * 2 + 2 + 2 * uint64_t(item), "character map");
        const uint16_t last = U16(t, uint64_t(endCount) + 2 * uint64_t(item), "character map");
        if (c < start || c > last) return 0;
        const uint64_t rangeAt = base + uint64_t(segments) * 6 + 2 + 2 * uint64_t(item);
        const uint16_t offset = U16(t, rangeAt, "character map");
        // With no range offset the glyph is the character plus the delta, wrapped to 16 bits:
        // character 65 with delta -29 gives glyph 36.
        if (offset == 0)
            return uint16_t(c +
                            S16(t, base + uint64_t(segments) * 4 + 2 + 2 * uint64_t(item), "character map"));
        // The offset is counted from the place where it is itself stored, hence rangeAt in the
        // sum.
        return U16(t, offset + uint64_t(c - start) * 2 + rangeAt, "character map");
    }
    if (format == 12 || format == 13) {
        const uint32_t groups = U32(t, uint64_t(indexMap) + 12, "character map");
        // Tested as a whole before the search, so a group count too large for the table is refused
        // at once.
        if (!Range(t, uint64_t(indexMap) + 16, uint64_t(groups) * 12, "character map groups")) return -1;
        int64_t low = 0, high = groups;
        while (low < high) {
            const int64_t mid = low + ((high - low) >> 1);
            const uint64_t at = uint64_t(indexMap) + 16 + uint64_t(mid) * 12;
            const uint32_t startChar = U32(t, at, "character map"), endChar = U32(t, at + 4, "character map");
            if (uint32_t(c) < startChar) {
                high = mid;
            } else if (uint32_t(c) > endChar) {
                low = mid + 1;
            } else {
                const uint32_t startGlyph = U32(t, at + 8, "character map");
                // In format 12 the glyphs run on with the characters, in format 13 the whole group
                // shares one. For a group 65 to 90 starting at glyph 36, character 66 gives 37 in
                // format 12 and 36 in format 13.
                const uint64_t glyph =
                    format == 12 ? uint64_t(startGlyph) + uint32_t(c) - startChar : startGlyph;
                if (glyph > 0xFFFF) Fail("the character map names a glyph beyond any font");
                return int(glyph & 0xFFFF);
            }
        }
        return 0;
    }
    Fail("character map of an unsupported form");
    return -1;
}

// The first m_longMetrics glyphs have four bytes each, an advance and a bearing. Later ones share
// the last advance and have only a two-byte bearing after the long entries. With 3 long entries,
// glyph 5 takes its advance from byte 8 and its bearing from byte 12 + 2 * 2 = 16.
bool FontCheck::CheckMetrics(int glyph) {
    if (glyph < m_longMetrics)
        return Range(m_hmtx, m_hmtx.offset + 4 * uint64_t(glyph), 4, "horizontal metrics");
    // Without a long entry there is no last advance to share, and m_longMetrics - 1 below would be
    // negative.
    if (m_longMetrics == 0) return Fail("the font has no horizontal metrics");
    return Range(m_hmtx, m_hmtx.offset + 4 * uint64_t(m_longMetrics - 1), 2, "horizontal metrics") &&
           Range(m_hmtx, m_hmtx.offset + 4 * uint64_t(m_longMetrics) + 2 * uint64_t(glyph - m_longMetrics), 2,
                 "horizontal metrics");
}

// Checks one glyph and gives its outline's measures, calling itself through CompositeGlyph for the
// parts. Needs ReadLoca to have run. False always comes with a reason in m_why, since an empty or
// unknown glyph passes with an outline of zeros.
bool FontCheck::CheckGlyph(int glyph, Outline& out) {
    out = {};
    if (glyph < 0 || glyph >= m_numGlyphs) return Ok();  // drawn as nothing
    if (auto it = m_outlines.find(glyph); it != m_outlines.end()) {
        out = it->second;
        return true;
    }
    if (!m_visiting.insert(glyph).second) return Fail("a composite glyph contains itself");
    const Table g{m_glyphStart[size_t(glyph)], m_glyphStart[size_t(glyph) + 1] - m_glyphStart[size_t(glyph)]};
    if (g.length > 0) {
        // The header: contour count and the box the bitmap is sized by.
        if (!Range(g, g.offset, 10, "glyph header")) return false;
        const int16_t contours = S16(g, g.offset, "glyph header");
        if (contours > 0 && !SimpleGlyph(g, contours, out)) return false;
        if (contours < 0 && !CompositeGlyph(g, out)) return false;
    }
    // Off the path again, so the same part may be placed several times in one composite; only a
    // glyph inside itself is refused. A failed glyph stays in the set, but then the whole check
    // has ended.
    m_visiting.erase(glyph);
    m_outlines[glyph] = out;
    return Ok();
}

// Unpacks the flags and coordinates as the rasteriser would, then measures them. The caller passes
// at least one contour, which ends.back() below relies on.
bool FontCheck::SimpleGlyph(const Table& g, int contours, Outline& out) {
    const uint64_t endsAt = g.offset + 10;
    std::vector<uint16_t> ends(static_cast<size_t>(contours));
    for (int i = 0; i < contours; ++i) {
        ends[size_t(i)] = U16(g, endsAt + 2 * uint64_t(i), "contour ends");
        // Each entry is the index of a contour's last point. Rising order makes the last entry the
        // highest, so the ends 3 and 7 mean 8 points in all.
        if (i > 0 && ends[size_t(i)] <= ends[size_t(i) - 1]) Fail("contour ends are out of order");
    }
    const uint16_t instructions = U16(g, endsAt + 2 * uint64_t(contours), "glyph instructions");
    if (!Ok()) return false;
    const int points = 1 + ends.back();
    uint64_t at = endsAt + 2 * uint64_t(contours) + 2 + instructions;

    std::vector<uint8_t> flags(static_cast<size_t>(points));
    uint8_t f = 0, repeat = 0;
    for (int i = 0; i < points && Ok(); ++i) {
        if (repeat == 0) {
            f = U8(g, at++, "point flags");
            // Bit 8 says that a count follows of further points with the same flags: a count of 3
            // makes this flag serve four points.
            if (f & 8) repeat = U8(g, at++, "point flags");
        } else {
            --repeat;
        }
        flags[size_t(i)] = f;
    }
    std::vector<int16_t> xs(static_cast<size_t>(points)), ys(static_cast<size_t>(points));
    for (int axis = 0; axis < 2; ++axis) {
        const uint8_t shortBit = axis == 0 ? 2 : 4, sameBit = axis == 0 ? 16 : 32;
        std::vector<int16_t>& coordinate = axis == 0 ? xs : ys;
        int32_t v = 0;
        for (int i = 0; i < points && Ok(); ++i) {
            const uint8_t fl = flags[size_t(i)];
            // Coordinates are stored as steps from the point before. A short step is one unsigned
            // byte whose sign is the other bit: 20 with that bit clear moves by -20. Without the
            // short bit, the other bit means no step and no bytes stored, and otherwise a signed
            // 16-bit step follows.
            if (fl & shortBit) {
                const int16_t d = U8(g, at++, "point coordinates");
                v += (fl & sameBit) ? d : -d;
            } else if (!(fl & sameBit)) {
                v += S16(g, at, "point coordinates");
                at += 2;
            }
            // The running sum cannot overflow 32 bits, as there are at most 65,536 steps of 16
            // bits. The stored value is cut to 16 bits, so 32767 plus a step of 1 becomes -32768.
            coordinate[size_t(i)] = int16_t(v);
        }
    }
    if (!Ok()) return false;

    // Where a contour begins off the curve the rasteriser looks at the point
    // after it, and it takes one contour end per contour begun.
    int nextStart = 0;
    size_t contour = 0;
    // Walks the points as the rasteriser does, stopping only at contour starts. When a contour
    // starts off the curve and the next point is on it, that point is used as the start and
    // skipped, which can carry i past nextStart for a very short contour.
    for (int i = 0; i < points; ++i) {
        if (i != nextStart) continue;
        if (!(flags[size_t(i)] & 1)) {
            if (i + 1 >= points) return Fail("the last contour begins off the curve with no point after it");
            if (flags[size_t(i) + 1] & 1) ++i;
        }
        if (contour >= ends.size()) return Fail("more contours than the glyph declares");
        nextStart = 1 + ends[contour++];
    }

    // Counts each point once and two more for each contour: 8 points in 2 contours count as 12.
    out.vertices = uint64_t(points) + 2 * uint64_t(contours);
    out.work = out.vertices;
    for (int i = 0; i < points; ++i) {
        out.minX = std::min<int32_t>(out.minX, xs[size_t(i)]);
        out.maxX = std::max<int32_t>(out.maxX, xs[size_t(i)]);
        out.minY = std::min<int32_t>(out.minY, ys[size_t(i)]);
        out.maxY = std::max<int32_t>(out.maxY, ys[size_t(i)]);
    }
    // A plain outline is level 1 and an empty glyph level 0; a composite is one above its deepest
    // part.
    out.height = 1;
    return true;
}

// Reads the component records one after another, each as long as its flags say, and adds the
// checked parts to out. Bit 5 of the flags says that another record follows.
bool FontCheck::CompositeGlyph(const Table& g, Outline& out) {
    uint64_t at = g.offset + 10;
    bool more = true;
    while (more && Ok()) {
        const uint16_t flags = U16(g, at, "glyph component");
        const uint16_t child = U16(g, at + 2, "glyph component");
        at += 4;
        // Components placed by matching points are not supported by the rasteriser.
        if (!(flags & 2)) return Fail("a glyph component is placed by matching points");
        // The identity until the flags say otherwise: m[0] to m[3] are the matrix, m[4] and m[5]
        // the offset.
        float m[6] = {1, 0, 0, 1, 0, 0};
        if (flags & 1) {
            m[4] = S16(g, at, "glyph component");
            m[5] = S16(g, at + 2, "glyph component");
            at += 4;
        } else {
            m[4] = int8_t(U8(g, at, "glyph component"));
            m[5] = int8_t(U8(g, at + 1, "glyph component"));
            at += 2;
        }
        if (flags & (1 << 3)) {
            // Scales are fixed-point numbers with 14 fraction bits: 8192 gives 0.5. One value
            // serves both axes here; the other forms store two values or the full matrix.
            m[0] = m[3] = S16(g, at, "glyph component") / 16384.0f;
            at += 2;
        } else if (flags & (1 << 6)) {
            m[0] = S16(g, at, "glyph component") / 16384.0f;
            m[3] = S16(g, at + 2, "glyph component") / 16384.0f;
            at += 4;
        } else if (flags & (1 << 7)) {
            for (int i = 0; i < 4; ++i) m[i] = S16(g, at + 2 * uint64_t(i), "glyph component") / 16384.0f;
            at += 8;
        }
        if (!Ok()) return false;
        Outline part;
        if (!CheckGlyph(child, part)) return false;
        // A simple part has height 1, so seven composites stacked on it reach height 8 and pass,
        // and an eighth is refused.
        if (part.height + 1 > kMaxComponentDepth) return Fail("glyph components nest too deep");
        out.height = std::max(out.height, part.height + 1);
        more = (flags & (1 << 5)) != 0;
        // The part is gathered anew for each place, then everything so far copied.
        out.work += 1 + part.work + (part.vertices ? out.vertices + part.vertices : 0);
        // Cost grows with the square of the number of placings. Three copies of a 10-vertex part
        // whose work is 10 add 21, then 31, then 41, or 93 in all, for only 30 vertices.
        if (out.work > kMaxGlyphWork) return Fail("a composite glyph's components take too long to draw");
        // An empty part has cost a step but has no points to place, so it must not widen the box.
        if (part.vertices == 0) continue;
        out.vertices += part.vertices;
        if (out.vertices > kMaxGlyphVertices) return Fail("a composite glyph has too many points");
        // The rasteriser stores each placed point in 16 bits; the corners of
        // the part's box bound every point.
        const double sx = std::sqrt(double(m[0]) * m[0] + double(m[1]) * m[1]);
        const double sy = std::sqrt(double(m[2]) * m[2] + double(m[3]) * m[3]);
        for (int32_t x : {part.minX, part.maxX}) {
            for (int32_t y : {part.minY, part.maxY}) {
                // The scale is applied on top of the matrix and covers the offset too: with m[0] =
                // 0.5, m[1] and m[2] 0, x = 100 and an offset of 10, px is 0.5 * (50 + 10) = 30.
                const double px = sx * (double(m[0]) * x + double(m[2]) * y + m[4]);
                const double py = sy * (double(m[1]) * x + double(m[3]) * y + m[5]);
                // Written as a negated test so that a value that is not a number would fail as
                // well. The limit leaves room for the rounding below to stay within 16 bits.
                if (!(std::fabs(px) < 32766.0 && std::fabs(py) < 32766.0))
                    return Fail("a glyph component is placed beyond the coordinate range");
                // Rounded outwards, so the box still holds the points when this glyph is itself a
                // part of another.
                out.minX = std::min(out.minX, int32_t(std::floor(px)));
                out.maxX = std::max(out.maxX, int32_t(std::ceil(px)));
                out.minY = std::min(out.minY, int32_t(std::floor(py)));
                out.maxY = std::max(out.maxY, int32_t(std::ceil(py)));
            }
        }
    }
    return Ok();
}

// Format 1 lists glyphs of two bytes each, format 2 ranges of six. An unknown format is no
// failure, because CoverageIndex treats it as covering nothing.
void FontCheck::CheckCoverage(uint64_t at) {
    const uint16_t format = U16(m_gpos, at, "coverage table");
    if (format != 1 && format != 2) return;
    const uint64_t count = U16(m_gpos, at + 2, "coverage table");
    Range(m_gpos, at + 4, (format == 1 ? 2 : 6) * count, "coverage table");
}

// The rasteriser's coverage lookup over a table CheckCoverage has passed.
int FontCheck::CoverageIndex(uint64_t at, int glyph) {
    // Gives the glyph's place in the coverage order, which picks its pair set, or -1 when it is
    // not covered. An empty table leaves r at -1 and the loop does not run.
    const uint16_t format = U16(m_gpos, at, "coverage table");
    if (format != 1 && format != 2) return -1;
    const int32_t count = U16(m_gpos, at + 2, "coverage table");
    int32_t l = 0, r = count - 1;
    while (l <= r && Ok()) {
        const int32_t m = (l + r) >> 1;
        if (format == 1) {
            const int id = U16(m_gpos, at + 4 + 2 * uint64_t(m), "coverage table");
            if (glyph < id) {
                r = m - 1;
            } else if (glyph > id) {
                l = m + 1;
            } else {
                return m;
            }
        } else if (format == 2) {
            const uint64_t record = at + 4 + 6 * uint64_t(m);
            const int first = U16(m_gpos, record, "coverage table"),
                      last = U16(m_gpos, record + 2, "coverage table");
            if (glyph < first) {
                r = m - 1;
            } else if (glyph > last) {
                l = m + 1;
            } else {
                // The record holds the index of its first glyph: for a range 40 to 50 starting at
                // index 7, glyph 43 has index 10.
                return U16(m_gpos, record + 4, "coverage table") + glyph - first;
            }
        }
    }
    return -1;
}

// The count sits at a different place in each format, because format 1 stores its first glyph
// before it. Other formats are left alone.
void FontCheck::CheckClassDef(uint64_t at) {
    const uint16_t format = U16(m_gpos, at, "class definition");
    if (format == 1) {
        const uint64_t count = U16(m_gpos, at + 4, "class definition");
        Range(m_gpos, at + 6, 2 * count, "class definition");
    } else if (format == 2) {
        const uint64_t count = U16(m_gpos, at + 2, "class definition");
        Range(m_gpos, at + 4, 6 * count, "class definition");
    }
}

// Pair positioning as the rasteriser reads it for kerning: every pair
// adjustment subtable, for each glyph of the texts as the first of a pair.
void FontCheck::CheckPositioning(const std::vector<int>& glyphs) {
    const Table& t = m_gpos;
    const uint64_t base = t.offset;
    // Only version 1.0 is followed. A header cut short reads as 0 and also returns here, with the
    // failure already noted.
    if (U16(t, base, "GPOS header") != 1 || U16(t, base + 2, "GPOS header") != 0) return;
    // Each offset is counted from the structure that holds it: the list from the table, a lookup
    // from the list, a subtable from its lookup.
    const uint64_t list = base + U16(t, base + 8, "GPOS header");
    const uint16_t lookups = U16(t, list, "lookup list");
    uint32_t pairSubtables = 0;
    for (uint16_t i = 0; i < lookups && Ok(); ++i) {
        const uint64_t lookup = list + U16(t, list + 2 + 2 * uint64_t(i), "lookup list");
        const uint16_t type = U16(t, lookup, "lookup");
        const uint16_t subtables = U16(t, lookup + 4, "lookup");
        if (type != 2) continue;
        // Counted before the subtables are walked, and over all lookups together, so many small
        // lookups cannot add up past the limit.
        pairSubtables += subtables;
        if (pairSubtables > kMaxPairSubtables) {
            Fail("too many pair adjustment subtables");
            return;
        }
        for (uint16_t s = 0; s < subtables && Ok(); ++s) {
            const uint64_t table = lookup + U16(t, lookup + 6 + 2 * uint64_t(s), "lookup");
            const uint16_t format = U16(t, table, "pair adjustment");
            const uint64_t coverage = table + U16(t, table + 2, "pair adjustment");
            CheckCoverage(coverage);
            // The class tables do not depend on the first glyph, so one covered glyph is enough to
            // check them; a pair set does, and is checked for each.
            bool classesChecked = false;
            for (int glyph : glyphs) {
                const int index = CoverageIndex(coverage, glyph);
                if (index < 0 || !Ok()) continue;
                // The formats belong to the subtable, so what rules it out for one glyph does so
                // for the rest.
                if (format != 1 && format != 2) break;
                const uint16_t valueFormat1 = U16(t, table + 4, "pair adjustment");
                const uint16_t valueFormat2 = U16(t, table + 6, "pair adjustment");
                // Value format 4 is a horizontal advance alone, so a value takes two bytes. That
                // fixes the sizes below: four bytes for a pair, the second glyph and its value,
                // and two for each pair of classes.
                if (valueFormat1 != 4 || valueFormat2 != 0) break;
                if (format == 1) {
                    const uint16_t pairSets = U16(t, table + 8, "pair adjustment");
                    const uint64_t pairs =
                        table + U16(t, table + 10 + 2 * uint64_t(index), "pair adjustment");
                    const uint64_t count = U16(t, pairs, "pair set");
                    if (index < pairSets) Range(t, pairs + 2, 4 * count, "pair set");
                } else if (!classesChecked) {
                    classesChecked = true;
                    CheckClassDef(table + U16(t, table + 8, "pair adjustment"));
                    CheckClassDef(table + U16(t, table + 10, "pair adjustment"));
                    // Held in 64 bits, as the product of two 16-bit counts doubled can pass 32
                    // bits. Ten classes by twelve take 240 bytes.
                    const uint64_t class1 = U16(t, table + 12, "pair adjustment");
                    const uint64_t class2 = U16(t, table + 14, "pair adjustment");
                    Range(t, table + 16, 2 * class1 * class2, "class pair values");
                }
            }
        }
    }
}

// Looks at the first subtable only, and only when its coverage field is 1, horizontal kerning in
// format 0; anything else is left alone. Its pairs start at byte 18, after a 4-byte table header
// and 14 bytes of subtable header, and take six bytes each: two glyphs and a value.
void FontCheck::CheckKerning() {
    const uint64_t base = m_kern.offset;
    const uint16_t tables = U16(m_kern, base + 2, "kern header");
    const uint16_t coverage = U16(m_kern, base + 8, "kern header");
    if (tables < 1 || coverage != 1) return;
    const uint64_t pairs = U16(m_kern, base + 10, "kern header");
    Range(m_kern, base + 18, 6 * pairs, "kerning pairs");
}

// Runs the steps in the order they depend on each other: the directory, the fixed headers, the
// glyph locations, the character map, then glyphs and kerning. Results are left in the members,
// and a return before the end comes with a reason set.
void FontCheck::Check() {
    if (m_bytes.size() < 12) {
        Fail("too short to be a font");
        return;
    }
    if (m_bytes.size() > kMaxFontBytes) {
        Fail(kFontTooLarge);
        return;
    }
    uint64_t start = 0;
    if (!FontStart(start)) return;
    m_cmap = Find(start, "cmap");
    m_loca = Find(start, "loca");
    m_head = Find(start, "head");
    m_glyf = Find(start, "glyf");
    m_hhea = Find(start, "hhea");
    m_hmtx = Find(start, "hmtx");
    m_kern = Find(start, "kern");
    m_gpos = Find(start, "GPOS");
    m_maxp = Find(start, "maxp");
    if (!Ok()) return;
    // The kern and GPOS tables are not in this list, since a font may do without kerning.
    for (const auto& [table, tag] : {std::pair{&m_cmap, "cmap"},
                                     {&m_head, "head"},
                                     {&m_hhea, "hhea"},
                                     {&m_hmtx, "hmtx"},
                                     {&m_maxp, "maxp"},
                                     {&m_loca, "loca"}}) {
        if (!table->Present()) {
            Fail(std::string("no ") + tag + " table");
            return;
        }
    }
    if (!m_glyf.Present()) {
        Fail("no TrueType outlines (glyf table)");
        return;
    }
    // These sizes cover the fixed fields read later: the location format at byte 50 of head, the
    // metrics count at byte 34 of hhea and the glyph count at byte 4 of maxp.
    if (!Range(m_head, m_head.offset, 54, "head") || !Range(m_hhea, m_hhea.offset, 36, "hhea") ||
        !Range(m_maxp, m_maxp.offset, 6, "maxp"))
        return;
    const uint16_t unitsPerEm = U16(m_head, m_head.offset + 18, "head");
    if (unitsPerEm < 16 || unitsPerEm > 16384) {
        Fail("units per em out of range");
        return;
    }
    if (S16(m_hhea, m_hhea.offset + 4, "hhea") <= S16(m_hhea, m_hhea.offset + 6, "hhea")) {
        Fail("ascent not above descent");
        return;
    }
    m_longMetrics = U16(m_hhea, m_hhea.offset + 34, "hhea");
    m_numGlyphs = U16(m_maxp, m_maxp.offset + 4, "maxp");
    if (!ReadLoca()) return;

    // The character map the rasteriser picks: the last Unicode one.
    const uint16_t maps = U16(m_cmap, m_cmap.offset + 2, "cmap header");
    uint32_t indexMap = 0;
    for (uint16_t i = 0; i < maps && Ok(); ++i) {
        const uint64_t record = m_cmap.offset + 4 + 8 * uint64_t(i);
        const uint16_t platform = U16(m_cmap, record, "cmap record");
        const uint16_t encoding = U16(m_cmap, record + 2, "cmap record");
        const uint32_t offset = U32(m_cmap, record + 4, "cmap record");
        // No break, so a later match replaces an earlier one. A sum that wraps past 32 bits falls
        // before the cmap table, where MapCharacter's reads refuse it, or on 0, which counts as no
        // map.
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))
            indexMap = uint32_t(m_cmap.offset) + offset;
    }
    if (!Ok()) return;
    if (indexMap == 0) {
        Fail("no Unicode character map");
        return;
    }

    // Each glyph once, for the checks that need no repeating; characters keeps the repeats,
    // because drawing cost is counted for each character.
    std::vector<int> glyphs;
    std::vector<int> characters;  // each character's glyph
    for (int c = kFirstCharacter; c <= kLastCharacter && Ok(); ++c) {
        const int glyph = MapCharacter(indexMap, c);
        if (!Ok()) return;
        characters.push_back(glyph);
        if (std::find(glyphs.begin(), glyphs.end(), glyph) == glyphs.end()) glyphs.push_back(glyph);
    }
    for (int glyph : glyphs) {
        Outline outline;
        if (!CheckMetrics(glyph) || !CheckGlyph(glyph, outline)) return;
    }
    uint64_t work = 0;
    // The outlines come from m_outlines now, so this only adds. 255 characters that share a glyph
    // of work 20,000 make 5,100,000, over the limit of 4,194,304, though the glyph alone is far
    // below it.
    for (int glyph : characters) {
        Outline outline;
        CheckGlyph(glyph, outline);
        work += outline.work;
    }
    if (work > kMaxFontWork) {
        Fail("its characters' outlines take too long to draw");
        return;
    }
    // The kern table is looked at only when there is no GPOS table, even if GPOS turns out to hold
    // no pairs.
    if (m_gpos.Present()) {
        CheckPositioning(glyphs);
    } else if (m_kern.Present()) {
        CheckKerning();
    }
}

}  // namespace

// Each call checks with a fresh object, so nothing carries over from one font to the next. On
// success why is set to empty, whatever it held before.
bool CheckTrueTypeFont(std::span<const uint8_t> bytes, std::string& why) {
    return FontCheck(bytes).Run(why);
}
