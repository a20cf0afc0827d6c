/*
 * Checks the fades that animate a range of palette entries: one moves the green of a ramp step by
 * step, the other switches between two sets of colours by the clock. A fade claims its range when
 * constructed, by flagging the entries as animated, builds its colours in Start, changes the
 * working entries in Update and gives the range back when destroyed. The fades find the palette
 * through the global singleton table and the time through the fixed clock, so the fixture sets up
 * both and undoes them afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/core/GameClock.h"
#include "app/core/GameSingletons.h"
#include "render/Palette.h"
#include "render/PaletteFade.h"

namespace {

// A palette of the singleton table whose every entry is normal, with the
// green of entry i at its ramp step times 25, so that each 8-entry ramp
// tops out at 200.
class PaletteFades : public ::testing::Test {
protected:
    // The palette is handed to the singleton table, which destroys it in TearDown; the member is
    // only a plain pointer to it. The clock stands at 0 until a test moves it, so timed fades do
    // not depend on how fast the test runs.
    void SetUp() override {
        palette = new CGPalette(CGPalette::NoDefinition{});
        g_GameSingletons[GameSingletons::Palette].Reset(palette);
        std::vector<PaletteEntry> entries(256);
        for (int i = 0; i < 256; ++i)
            entries[size_t(i)] = {uint8_t(i), uint8_t(25 * (i % 8 + 1)), 7, kPaletteNormal};
        palette->SetEntries(0, 256, entries.data());
        g_FixedClockEnabled = true;
        g_FixedClockMs = 0;
    }
    void TearDown() override {
        g_GameSingletons[GameSingletons::Palette].Destroy();
        g_FixedClockEnabled = false;
    }
    std::vector<uint8_t> Greens(int first, int count) const {
        std::vector<uint8_t> g;
        for (int i = first; i < first + count; ++i) g.push_back(palette->WorkingEntries()[i].g);
        return g;
    }
    uint8_t TopGreen(int first, int count) const { return palette->WorkingEntries()[first + count - 1].g; }

    CGPalette* palette = nullptr;
};

TEST_F(PaletteFades, ASecondFadeOverTheRangeStaysInactiveAndTheFirstGivesItBack) {
    const RampRange ramp = palette->GetRampRange(12);  // (128, 8)
    const std::vector<uint8_t> own = Greens(128, 8);
    auto first = std::make_unique<PaletteScalarFade>(ramp);
    EXPECT_TRUE(first->active);
    EXPECT_EQ(palette->BaseEntries()[130].flags, kPaletteAnimated);
    EXPECT_EQ(palette->WorkingEntries()[135].flags, kPaletteAnimated);
    {
        // The entries are already flagged as animated, so this fade gets no claim, and its Start
        // and Update return 0. Its end, at the close of the block, must not release what the first
        // fade holds.
        VisualEffectFade second(ramp);
        EXPECT_FALSE(second.active);
        EXPECT_EQ(second.Start(0x00FF00), 0);
        EXPECT_EQ(second.Update(), 0);
    }
    EXPECT_EQ(first->Start(0x00C8FF), 1);
    first->Update();
    EXPECT_NE(Greens(128, 8), own);
    // Destroying the fade restores colours and flags in the base and working entries and also
    // pushes the colours out: entry 131 is step 3 of its ramp, so green 25 * 4 = 100 is presented
    // again.
    first.reset();
    EXPECT_EQ(Greens(128, 8), own);
    for (int i = 128; i < 136; ++i) {
        EXPECT_EQ(palette->BaseEntries()[i].flags, kPaletteNormal);
        EXPECT_EQ(palette->WorkingEntries()[i].flags, kPaletteNormal);
        EXPECT_EQ(palette->BaseEntries()[i].g, own[size_t(i - 128)]);
    }
    EXPECT_EQ(PresentedPalette[131].g, own[3]);
}

// Largest green 200 at 18 ticks a second: step 22, down in 10 updates, then up.
TEST_F(PaletteFades, TheScalarFadeSwingsAnEightEntryRampDownAndBack) {
    PaletteScalarFade fade(palette->GetRampRange(13));  // (136, 8)
    EXPECT_EQ(fade.largestGreen, 200);
    EXPECT_EQ(fade.step, 22);
    ASSERT_EQ(fade.Start(0x00C8FF), 1);
    // Nine steps of 22 take 200 down to 2; the tenth would pass zero, so it stops at 0 and the
    // phase becomes 0. Going up, nine steps reach 198 and the tenth stops at 200 instead of 220,
    // with the phase back at 1.
    const struct {
        int update;
        int phase;
        uint8_t topGreen;
    } steps[] = {{1, 1, 178},  {2, 1, 156},  {9, 1, 2},    {10, 0, 0}, {11, 0, 22},
                 {19, 0, 198}, {20, 1, 200}, {21, 1, 178}, {30, 0, 0}};
    // The table lists selected updates only, so the count runs on from one row to the next and the
    // phase compared is that of the last update made.
    int done = 0;
    for (const auto& s : steps) {
        int phase = -1;
        while (done < s.update) {
            phase = fade.Update();
            ++done;
        }
        EXPECT_EQ(phase, s.phase) << s.update;
        EXPECT_EQ(TopGreen(136, 8), s.topGreen) << s.update;
    }
    // Only green moves; red and blue stay those of the colour's ramp.
    EXPECT_EQ(palette->WorkingEntries()[143].r, 0xFF);
    EXPECT_EQ(palette->WorkingEntries()[143].b, 0);
}

TEST_F(PaletteFades, LongerRangesDarkenAndNeverBrightenAgain) {
    for (int code : {2, 1}) {  // 16 and 64 entries
        SCOPED_TRACE(code);
        const RampRange r = palette->GetRampRange(code);
        // Both ranges begin at entry 32, so the fade has to end within each pass; while it lived,
        // the next one would find its entries claimed.
        PaletteScalarFade fade(r);
        ASSERT_EQ(fade.Start(0x00C8C8), 1);
        // The phase stays at 1 and the greens at 0 after forty updates, where an eight-entry ramp
        // turns round at its tenth.
        for (int i = 0; i < 40; ++i) EXPECT_EQ(fade.Update(), 1);
        for (uint8_t g : Greens(r.first, r.count)) EXPECT_EQ(g, 0);
    }
}

TEST_F(PaletteFades, ARangePastThePaletteIsCutAtItsEnd) {
    // Code 21 stands for the whole fifth group, index 4 here. From 250 only 256 - 250 = 6 of its
    // 20 entries exist.
    palette->groups[4] = {250, 20};
    PaletteScalarFade fade(palette->GetRampRange(21));
    EXPECT_EQ(fade.first, 250u);
    EXPECT_EQ(fade.count, 6u);
    EXPECT_EQ(fade.Start(0xFF), 1);
    fade.Update();
    // A negative start is raised to 0 while the count stays 10; it is not shortened by the five
    // entries before the palette.
    PaletteScalarFade below({-5, 10});
    EXPECT_EQ(below.first, 0u);
    EXPECT_EQ(below.count, 10u);
}

// Updated every 33 ms: the first update after 500 ms turns the phase, and
// the updates after it show the other colours for the next half second.
TEST_F(PaletteFades, TheVisualEffectAlternatesEveryHalfSecond) {
    VisualEffectFade fade(palette->GetRampRange(17));  // (160, 8)
    const std::vector<uint8_t> own = Greens(160, 8);
    ASSERT_EQ(fade.Start(0x00FF00), 1);
    std::vector<uint8_t> rampGreens;
    for (const PaletteEntry& e : fade.effect) rampGreens.push_back(e.g);
    // More than 500 ms must have passed, so 500 itself does not turn. The turn at 528 still shows
    // the old colours and 561 the new ones. The next half second counts from 528: 1028 is exactly
    // 500 later and does not turn, 1061 does.
    const struct {
        int32_t at;
        int turned;
        bool showsOwn;
    } steps[] = {{33, 0, true},    {495, 0, true},   {500, 0, true},  {528, 1, true},  {561, 0, false},
                 {1028, 0, false}, {1061, 1, false}, {1094, 0, true}, {1590, 1, true}, {1623, 0, false}};
    for (const auto& s : steps) {
        g_FixedClockMs = s.at;
        EXPECT_EQ(fade.Update(), s.turned) << s.at;
        EXPECT_EQ(Greens(160, 8), s.showsOwn ? own : rampGreens) << s.at;
    }
}

TEST_F(PaletteFades, TheEffectsMakerChoosesTheFadeByKind) {
    GamePaletteFades maker;
    // Kinds 1, 3 and 4 all give a fade of kind 3, and kind 2 gives its own. Other kinds give
    // nothing, nor do codes 0 and 24, whose range is empty.
    const struct {
        int kind, code;
        int madeKind;
    } cases[] = {{1, 12, 3},  {3, 12, 3},  {4, 12, 3}, {2, 12, 2},
                 {5, 12, -1}, {0, 12, -1}, {1, 0, -1}, {2, 24, -1}};
    for (const auto& c : cases) {
        // Each fade ends with its pass of the loop, which frees the range of code 12 for the next
        // case.
        auto fade = maker.MakeFade(c.kind, c.code);
        auto* made = dynamic_cast<PaletteFade*>(fade.get());
        EXPECT_EQ(made ? made->kind : -1, c.madeKind) << c.kind << " " << c.code;
    }
    // Without a palette in the table there is nothing to fade, so the maker returns null even for
    // a kind and code that worked above.
    g_GameSingletons[GameSingletons::Palette].Destroy();
    EXPECT_EQ(maker.MakeFade(1, 12), nullptr);
}

}  // namespace
