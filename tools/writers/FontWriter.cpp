#include "tools/writers/FontWriter.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace writers {

namespace {

struct BigEndian {
    std::vector<uint8_t> b;
    void U8(uint32_t v) { b.push_back(uint8_t(v)); }
    void U16(uint32_t v) {
        U8(v >> 8);
        U8(v);
    }
    void U32(uint32_t v) {
        U16(v >> 16);
        U16(v);
    }
};

// The tables of a font around its glyphs (glyph 0 empty, the others from 1
// on), every byte but 0 mapped to the glyph `mapped`, the head's box `box`.
std::vector<uint8_t> FontOfGlyphs(const std::vector<std::vector<uint8_t>>& glyphs, int mapped,
                                  const int (&box)[4]) {
    BigEndian glyf;
    BigEndian loca;  // the long form
    loca.U32(0);
    for (const std::vector<uint8_t>& glyph : glyphs) {
        loca.U32(uint32_t(glyf.b.size()));
        glyf.b.insert(glyf.b.end(), glyph.begin(), glyph.end());
    }
    loca.U32(uint32_t(glyf.b.size()));
    const int glyphCount = int(glyphs.size()) + 1;

    BigEndian head;
    head.U32(0x00010000);
    head.U32(0x00010000);
    head.U32(0);                              // checksum adjustment
    head.U32(0x5F0F3CF5);                     // magic
    head.U16(0);                              // flags
    head.U16(1000);                           // units per em
    for (int i = 0; i < 4; ++i) head.U32(0);  // created, modified
    for (int v : box) head.U16(uint32_t(v));
    head.U16(0);  // style
    head.U16(8);  // smallest readable size
    head.U16(2);  // direction hint
    head.U16(1);  // long glyph locations
    head.U16(0);

    BigEndian hhea;
    hhea.U32(0x00010000);
    hhea.U16(800);                      // ascent
    hhea.U16(uint32_t(int16_t(-200)));  // descent
    hhea.U16(0);                        // line gap
    hhea.U16(600);                      // widest advance
    while (hhea.b.size() < 34) hhea.U16(0);
    hhea.U16(uint32_t(glyphCount));  // long metrics

    BigEndian hmtx;
    for (int g = 0; g < glyphCount; ++g) {
        hmtx.U16(600);
        hmtx.U16(0);
    }

    BigEndian maxp;
    maxp.U32(0x00005000);
    maxp.U16(uint32_t(glyphCount));

    BigEndian cmap;  // every byte but 0 to the glyph mapped, in the byte form
    cmap.U16(0);
    cmap.U16(1);
    cmap.U16(3);
    cmap.U16(1);
    cmap.U32(12);
    cmap.U16(0);
    cmap.U16(262);
    cmap.U16(0);
    for (int c = 0; c < 256; ++c) cmap.U8(c == 0 ? 0 : uint32_t(mapped));

    std::vector<std::pair<const char*, std::vector<uint8_t>*>> tables = {
        {"cmap", &cmap.b}, {"glyf", &glyf.b}, {"head", &head.b}, {"hhea", &hhea.b},
        {"hmtx", &hmtx.b}, {"loca", &loca.b}, {"maxp", &maxp.b}};
    BigEndian font;
    font.U32(0x00010000);
    font.U16(uint32_t(tables.size()));
    font.U16(64);
    font.U16(2);
    font.U16(uint32_t(tables.size() * 16 - 64));
    uint32_t at = uint32_t(12 + 16 * tables.size());
    for (const auto& [tag, bytes] : tables) {
        for (int i = 0; i < 4; ++i) font.U8(uint8_t(tag[i]));
        font.U32(0);
        font.U32(at);
        font.U32(uint32_t(bytes->size()));
        at += uint32_t((bytes->size() + 3) & ~size_t(3));
    }
    for (const auto& table : tables) {
        font.b.insert(font.b.end(), table.second->begin(), table.second->end());
        while (font.b.size() % 4) font.U8(0);
    }
    return font.b;
}

// A point of a glyph's outline, placed whole.
struct GlyphPoint {
    int x, y;
    bool onCurve;
};

// A simple glyph of one contour through the points.
std::vector<uint8_t> SimpleGlyph(const std::vector<GlyphPoint>& points, const int (&box)[4]) {
    BigEndian g;
    g.U16(1);  // one contour
    for (int v : box) g.U16(uint32_t(v));
    g.U16(uint32_t(points.size() - 1));                                // its last point
    g.U16(0);                                                          // no instructions
    for (const GlyphPoint& p : points) g.U8(p.onCurve ? 0x01 : 0x00);  // 16-bit deltas
    for (int axis = 0; axis < 2; ++axis) {
        int at = 0;
        for (const GlyphPoint& p : points) {
            const int v = axis == 0 ? p.x : p.y;
            g.U16(uint32_t(uint16_t(int16_t(v - at))));
            at = v;
        }
    }
    while (g.b.size() % 4) g.U8(0);
    return g.b;
}

}  // namespace

