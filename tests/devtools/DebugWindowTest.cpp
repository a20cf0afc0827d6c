#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <string>

#include "devtools/ClassicWidgets.h"
#include "devtools/DebugOverlay.h"
#include "devtools/DebugWindow.h"
#include "devtools/ToolWindows.h"
#include "scene/Match.h"
#include "scene/MatchCheats.h"
#include "scene/MatchKeys.h"
#include "scene/Sceneman.h"
#include "tests/devtools/DevToolsFixture.h"
#include "tests/devtools/ImGuiHarness.h"

namespace {

TEST(ObjectSlotName, RangesNumberFromTheirFirstId) {
    const struct {
        int id;
        const char* name;
    } cases[] = {
        {0, "Dromer 0"}, {2, "Dromer 2"},      {4, "Goalie A"},      {9, "Main camera"},
        {10, "Drome"},   {11, "Slot 11"},      {27, "Multiplier 0"}, {30, "Multiplier 3"},
        {57, "Slot 57"}, {101, "Body part 7"}, {102, "Slot 102"},    {-1, "Slot -1"},
    };
    for (const auto& c : cases) EXPECT_EQ(ObjectSlotName(c.id), c.name) << c.id;
}

// A word typed runs its action, and the one that unlocks the hidden teams
// writes the settings: into the test's own folder, never the working folder
// (a run from the clone's root left a quobe.ini there).
class CheatWords : public devtest::SettingsFolder {};

TEST_F(CheatWords, EveryButtonShowsTheWordThatTypesIt) {
    for (const DebugCheatLabel& row : DebugCheatLabelTable) {
        const std::string word = CheatWordForAction(row.action);
        ASSERT_FALSE(word.empty()) << row.label;
        // The word typed into the cheat ring is recognised as a word; the
        // actions themselves need a match, so only recognition is looked at.
        ClearCheatRing();
        int matched = 0;
        for (char c : word) matched = MatchCheatWords(static_cast<unsigned char>(c));
        EXPECT_EQ(matched, 1) << row.label << " " << word;
    }
    EXPECT_EQ(CheatWordForAction(nullptr), "");
    EXPECT_EQ(CheatWordForAction(DebugCheatLabelTable[0].action), "SKATEWILD");
    EXPECT_EQ(Ini("Misc", "Potatoe"), "1");
}

class DebugWindowSettings : public devtest::SettingsFolder {};

// Phong is kept as both flags on; Flat turns only smooth shading off.
TEST_F(DebugWindowSettings, ShadingRadiosSetBothFlags) {
    ASSERT_EQ(CurrentShading(), ShadingChoice::kFlat);
    ChooseShading(ShadingChoice::kPhong);
    EXPECT_EQ(CurrentShading(), ShadingChoice::kPhong);
    EXPECT_EQ(Ini("Graphics", "SmoothShading"), "1");
    EXPECT_EQ(Ini("Graphics", "PhongShading"), "1");
    ChooseShading(ShadingChoice::kFlat);
    EXPECT_EQ(CurrentShading(), ShadingChoice::kFlat);
    EXPECT_EQ(Ini("Graphics", "SmoothShading"), "0");
    EXPECT_EQ(Ini("Graphics", "PhongShading"), "1");
    ChooseShading(ShadingChoice::kGouraud);
    EXPECT_EQ(CurrentShading(), ShadingChoice::kGouraud);
    EXPECT_EQ(Ini("Graphics", "PhongShading"), "0");
}

TEST_F(DebugWindowSettings, EscapePausesIsWrittenToGameplay) {
    SetEscapePauses(false);
    EXPECT_FALSE(GetEscapePauses());
    EXPECT_EQ(Ini("Gameplay", "EscapePauses"), "0");
    SetEscapePauses(true);
    EXPECT_EQ(Ini("Gameplay", "EscapePauses"), "1");
}

class DebugWindowDrawing : public devtest::SettingsFolder {
protected:
    void TearDown() override {
        if (IsDebugWindowOpen()) ToggleDebugWindow();
        g_RequestedDebugTab = nullptr;
        SetDevTool(kDevToolNone);
        devtest::SettingsFolder::TearDown();
    }
    int SelectedTab() {
        for (size_t i = 0; i < g_ClassicTabRects.size(); ++i)
            if (g_ClassicTabRects[i].selected) return static_cast<int>(i);
        return -1;
    }
    void Frame() {
        g_ClassicTabRects.clear();
        imgui.NewFrame();
        DrawDebugWindow();
        imgui.EndFrame();
    }
    ImGuiHarness imgui;
};

// The menu's request brings its tab to the front once; the tab then stays.
TEST_F(DebugWindowDrawing, RequestedTabComesToTheFrontOnce) {
    Frame();
    EXPECT_EQ(SelectedTab(), 0);
    g_RequestedDebugTab = DebugTabTable[1].name;
    Frame();
    EXPECT_EQ(g_RequestedDebugTab, nullptr);
    Frame();
    EXPECT_EQ(SelectedTab(), 1);
    // A copy of the name is not the table's: tabs are asked for by identity.
    static const std::string copy = "Timing";
    g_RequestedDebugTab = copy.c_str();
    Frame();
    Frame();
    EXPECT_EQ(SelectedTab(), 1);
}

// Every tab draws without a match, with and without the hardware renderer.
TEST_F(DebugWindowDrawing, EveryTabDrawsWithoutAMatch) {
    for (int renderer = 0; renderer < 2; ++renderer) {
        if (GetRenderer() != renderer) ToggleRenderer();
        for (const DebugTabRow& row : DebugTabTable) {
            g_RequestedDebugTab = row.name;
            Frame();
            Frame();
            ASSERT_GE(SelectedTab(), 0);
            EXPECT_STREQ(DebugTabTable[SelectedTab()].name, row.name);
        }
    }
    imgui.NewFrame();
    DrawRendererTabs();
    imgui.EndFrame();
}

}  // namespace
