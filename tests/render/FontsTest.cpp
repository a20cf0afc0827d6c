/*
 * Checks the font code from loading to pixels: which font a size selects, text measuring, clipped
 * drawing into 8-bit and 32-bit buffers, and what becomes of broken font files. FontsTest opens a
 * pack holding three fonts before its first test. The damage tests take a good font, find fields
 * in its tables with the big-endian helpers, overwrite them and load the result from memory. A
 * ReporterCapture has to exist before such a load, because the refusal message it collects is
 * compared as well. The remaining tests bound the time and memory that a glyph may take.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/core/DataPack.h"
#include "app/core/GameSingletons.h"
#include "render/Bitmap.h"
#include "render/Fonts.h"
#include "tests/support/ReporterCapture.h"
#include "tools/writers/FontWriter.h"
#include "tools/writers/TempDir.h"
#include "tools/writers/ZipWriter.h"

namespace {

class FontsTest : public ::testing::Test {
protected:
    // The fonts are read once per run, from the pack that is open then.
    static void SetUpTestSuite() {
        unsetenv("WINDIR");
        writers::ZipWriter zip;
        // The name serves twice: as the entry in the zip and, below pack/ in the source tree, as
        // the file to read.
        for (const char* name :
             {"fonts/PixelOperator.ttf", "fonts/PixelOperator8.ttf", "fonts/DejaVuSans.ttf"}) {
            zip.AddStored(name, writers::ReadFileBytes(std::string(YRRA_SOURCE_DIR) + "/pack/" + name));
        }
        ASSERT_TRUE(DataPack::OpenBytes(zip.Build().bytes));
    }
};

TEST_F(FontsTest, FontsBySizeAndMode) {
    // Sizes 8 and 19 share one cache, the one for 16 pixels in mode 1, while size 20 uses a
    // different font. The line heights of the two still agree.
    GlyphCache* small = GetPixelFont(19);
    GlyphCache* large = GetPixelFont(20);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(GetPixelFont(8), small);
    EXPECT_NE(small->font, large->font);
    EXPECT_EQ(GetGlyphCache(small->font, 16, 1), small);
    EXPECT_EQ(small->lineHeight, large->lineHeight);

    GlyphCache* system = GetSystemFont(16);
    ASSERT_NE(system, nullptr);
    EXPECT_NE(system->font, small->font);
    EXPECT_EQ(system->lineHeight, 16);  // mode 0: the size itself
    EXPECT_EQ(GetSystemFont(23)->lineHeight, 23);
    EXPECT_EQ(GetSystemFont(0), nullptr);
    // Three bytes cannot hold a font. The result of that failed load may still be passed on, and
    // asking for its cache gives null.
    EXPECT_EQ(GetGlyphCache(LoadFontBytes({1, 2, 3}), 16, 0), nullptr);
}

TEST_F(FontsTest, MeasureAddsAdvancesAndKeepsTheLineHeight) {
    GlyphCache* font = GetSystemFont(16);
    ASSERT_NE(font, nullptr);
    const TextSize one = MeasureText(font, "W");
    // The width is rounded up to whole pixels: an advance of 9.25 would measure 10.
    EXPECT_EQ(one.width, static_cast<int>(std::ceil(font->glyphs['W'].advance)));
    EXPECT_EQ(one.height, 16);
    const TextSize empty = MeasureText(font, "");
    EXPECT_EQ(empty.width, 0);
    // Empty text keeps the height of a line, unlike null text, which measures 0 high.
    EXPECT_EQ(empty.height, 16);
    EXPECT_EQ(MeasureText(font, nullptr).height, 0);
    EXPECT_EQ(MeasureText(nullptr, "W").width, 0);
    // Three times the single width would be too strict, as rounding comes after adding: with an
    // advance of 9.25 the three letters need 27.75, so 28, while one alone measures 10.
    EXPECT_GT(MeasureText(font, "WWW").width, 2 * one.width);
}

// Drawing into a small buffer gives exactly the matching part of the same
// text drawn into a large one, and nothing lands outside the small one.
TEST_F(FontsTest, DrawingClipsPerPixelAtEveryEdge) {
    GlyphCache* font = GetPixelFont(12);
    ASSERT_NE(font, nullptr);
    // The pitch is wider than the drawable width, so columns 30 to 39 of a row are padding that
    // must stay 0. The guard bytes lie before the first row and after the last. The large buffer
    // is 110 by 92, the small one with 40 pixels more on every side.
    constexpr int kW = 30, kH = 12, kPitch = 40, kGuard = 64, kMargin = 40;
    constexpr int kBigW = kW + 2 * kMargin, kBigH = kH + 2 * kMargin;
    // The W also ends the hex escape; a letter from A to F there would be read as part of it.
    const char* text = "Ag\xE9W";
    // The text crosses the left, top, right and bottom edges in turn. Starting at x = kW it would
    // land in the padding if the clip used the pitch instead of the width, and at -60 it begins
    // left of even the large buffer.
    const std::pair<int, int> positions[] = {{-3, -5}, {-20, 4}, {kW - 4, kH - 6}, {5, -9},
                                             {2, 2},   {kW, 0},  {-60, 0}};
    for (const auto& [x, y] : positions) {
        std::vector<uint8_t> big(size_t(kBigW) * kBigH, 0);
        DrawText8(font, big.data(), kBigW, kBigW, kBigH, x + kMargin, y + kMargin, text, 200);
        std::vector<uint8_t> small(size_t(kGuard) * 2 + size_t(kPitch) * kH, 0);
        uint8_t* pixels = small.data() + kGuard;
        DrawText8(font, pixels, kPitch, kW, kH, x, y, text, 200);
        for (int r = 0; r < kH; ++r)
            for (int c = 0; c < kPitch; ++c) {
                // Pixel (0, 0) of the small buffer matches index 40 * 110 + 40 = 4440 of the large
                // one; a padding column has no match and must be 0.
                const uint8_t expected = c < kW ? big[size_t(r + kMargin) * kBigW + size_t(c + kMargin)] : 0;
                ASSERT_EQ(pixels[r * kPitch + c], expected) << x << "," << y << " at " << c << "," << r;
            }
        for (int i = 0; i < kGuard; ++i) {
            ASSERT_EQ(small[size_t(i)], 0) << "before, at " << x << "," << y;
            ASSERT_EQ(small[small.size() - 1 - size_t(i)], 0) << "after, at " << x << "," << y;
        }

        std::vector<uint32_t> wide(size_t(kPitch) * kH, 0);
        // The pitch is in bytes here too, so 40 pixels of four bytes make 160. This font's pixels
        // are either untouched or exactly the colour, with no blended shades, and they are the
        // same ones that the 8-bit drawing sets.
        DrawText32(font, wide.data(), kPitch * 4, kW, kH, x, y, text, 0x00C0FFEE);
        for (size_t i = 0; i < wide.size(); ++i) ASSERT_EQ(wide[i] != 0, pixels[i] != 0) << i;
        for (uint32_t p : wide) ASSERT_TRUE(p == 0 || p == 0x00C0FFEE);
    }
}

TEST_F(FontsTest, LatinOneBytesDrawTheirCharacters) {
    GlyphCache* font = GetPixelFont(12);
    ASSERT_NE(font, nullptr);
    // Draws in colour 1 on a cleared 40 by 20 buffer, so counting ones counts the pixels set and
    // comparing two results compares the shapes.
    auto draw = [&](const char* text) {
        std::vector<uint8_t> pixels(40 * 20, 0);
        DrawText8(font, pixels.data(), 40, 40, 20, 2, 0, text, 1);
        return pixels;
    };
    // The byte 0xE9 is a whole character in Latin-1. It must leave pixels and differ from a plain
    // e, so neither dropping the byte nor falling back to the base letter passes.
    const auto accented = draw("\xE9");
    EXPECT_GT(std::count(accented.begin(), accented.end(), 1), 0);
    EXPECT_NE(accented, draw("e"));
    EXPECT_NE(draw("\xFC"), draw("u"));
    std::vector<uint8_t> scratch(10, 0);
    // A null font or null text must leave the buffer untouched.
    DrawText8(nullptr, scratch.data(), 10, 10, 1, 0, 0, "x", 1);
    DrawText8(font, scratch.data(), 10, 10, 1, 0, 0, nullptr, 1);
    EXPECT_EQ(scratch, std::vector<uint8_t>(10, 0));
}

TEST_F(FontsTest, FrontEndTextTurnsTheColourAround) {
    std::fill(std::begin(FrontEndFrameBuffer), std::end(FrontEndFrameBuffer), 0u);
    DrawFrontEndText(0x00112233, 630, 470, "WW");  // clipped at the frame's corner
    int drawn = 0;
    for (uint32_t p : FrontEndFrameBuffer) {
        if (p == 0) continue;
        ++drawn;
        // The first and third colour bytes trade places: 0x11 moves from bits 16-23 down to bits
        // 0-7, 0x33 goes up, and 0x22 stays in the middle.
        ASSERT_EQ(p, 0x00332211u);
    }
    EXPECT_GT(drawn, 0);
}

// Damage done to a copy of a good font.
using Bytes = std::vector<uint8_t>;

// Reads n bytes as a big-endian number, the order font files use: the bytes 01 02 give 258. An
// offset outside the vector throws from at() instead of reading past the end.
uint32_t Get(const Bytes& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | b.at(at + size_t(i));
    return v;
}
// Fills the field from its last byte backwards, so n bytes take the low end of v and higher bits
// are dropped: 0x12345 in two bytes is stored as 23 45.
void Put(Bytes& b, size_t at, int n, uint32_t v) {
    for (int i = n - 1; i >= 0; --i, v >>= 8) b.at(at + size_t(i)) = uint8_t(v);
}
// The directory record of a table: its offset field is at the result + 8.
size_t Record(const Bytes& b, const char* tag) {
    // The table count is at offset 4 and the 16-byte records follow the 12-byte header, so record
    // 2 starts at 44. A record holds tag, checksum, offset and length, four bytes apiece.
    for (size_t i = 0, n = Get(b, 4, 2); i < n; ++i)
        if (std::memcmp(&b.at(12 + 16 * i), tag, 4) == 0) return 12 + 16 * i;
    // ADD_FAILURE marks the test failed but does not stop it, so callers go on with 0 as the
    // record.
    ADD_FAILURE() << "no table " << tag;
    return 0;
}
// Follows the record's offset field, which counts from the start of the file and not from the
// directory.
size_t TableAt(const Bytes& b, const char* tag) {
    return Get(b, Record(b, tag) + 8, 4);
}
// Each non-empty glyph's offset in the file.
std::vector<size_t> Glyphs(const Bytes& b) {
    const size_t loca = TableAt(b, "loca"), glyf = TableAt(b, "glyf");
    // A zero in this head field means two-byte locations that store half the offset; otherwise
    // they are four bytes and store it whole.
    const bool shortForm = Get(b, TableAt(b, "head") + 50, 2) == 0;
    const size_t count = Get(b, TableAt(b, "maxp") + 4, 2);
    std::vector<size_t> glyphs;
    for (size_t g = 0; g < count; ++g) {
        auto at = [&](size_t i) { return shortForm ? Get(b, loca + 2 * i, 2) * 2 : Get(b, loca + 4 * i, 4); };
        // Entry g + 1 ends glyph g, so the table has one entry more than there are glyphs. Short
        // entries 10 and 25 describe a glyph from 20 to 50; two equal entries mean a glyph without
        // an outline, which is skipped.
        if (at(g + 1) > at(g)) glyphs.push_back(glyf + at(g));
    }
    return glyphs;
}

// The name becomes part of a test name, so it must be unique and made of letters, digits or
// underscores. The function edits the font in place and may change its length.
struct FontDamage {
    const char* name;
    std::function<void(Bytes&)> damage;
};

// An entry breaks one kind of promise and leaves the other tables as they were. Cutting to 60
// bytes keeps the 12-byte header and exactly three 16-byte records, while the header goes on
// announcing the full number of tables.
const FontDamage kFontDamages[] = {
    {"CutInsideTheDirectory", [](Bytes& b) { b.resize(60); }},
    {"CharacterMapBeyondTheFile", [](Bytes& b) { Put(b, Record(b, "cmap") + 8, 4, 0xFFFFFF00u); }},
    {"GlyphTableLongerThanTheFile", [](Bytes& b) { Put(b, Record(b, "glyf") + 12, 4, 0x7FFFFFFFu); }},
    {"CharacterMapOfAnUnsupportedForm",
     [](Bytes& b) {
         const size_t cmap = TableAt(b, "cmap");
         // The offset in a map record counts from the start of cmap, and the subtable found there
         // begins with its format number. Every subtable is set to format 2, so the loader cannot
         // fall back on another one.
         for (size_t i = 0; i < Get(b, cmap + 2, 2); ++i) Put(b, cmap + Get(b, cmap + 8 + 8 * i, 4), 2, 2);
     }},
    {"SubtableOffsetBeyondTheMap",
     [](Bytes& b) {
         const size_t cmap = TableAt(b, "cmap");
         // Points each subtable almost 16 MiB past the start of the map; the records themselves
         // stay readable.
         for (size_t i = 0; i < Get(b, cmap + 2, 2); ++i) Put(b, cmap + 8 + 8 * i, 4, 0x00FFFFF0u);
     }},
    {"NoLongMetrics", [](Bytes& b) { Put(b, TableAt(b, "hhea") + 34, 2, 0); }},
    {"MoreGlyphsThanLocations", [](Bytes& b) { Put(b, TableAt(b, "maxp") + 4, 2, 0xFFFF); }},
    {"LocationsGoBackwards",
     [](Bytes& b) {
         const size_t loca = TableAt(b, "loca");
         const int entry = Get(b, TableAt(b, "head") + 50, 2) == 0 ? 2 : 4;
         // Entries 30 to 39 all get 0xFFFF, which in the short form means byte 131,070. Entry 40
         // keeps its own value, so the list steps down there when that value is lower.
         for (size_t g = 30; g < 40; ++g) Put(b, loca + entry * g, entry, 0xFFFF);
     }},
    {"ContourCountsPastTheGlyphs",
     [](Bytes& b) {
         // 0x7FFF is the largest contour count that is still positive as a signed number; a
         // negative one would make the glyph a composite.
         for (size_t g : Glyphs(b)) Put(b, g, 2, 0x7FFF);
     }},
    {"InstructionsPastTheGlyphs",
     [](Bytes& b) {
         // A positive count marks a simple glyph. Its header takes 10 bytes and each contour's end
         // point two more, so with 2 contours the instruction length sits at g + 14.
         for (size_t g : Glyphs(b))
             if (int16_t(Get(b, g, 2)) > 0) Put(b, g + 10 + 2 * Get(b, g, 2), 2, 0xFFFF);
     }},
    {"ContourEndsPastThePoints",
     [](Bytes& b) {
         // Says that the first contour ends at point 65,520.
         for (size_t g : Glyphs(b))
             if (int16_t(Get(b, g, 2)) > 0) Put(b, g + 10, 2, 0xFFF0);
     }},
    {"GlyphsMadeOfThemselves",
     [](Bytes& b) {
         // The list is taken before the loop, because the edits below overwrite glyph headers but
         // leave the locations alone.
         const std::vector<size_t> glyphs = Glyphs(b);
         const size_t loca = TableAt(b, "loca"), glyf = TableAt(b, "glyf");
         const bool shortForm = Get(b, TableAt(b, "head") + 50, 2) == 0;
         for (size_t g = 0; g + 1 < Get(b, TableAt(b, "maxp") + 4, 2); ++g) {
             const size_t at = glyf + (shortForm ? Get(b, loca + 2 * g, 2) * 2 : Get(b, loca + 4 * g, 4));
             // An empty glyph shares its offset with the next glyph that has an outline, so it
             // passes this test too. What it writes is replaced when the loop reaches that next
             // glyph, whose own number then stays.
             if (std::find(glyphs.begin(), glyphs.end(), at) == glyphs.end()) continue;
             Put(b, at, 2, 0xFFFF);            // a composite
             Put(b, at + 10, 2, 0x0002);       // placed by offsets, the last component
             Put(b, at + 12, 2, uint32_t(g));  // of itself
             // Without the flag for word arguments the two offsets are one byte each, so this
             // clears both.
             Put(b, at + 14, 2, 0);
         }
     }},
};

// A pack entry of half a megabyte that declares 512 MiB: the font is refused
// by that size, before any of it is inflated.
TEST(PackFontTest, ALargerFontThanAnyIsRefusedBeforeItIsInflated) {
    writers::ZipEntry entry;
    entry.name = "fonts/Huge.ttf";
    entry.method = 8;
    entry.uncompressedSize = 512u << 20;
    // The stream is real deflate data for 64 KiB, then padded with zeros to 520,224 bytes. Deflate
    // expands at most about 1032 times, so the entry is long enough for the declared 512 MiB to be
    // possible, and the ratio alone cannot give it away.
    entry.data = writers::DeflateRaw(std::vector<uint8_t>(1 << 16));
    entry.data.resize(entry.uncompressedSize / 1032 + 1);
    writers::ZipWriter zip;
    zip.AddRaw(entry);
    ASSERT_TRUE(DataPack::OpenBytes(zip.Build().bytes));
    testsupport::ReporterCapture reports;
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    EXPECT_TRUE(ExtractPackFont("fonts/Huge.ttf").empty());
    getrusage(RUSAGE_SELF, &after);
    EXPECT_EQ(reports.Shown(),
              std::vector<std::string>{
                  "Font \"fonts/Huge.ttf\" is damaged (larger than any font); it is not used."});
    // ru_maxrss is a peak that does not fall again, so memory taken and freed inside the call
    // would still show. The limit is 128 MiB, a quarter of the declared size.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 128 << 10);  // kilobytes
    DataPack::OpenBytes({});
}

// Deriving from FontsTest brings its pack set-up along; the parameter is one entry of
// kFontDamages.
class DamagedFontTest : public FontsTest, public ::testing::WithParamInterface<FontDamage> {};

// Whatever a damaged font holds, it is either refused under its name or every
// character can be measured and drawn without reading outside it.
void ExpectRefusedOrSafe(Bytes bytes) {
    testsupport::ReporterCapture reports;
    FontFile* font = LoadFontBytes(std::move(bytes), "fonts/Damaged.ttf");
    // Releases the font on every way out, including the early return and a failed ASSERT.
    struct Release {
        FontFile* font;
        ~Release() { ReleaseFontBytes(font); }
    } release{font};
    if (!IsFontLoaded(font)) {
        ASSERT_EQ(reports.Shown().size(), 1u);
        EXPECT_NE(reports.Last().find("\"fonts/Damaged.ttf\" is damaged"), std::string::npos)
            << reports.Last();
        return;
    }
    EXPECT_TRUE(reports.Shown().empty());
    // Codes 1 to 255; a 0 would end the C string.
    std::string all;
    for (int c = 1; c < 256; ++c) all += char(c);
    for (int mode : {0, 1}) {
        GlyphCache* cache = GetGlyphCache(font, 16, mode);
        ASSERT_NE(cache, nullptr);
        MeasureText(cache, all.c_str());
        std::vector<uint8_t> pixels(64 * 32);
        // Four characters at a time from the left edge, as one long string would run out of the
        // 64-pixel buffer and be clipped. The last piece starts at 252 and holds the remaining
        // three.
        for (size_t i = 0; i + 1 < all.size(); i += 4)
            DrawText8(cache, pixels.data(), 64, 64, 32, 0, 4, all.substr(i, 4).c_str(), 1);
    }
}

// Stricter than ExpectRefusedOrSafe: these damages must be refused, with one message that names
// the font.
TEST_P(DamagedFontTest, IsRefusedByName) {
    Bytes bytes = writers::ReadFileBytes(std::string(YRRA_SOURCE_DIR) + "/pack/fonts/PixelOperator.ttf");
    GetParam().damage(bytes);
    testsupport::ReporterCapture reports;
    EXPECT_FALSE(IsFontLoaded(LoadFontBytes(bytes, "fonts/Damaged.ttf")));
    ASSERT_EQ(reports.Shown().size(), 1u);
    EXPECT_NE(reports.Last().find("\"fonts/Damaged.ttf\" is damaged"), std::string::npos) << reports.Last();
}

// The suffix is the damage's name, as in Fonts/DamagedFontTest.IsRefusedByName/NoLongMetrics.
INSTANTIATE_TEST_SUITE_P(Fonts, DamagedFontTest, ::testing::ValuesIn(kFontDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// The rasteriser gathers a composite glyph by copying every point gathered so
// far for each component: 1,024 copies of a glyph of 1,022 points took 23 s a
// character. A glyph whose drawing costs more than its points are worth is
// refused, and so is a font whose characters together do; one of a few
// copies draws every character.
TEST_F(FontsTest, CompositeGlyphsCostTheirPointsNotTheirComponentsSquared) {
    // Copying the points gathered before each component adds up to points * n(n - 1) / 2: about
    // 535 million for 1,024 copies, 797,160 for 40 and 1,022 for two. The first is too much for a
    // single glyph, the second for the font's characters together.
    const struct {
        int copies;
        int points;
        const char* refusal;  // null: the font is used
    } cases[] = {
        {1024, 1022, "a composite glyph's components take too long to draw"},
        {40, 1022, "its characters' outlines take too long to draw"},
        {2, 1022, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.copies) + " copies of " + std::to_string(c.points) + " points");
        testsupport::ReporterCapture reports;
        FontFile* font = LoadFontBytes(writers::MakeCompositeFont(c.copies, c.points), "fonts/Composite.ttf");
        struct Release {
            FontFile* font;
            ~Release() { ReleaseFontBytes(font); }
        } release{font};
        if (c.refusal) {
            EXPECT_FALSE(IsFontLoaded(font));
            EXPECT_EQ(reports.Shown(),
                      std::vector<std::string>{std::string("Font \"fonts/Composite.ttf\" is damaged (") +
                                               c.refusal + "); it is not used."});
            continue;
        }
        ASSERT_TRUE(IsFontLoaded(font));
        EXPECT_TRUE(reports.Shown().empty());
        GlyphCache* cache = GetGlyphCache(font, 16, 1);
        ASSERT_NE(cache, nullptr);
        std::vector<uint8_t> pixels(64 * 32);
        DrawText8(cache, pixels.data(), 64, 64, 32, 0, 4, "AB", 1);
        EXPECT_NE(std::count(pixels.begin(), pixels.end(), 1), 0);
    }
}

// A glyph's drawing is bounded by the size it is drawn at, before the
// rasteriser starts: curves whose control points lie far out (1,024 pieces a
// curve, 1.5 s a character) and a box of 64,000 units (a megabyte of bitmap a
// character, 259 MB for the font) draw nothing, and cost no more than a glyph.
TEST_F(FontsTest, AGlyphTakesTheWorkOfItsSizeInPixels) {
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } fonts[] = {{"far curves", writers::MakeFarCurveFont(64)}, {"huge box", writers::MakeHugeBoxFont()}};
    for (const auto& f : fonts) {
        SCOPED_TRACE(f.name);
        FontFile* font = LoadFontBytes(f.bytes, "fonts/Hostile.ttf");
        struct Release {
            FontFile* font;
            ~Release() { ReleaseFontBytes(font); }
        } release{font};
        // Unlike the costly composites, these fonts load; the limit applies when a glyph is drawn.
        ASSERT_TRUE(IsFontLoaded(font));
        for (int mode : {0, 1}) {
            GlyphCache* cache = GetGlyphCache(font, 16, mode);
            ASSERT_NE(cache, nullptr);
            std::vector<uint8_t> pixels(64 * 32);
            std::string all;
            for (int c = 1; c < 256; ++c) all += char(c);
            DrawText8(cache, pixels.data(), 64, 64, 32, 0, 4, all.c_str(), 1);
            size_t bitmaps = 0;
            for (const Glyph& glyph : cache->glyphs) bitmaps += glyph.bits.size();
            // Allows a square of 4 * 16 + 16 = 80 pixels per character, 6,400 bytes, or 1,632,000
            // for the 255 characters drawn.
            EXPECT_LE(bitmaps, 255u * (4 * 16 + 16) * (4 * 16 + 16)) << "mode " << mode;
            EXPECT_EQ(cache->glyphs['A'].width, 0) << "mode " << mode;
        }
    }
}

// The bounds leave the pack's own fonts as they were: at every size the
// program uses and more, each character with a box is drawn whole.
TEST_F(FontsTest, ThePacksFontsDrawEveryCharacterTheyHave) {
    for (GlyphCache* (*get)(int) : {GetPixelFont, GetSystemFont}) {
        for (int size : {6, 8, 10, 12, 14, 16, 19, 20, 23, 24, 32, 48, 64}) {
            GlyphCache* cache = get(size);
            ASSERT_NE(cache, nullptr);
            for (int c = 1; c < 256; ++c) {
                const Glyph& glyph = GetGlyph(*cache, uint8_t(c));
                int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                GlyphOutlineBox(*cache, uint8_t(c), &x0, &y0, &x1, &y1);
                // A character without an outline, such as a space, has an empty box and is passed
                // over. Otherwise the bitmap has one byte for each pixel of the box, so 7 by 9
                // needs 63; a glyph refused by the bounds would come up short.
                if (x1 > x0 && y1 > y0) {
                    EXPECT_EQ(glyph.bits.size(), size_t(x1 - x0) * size_t(y1 - y0))
                        << "size " << size << ", " << c;
                }
            }
        }
    }
}

// The pack's fonts with 200 bytes flipped after the file header, as a damaged
// data pack gives them.
TEST_F(FontsTest, FlippedBytesNeverReadOutsideTheFont) {
    for (const char* name : {"PixelOperator.ttf", "DejaVuSans.ttf"}) {
        const Bytes good = writers::ReadFileBytes(std::string(YRRA_SOURCE_DIR) + "/pack/fonts/" + name);
        {
            // The capture ends with this block, before ExpectRefusedOrSafe makes its own. The
            // undamaged font must load silently, or the rounds would prove nothing.
            testsupport::ReporterCapture reports;
            EXPECT_TRUE(IsFontLoaded(LoadFontBytes(good, name)));
            EXPECT_TRUE(reports.Shown().empty());
        }
        // A fixed seed repeats the same damage in every run, and carrying it on from round to
        // round makes the rounds differ.
        uint32_t seed = 12345;
        for (int round = 0; round < 24; ++round) {
            Bytes bytes = good;
            for (int i = 0; i < 200; ++i) {
                seed = seed * 1664525u + 1013904223u;
                // The position skips the 12-byte header and comes from the higher bits, since the
                // low bits of such a generator repeat quickly. The mask is 1 to 128, never 0, so
                // each step changes its byte: the first seed, 87,628,868, gives 1 + 68 = 69.
                bytes[12 + (seed >> 8) % (bytes.size() - 12)] ^= uint8_t(1 + (seed & 0x7F));
            }
            SCOPED_TRACE(std::string(name) + " round " + std::to_string(round));
            ExpectRefusedOrSafe(std::move(bytes));
        }
    }
}

}  // namespace