std::vector<uint8_t> MakeCompositeFont(int copies, int points) {
    // Glyph 0 is empty; glyph 1 the simple one, its points all on the curve
    // and all in one place, so that its outline takes a few bytes; glyph 2
    // the composite, whose box the bitmap is sized by.
    BigEndian simple;
    simple.U16(1);  // one contour
    for (int v : {0, 0, 500, 500}) simple.U16(uint32_t(v));
    simple.U16(uint32_t(points - 1));  // its last point
    simple.U16(0);                     // no instructions
    // A triangle of (0, 0), (500, 0) and (500, 500), the other points on its
    // last corner.
    simple.U8(0x01 | 0x10 | 0x20);  // on the curve, the same x and y as the origin
    simple.U8(0x01 | 0x20);         // a 16-bit x delta, the same y
    simple.U8(0x01 | 0x10);         // the same x, a 16-bit y delta
    for (int left = points - 3; left > 0;) {
        const int run = std::min(left, 256);
        simple.U8(0x01 | 0x08 | 0x10 | 0x20);  // on the curve, the same x and y, repeated
        simple.U8(uint32_t(run - 1));
        left -= run;
    }
    simple.U16(500);  // the second point's x
    simple.U16(500);  // the third point's y
    while (simple.b.size() % 4) simple.U8(0);

    BigEndian composite;
    composite.U16(0xFFFF);  // a composite
    for (int v : {0, 0, 500, 500}) composite.U16(uint32_t(v));
    for (int i = 0; i < copies; ++i) {
        const bool more = i + 1 < copies;
        composite.U16(0x0002 | (more ? 0x0020 : 0));  // placed by byte offsets
        composite.U16(1);
        composite.U8(uint32_t(i % 7));
        composite.U8(0);
    }
    while (composite.b.size() % 4) composite.U8(0);

    return FontOfGlyphs({simple.b, composite.b}, 2, {0, 0, 500, 500});
}

std::vector<uint8_t> MakeFarCurveFont(int curves) {
    // On the curve along a square of 500 units; between each two, a control
    // point 32,000 units out, by turns to either side.
    std::vector<GlyphPoint> points;
    for (int i = 0; i < curves; ++i) {
        points.push_back({(i % 2) * 500, (i / 2 % 2) * 500, true});
        points.push_back({i % 2 ? -16000 : 16000, i % 4 < 2 ? 16000 : -16000, false});
    }
    return FontOfGlyphs({SimpleGlyph(points, {0, 0, 500, 500})}, 1, {0, 0, 500, 500});
}

std::vector<uint8_t> MakeHugeBoxFont() {
    const int box[4] = {-32000, -32000, 32000, 32000};
    return FontOfGlyphs({SimpleGlyph({{0, 0, true}, {500, 0, true}, {500, 500, true}}, box)}, 1, box);
}

}  // namespace writers
