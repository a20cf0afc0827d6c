/*
 * Covers the palette from its definition file to the colours presented. The definition is a text,
 * Custom.pal, that names a GIF for the 256 colours and lists the ranges and groups from which
 * ramps are worked out; the tests write both files, construct a CGPalette and read back its
 * entries or the message it ended with. Tests that need no files construct it with NoDefinition
 * and use built-in ranges. The presented colours and the lighting flag are globals, so tests that
 * depend on them set them first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/core/AppContext.h"
#include "app/core/PathString.h"
#include "render/Palette.h"
#include "tests/render/RenderFixture.h"
#include "tools/writers/PaletteWriter.h"

namespace {

// Adds to the rendering fixture the files a palette is read from and a way to catch the message of
// a palette that refuses them.
class PaletteTest : public RenderTest {
protected:
    // Gives each index a colour that identifies it: entry 200 is red 200, green 255 - 200 = 55 and
    // blue 600 & 255 = 88. Red is in the high byte here, unlike the colours given to NearestIndex.
    // More than 256 colours would spill from one channel into the next.
    std::vector<uint32_t> Colours(size_t n) {
        std::vector<uint32_t> c(n);
        for (size_t i = 0; i < n; ++i)
            c[i] = uint32_t(i) << 16 | uint32_t(255 - i) << 8 | uint32_t(i * 3 & 255);
        return c;
    }
    // The picture is stored as pal.gif whatever name the text gives, so a definition naming
    // another file finds no picture there.
    void WriteDefinition(const std::string& text, const std::vector<uint8_t>& gif) {
        writers::WriteFileText(dataDir / "Custom.pal", text);
        writers::WriteFileBytes(dataDir / "pal.gif", gif.data(), gif.size());
    }
    // Returns the last message shown if constructing the palette ends the program, which arrives
    // here as a ProcessEnded exception, and an empty string if it succeeds. A question mark means
    // it ended without a message. Callers clear the shown messages first, or an older one could be
    // returned.
    std::string Fatal() {
        try {
            CGPalette palette;
        } catch (const ProcessEnded&) {
            return Shown().empty() ? "?" : Shown().back();
        }
        return "";
    }
};

TEST_F(PaletteTest, DefinitionGivesTheColoursAndTheRangeTable) {
    // The pairs are in file order: shaded range, small-ramp range, large-ramp range, ramp lengths,
    // then groups 1 to 6 at indices 4 to 9.
    auto pairs = writers::DefaultPaletteRanges();
    pairs[4] = {40, 48};  // group 1
    pairs[3] = {3, 11};   // ramp lengths
    WriteDefinition(writers::WriteCustomPal("pal.gif", 771, 9, pairs), writers::WriteGif(Colours(256), 8));
    CGPalette palette;
    EXPECT_EQ(palette.ImageName(), "pal.gif");
    EXPECT_EQ(palette.SecondVersion(), 9);
    EXPECT_EQ(palette.BaseEntries()[200].r, 200);
    EXPECT_EQ(palette.BaseEntries()[200].g, 55);
    EXPECT_EQ(palette.BaseEntries()[200].flags, kPaletteLoaded);
    // Ramp lengths are stored as steps, one less than the entries: 11 makes ramps of 12 and 3
    // makes ramps of 4. Code 1 is the whole of group 1, codes from 2 its single ramps, so code 3
    // is the second one.
    EXPECT_EQ(palette.GetRampRange(1).first, 40);
    EXPECT_EQ(palette.GetRampRange(3).first, 52);  // 40 + 12
    EXPECT_EQ(palette.GetRampRange(3).count, 12);
    EXPECT_EQ(palette.GetRampRange(8).count, 4);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(PaletteTest, DamagedDefinitionsEndTheProgramWithTheirMessage) {
    const auto good = writers::DefaultPaletteRanges();
    const std::string pal = writers::WriteCustomPal("pal.gif", 771, 0, good);
    const auto gif256 = writers::WriteGif(Colours(256), 8);
    auto cutTable = gif256;
    // A GIF's colour table starts after 13 bytes of header. This leaves 100 of the table's 768
    // bytes, so the header promises more colours than the file holds.
    cutTable.resize(13 + 100);
    // file: the file the message names, when it names one.
    struct Case {
        const char* what;
        std::string text;
        std::vector<uint8_t> gif;
        const char* message;
        const char* file;
    } cases[] = {
        {"version 770", writers::WriteCustomPal("pal.gif", 770, 0, good), gif256,
         "Palette definition file contains wrong version 302.\nExpecting 303.", nullptr},
        {"128 colours", pal, writers::WriteGif(Colours(128), 7), "Palette definition file corrupt.",
         "pal.gif"},
        {"no colour table", pal, writers::WriteGif({}, 0), "Palette definition file not found or corrupt.",
         "pal.gif"},
        {"table cut off", pal, cutTable, "Palette definition file corrupt.", "pal.gif"},
        {"header cut off", pal, {'G', 'I', 'F'}, "Palette definition file corrupt.", "pal.gif"},
        {"missing pair", pal.substr(0, pal.rfind("200 8")), gif256,
         "Palette definition file not found or corrupt.", "Custom.pal"},
        {"empty file", "", gif256, "Palette definition file not found or corrupt.", "Custom.pal"},
        {"image missing", writers::WriteCustomPal("none.gif", 771, 0, good), gif256,
         "Palette definition file not found or corrupt.", "none.gif"},
    };
    for (const auto& c : cases) {
        Shown().clear();
        WriteDefinition(c.text, c.gif);
        // Messages about a file end with its full path in forward slashes; the wrong version case
        // names none and must match without an addition. The version is shown in hexadecimal, 770
        // as 302 and 771 as 303.
        const std::string where =
            c.file ? " (in \"" + ToForwardSlashPath(MakeDataPath(g_AppContext.dataFolder, c.file).c_str()) +
                         "\")"
                   : "";
        EXPECT_EQ(Fatal(), c.message + where) << c.what;
    }
}

// Every pair is checked against the 256 colours before anything adds to it;
// a pair outside them is named with its line, then the definition is corrupt.
TEST_F(PaletteTest, PairsOutsideThePaletteAreRefusedWithTheirLine) {
    const auto gif = writers::WriteGif(Colours(256), 8);
    const std::string file = ToForwardSlashPath(MakeDataPath(g_AppContext.dataFolder, "Custom.pal").c_str());
    // pair: index of the pair in file order; message: "" when it is taken.
    struct Case {
        // The limits are tried from both sides: 200 + 56 = 256 is taken and 200 + 57 is not; an
        // empty group may begin at 256 but not at 257. The counts of 2147483647 would overflow an
        // int if first and count were added before being checked. Group 1 ends at 32 + 64 = 96, so
        // group 2 may begin at 96 or leave a gap by beginning at 100, but not at 90.
        size_t pair;
        std::pair<int, int> value;
        const char* message;
    } cases[] = {
        {6,
         {128, 2147483647},
         "The palette definition's group 3, first 128 and count 2147483647, does not lie within the 256 "
         "colours."},
        {6,
         {-2147483647, 32},
         "The palette definition's group 3, first -2147483647 and count 32, does not lie within the 256 "
         "colours."},
        {9,
         {200, 57},
         "The palette definition's group 6, first 200 and count 57, does not lie within the 256 colours."},
        {9,
         {257, 0},
         "The palette definition's group 6, first 257 and count 0, does not lie within the 256 colours."},
        {5,
         {90, 32},
         "The palette definition's group 2 begins at 90, before the end of group 1 (first 32, count 64)."},
        {0,
         {239, 32},
         "The palette definition's shaded range 239 32 is not a run of indices from 0 to 255, first to "
         "last."},
        {2,
         {32, 256},
         "The palette definition's large-ramp range 32 256 is not a run of indices from 0 to 255, first to "
         "last."},
        {1,
         {-1, 239},
         "The palette definition's small-ramp range -1 239 is not a run of indices from 0 to 255, first to "
         "last."},
        {3,
         {7, 2147483647},
         "The palette definition's ramp lengths 7 2147483647 are not steps from 0 to 255."},
        {3, {-1, 15}, "The palette definition's ramp lengths -1 15 are not steps from 0 to 255."},
        // Up to the palette's end, and groups that touch or leave a gap, are taken.
        {9, {200, 56}, ""},
        {9, {256, 0}, ""},
        {5, {96, 0}, ""},
        {5, {100, 28}, ""},
        {0, {0, 255}, ""},
        {3, {255, 0}, ""},
    };
    for (const auto& c : cases) {
        Shown().clear();
        auto pairs = writers::DefaultPaletteRanges();
        // One pair is replaced in a fresh copy of good ones, so the message can only come from
        // that pair.
        pairs[c.pair] = c.value;
        WriteDefinition(writers::WriteCustomPal("pal.gif", 771, 0, pairs), gif);
        const std::string line = std::to_string(3 + c.pair);
        if (*c.message) {
            EXPECT_EQ(Fatal(), "Palette definition file not found or corrupt. (in \"" + file + "\")") << line;
            // Two messages are expected in order, first the one that explains the pair and its
            // line, then the general one that ends the program.
            ASSERT_EQ(Shown().size(), 2u) << line;
            EXPECT_EQ(Shown()[0], c.message + (" (in \"" + file + "\", line " + line + ")"));
        } else {
            EXPECT_EQ(Fatal(), "") << line;
        }
    }
}

// The image name comes from a data file: it may not lead out of the data folder.
TEST_F(PaletteTest, ImageOutsideTheDataFolderIsNotRead) {
    const auto gif = writers::WriteGif(Colours(256), 8);
    // A good picture is placed outside the data folder, so the refusal is not explained by a
    // damaged file. Both kinds of slash are tried, and the message names the definition, not the
    // picture.
    writers::WriteFileBytes(tmp.Path() / "outside.gif", gif.data(), gif.size());
    for (const char* name : {"..\\outside.gif", "../outside.gif"}) {
        Shown().clear();
        WriteDefinition(writers::WriteCustomPal(name, 771, 0, writers::DefaultPaletteRanges()), gif);
        // The definition names an image it may not read.
        EXPECT_EQ(Fatal(),
                  "Palette definition file not found or corrupt. (in \"" +
                      ToForwardSlashPath(MakeDataPath(g_AppContext.dataFolder, "Custom.pal").c_str()) + "\")")
            << name;
    }
    writers::WriteFileText(tmp.Path() / "outside.wbp", writers::WriteWbp(771, {{20, 1, 1, 1}}));
    CGPalette palette(CGPalette::NoDefinition{});
    EXPECT_EQ(palette.LoadPaletteEntries("..\\outside", false), 0);
    EXPECT_EQ(palette.WorkingEntries()[20].r, 0);
}

TEST_F(PaletteTest, ShadeIndexFollowsTheRamps) {
    CGPalette palette(CGPalette::NoDefinition{});
    // Mode 0 returns the base, mode 1 the top of its ramp, mode 2 a step chosen by the intensity,
    // and mode 3 gives 0. For base 48, with 16 entries, 0.5 * 15 = 7.5 is cut to 7 and gives 55;
    // in the lighting pass half of that, 3.75, gives 51. Base 136 has 8 entries: 0.5 * 7 = 3.5
    // gives 139. The result wraps at 256, so 250 + 7 becomes 1.
    struct Case {
        int mode;
        float intensity;
        int base;
        bool lightingPass;
        int expected;
    } cases[] = {
        {2, 0.5f, 48, false, 55}, {2, 0.5f, 48, true, 51},    {0, 0.7f, 48, false, 48},
        {1, 0.2f, 48, false, 63}, {2, 0.5f, 136, false, 139}, {2, 0.5f, 136, true, 137},
        {1, 1.0f, 250, false, 1}, {2, 0.99f, 32, false, 46},  {3, 0.5f, 48, false, 0},
    };
    for (const auto& c : cases) {
        g_DromeLightingPass = c.lightingPass;
        EXPECT_EQ(palette.ShadeIndex(c.mode, c.intensity, c.base), c.expected)
            << c.mode << " " << c.intensity << " " << c.base << " " << c.lightingPass;
    }
    // Far outside the ramp: some index, never undefined behaviour.
    (void)palette.ShadeIndex(2, 1e30f, 48);
    // The flag is global and would otherwise stay as the last case left it, changing the shades
    // later tests get.
    g_DromeLightingPass = false;
}

TEST_F(PaletteTest, RampCodesRampBasesAndTopColours) {
    CGPalette palette(CGPalette::NoDefinition{});
    // The codes run through the groups: one for a whole group, then one for each of its ramps.
    // Code 6 is all of 96 to 127 and code 10 its fourth ramp of eight, 96 + 3 * 8 = 120. Codes 21
    // to 23 are single ranges, and a code outside 1 to 23 gives an empty range.
    const std::pair<int, RampRange> codes[] = {
        {0, {0, 0}},    {1, {32, 64}},   {2, {32, 16}},  {5, {80, 16}},   {6, {96, 32}},   {7, {96, 8}},
        {10, {120, 8}}, {11, {128, 32}}, {12, {128, 8}}, {15, {152, 8}},  {16, {160, 32}}, {17, {160, 8}},
        {20, {184, 8}}, {21, {192, 8}},  {22, {200, 8}}, {23, {208, 16}}, {24, {0, 0}},    {-1, {0, 0}},
    };
    for (const auto& [code, range] : codes) {
        EXPECT_EQ(palette.GetRampRange(code).first, range.first) << code;
        EXPECT_EQ(palette.GetRampRange(code).count, range.count) << code;
    }
    // An index outside the shaded range, such as 5, 240 or 255, counts as its own base. Inside it
    // only the first entry of a ramp does: 40 is in the middle of the 16 entries from 32, and 132
    // in the middle of the 8 from 128.
    const std::pair<int, bool> bases[] = {{5, true},    {32, true},  {40, false},  {48, true},  {128, true},
                                          {132, false}, {136, true}, {239, false}, {240, true}, {255, true}};
    for (const auto& [index, base] : bases) EXPECT_EQ(palette.IsRampBase(index), base) << index;

    PaletteEntry entries[256];
    // Red equals the index, so the colour returned tells which entry it came from: 63 is the last
    // of the ramp from 48, and 10, which has no ramp, gives itself.
    for (int i = 0; i < 256; ++i) entries[i] = {uint8_t(i), 0, 0, kPaletteNormal};
    palette.SetEntries(0, 256, entries);
    EXPECT_EQ(palette.GetRampTopColour(10).r, 10);
    EXPECT_EQ(palette.GetRampTopColour(48).r, 63);
    EXPECT_EQ(palette.GetRampTopColour(136).r, 143);
}

TEST_F(PaletteTest, NearestIndexTakesTheFirstOfEquals) {
    CGPalette palette(CGPalette::NoDefinition{});
    PaletteEntry entries[256];
    for (auto& e : entries) e = {200, 200, 200, kPaletteNormal};
    entries[7] = {10, 20, 30, kPaletteNormal};
    entries[9] = {10, 20, 30, kPaletteNormal};
    // Close but two off in red, and earlier in the table, so a search that stopped at a near match
    // would give 3.
    entries[3] = {12, 20, 30, kPaletteNormal};
    palette.SetEntries(0, 256, entries);
    const uint32_t colour = 30u << 16 | 20u << 8 | 10u;  // red in the low byte
    EXPECT_EQ(palette.NearestIndex(colour, -1), 7);
    // The second argument is an index to leave out, and -1 leaves out none. Without entry 7 its
    // duplicate at 9 is the nearest.
    EXPECT_EQ(palette.NearestIndex(colour, 7), 9);
    EXPECT_EQ(palette.NearestIndex(0x00C8C8C8, -1), 0);
}

TEST_F(PaletteTest, AnimatedEntriesChangeOnlyWhereFlaggedAndPushTheRange) {
    CGPalette palette(CGPalette::NoDefinition{});
    PaletteEntry start[4] = {{1, 1, 1, kPaletteNormal},
                             {2, 2, 2, kPaletteAnimated},
                             {3, 3, 3, kPaletteNormal},
                             {4, 4, 4, kPaletteAnimated}};
    palette.SetEntries(100, 4, start);
    // Blanked so that the checks below can tell whether the push covers the whole range or only
    // the entries that changed.
    PresentedPalette[100] = PresentedPalette[102] = {};
    PaletteEntry fade[4] = {{9, 8, 7, 0}, {9, 8, 7, 0}, {9, 8, 7, 0}, {9, 8, 7, 0}};
    EXPECT_TRUE(palette.SetAnimatedEntries(100, 4, fade));
    const PaletteEntry* w = palette.WorkingEntries();
    EXPECT_EQ(w[100].r, 1);
    EXPECT_EQ(w[101].r, 9);
    // The new entries have flags of 0, but only their colour is taken. Were the flag copied too,
    // the entry would no longer count as animated and the next change would pass it by.
    EXPECT_EQ(w[101].flags, kPaletteAnimated);
    EXPECT_EQ(w[102].r, 3);
    EXPECT_EQ(w[103].b, 7);
    EXPECT_EQ(PresentedPalette[100].r, 1);  // pushed although unchanged
    EXPECT_EQ(PresentedPalette[103].b, 7);
    EXPECT_EQ(PresentedPalette[103].r, 9);
}

TEST_F(PaletteTest, ActivateMarksEntriesNormalAndPushesAll) {
    WriteDefinition(writers::WriteCustomPal("pal.gif", 771, 0, writers::DefaultPaletteRanges()),
                    writers::WriteGif(Colours(256), 8));
    CGPalette palette;
    // Until this call the entries carry the loaded flag; activating changes it in the working and
    // the base entries alike, and presents the colours. The last one has blue 765 & 255 = 253.
    palette.Activate(3);
    EXPECT_EQ(palette.WorkingEntries()[5].flags, kPaletteNormal);
    EXPECT_EQ(palette.BaseEntries()[5].flags, kPaletteNormal);
    EXPECT_EQ(PresentedPalette[255].r, 255);
    EXPECT_EQ(PresentedPalette[255].g, 0);
    EXPECT_EQ(PresentedPalette[255].b, (255 * 3) & 255);
}

TEST_F(PaletteTest, ModelPaletteFiles) {
    CGPalette palette(CGPalette::NoDefinition{});
    writers::WriteFileText(dataDir / "Models" / "skater.wbp",
                           writers::WriteWbp(770, {{140, 1, 2, 3}, {160, 4, 5, 6}, {256 + 7, 7, 8, 9}}));
    // With the second argument true the entry for 140 lands 32 higher, at 172, while 160 stays
    // where it is. With false, further down, 140 is used as written.
    EXPECT_EQ(palette.LoadPaletteEntries("skater", true), 3);
    const PaletteEntry* w = palette.WorkingEntries();
    EXPECT_EQ(w[172].r, 1);
    EXPECT_EQ(w[140].r, 0);
    EXPECT_EQ(w[160].g, 5);
    EXPECT_EQ(w[7].b, 9);
    EXPECT_EQ(w[7].flags, kPaletteNormal);
    EXPECT_EQ(palette.LoadPaletteEntries("skater", false), 3);
    EXPECT_EQ(palette.WorkingEntries()[140].r, 1);

    writers::WriteFileText(dataDir / "Models" / "old.wbp", writers::WriteWbp(5, {{20, 1, 1, 1}}));
    // The return value does not tell that the colours were applied: for a version it does not know
    // the call still returns 1, shows a message and leaves entry 20 at 0.
    EXPECT_EQ(palette.LoadPaletteEntries("old", false), 1);
    EXPECT_EQ(palette.WorkingEntries()[20].r, 0);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_NE(Shown()[0].find("contains wrong version   5.\nExpecting 303. Changes will be ignored."),
              std::string::npos);

    // The header promises four entries, but the second line lacks its last value and the rest are
    // absent. The call returns 0, yet entry 30, read before the fault, keeps its new colour;
    // nothing is rolled back.
    writers::WriteFileText(dataDir / "Models" / "short.wbp", "771 4\r\n30 1 2 3\r\n31 4 5");
    EXPECT_EQ(palette.LoadPaletteEntries("short", false), 0);
    EXPECT_EQ(palette.WorkingEntries()[30].g, 2);
    EXPECT_EQ(palette.LoadPaletteEntries("missing", false), 0);
    EXPECT_NE(Shown().back().find("CGPalette::LoadPaletteEntries could not open "), std::string::npos);
}

TEST(ColourRampTest, GrowsGeometricallyToTheColour) {
    PaletteEntry ramp[4];
    BuildColourRamp(ramp, 4, 0x7F0040C8u, 0.1);  // r 200, g 64, b 0, fourth byte 0x7F
    // The scale grows from 0.1 to 1 in three equal factors, each the cube root of 10, about 2.154.
    // Red therefore runs 20, 43, 92 and then about 200, cut to whole numbers.
    const double f = std::pow(10.0, 1.0 / 3);
    double scale = 0.1;
    for (int i = 0; i < 4; ++i) {
        if (i) scale *= f;
        EXPECT_EQ(ramp[i].r, static_cast<int>(200 * scale)) << i;
        EXPECT_EQ(ramp[i].g, static_cast<int>(64 * scale)) << i;
        EXPECT_EQ(ramp[i].b, 0);
        EXPECT_EQ(ramp[i].flags, 0x7F);
    }
    EXPECT_EQ(ramp[0].r, 20);
    // Repeated multiplication can end just below 1, and cutting the fraction then gives 199
    // instead of 200.
    EXPECT_GE(ramp[3].r, 199);
}

}  // namespace
