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

    BigEndian glyf;
    glyf.b = simple.b;
    glyf.b.insert(glyf.b.end(), composite.b.begin(), composite.b.end());
    BigEndian loca;  // the long form
    for (size_t at : {size_t(0), size_t(0), simple.b.size(), glyf.b.size()}) loca.U32(uint32_t(at));

    BigEndian head;
    head.U32(0x00010000);
    head.U32(0x00010000);
    head.U32(0);                              // checksum adjustment
    head.U32(0x5F0F3CF5);                     // magic
    head.U16(0);                              // flags
    head.U16(1000);                           // units per em
    for (int i = 0; i < 4; ++i) head.U32(0);  // created, modified
    for (int v : {0, 0, 500, 500}) head.U16(uint32_t(v));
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
    hhea.U16(3);  // long metrics

    BigEndian hmtx;
    for (int g = 0; g < 3; ++g) {
        hmtx.U16(600);
        hmtx.U16(0);
    }

    BigEndian maxp;
    maxp.U32(0x00005000);
    maxp.U16(3);

    BigEndian cmap;  // every byte but 0 to the composite, in the byte form
    cmap.U16(0);
    cmap.U16(1);
    cmap.U16(3);
    cmap.U16(1);
    cmap.U32(12);
    cmap.U16(0);
    cmap.U16(262);
    cmap.U16(0);
    for (int c = 0; c < 256; ++c) cmap.U8(c == 0 ? 0 : 2);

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

}  // namespace writers
