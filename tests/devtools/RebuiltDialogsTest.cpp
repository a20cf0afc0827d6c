/*
 * Checks the rebuilt dialogs against a small executable put together in memory. The fixture clears
 * the shared dialog state, reads the resources back out of those bytes and loads them, so each of
 * its tests starts with dialog 318 known and closed. The tests then change state through the
 * accessors or by simulated clicks, frame by frame, and look at the global results. Two tests do
 * without the executable: one selects radios in a hand-made template, the other fits text to a
 * box.
 */
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cstring>

#include "app/core/PeResources.h"
#include "devtools/ClassicWidgets.h"
#include "devtools/DebugOverlay.h"
#include "devtools/RebuiltDialogs.h"
#include "tests/devtools/ImGuiHarness.h"
#include "tools/writers/PeWriter.h"
#include "tools/writers/ResourceWriters.h"

using namespace writers;

namespace {

constexpr uint32_t kChild = 0x50000000;
// Marks the first control of a group; the group runs on until the next control with this bit.
constexpr uint32_t kGroup = 0x00020000;

// A physics dialog: a default OK button, a combo filled from dialog-init
// data, an icon, three radio buttons in two groups, a hidden check box and
// a disabled one.
PeImageLayout PhysicsExecutable() {
    DialogSpec d;
    d.width = 160;
    d.height = 100;
    d.font = true;
    // Tests address these by position, 0 for OK up to 7 for Locked, so inserting an item shifts
    // their indexes. Hidden lacks the visible bit 0x10000000 that kChild carries, and Locked adds
    // the disabled bit 0x08000000.
    d.items = {
        DialogItem(kChild | 1, 10, 80, 50, 14, 1, 0x80, u"&OK"),
        DialogItem(kChild | 3, 10, 10, 60, 80, 1008, 0x85, u""),
        DialogItem(kChild | 3, 130, 10, 20, 20, 1100, 0x82, u"APPICON"),
        DialogItem(kChild | kGroup | 9, 80, 10, 60, 10, 1201, 0x80, u"Low"),
        DialogItem(kChild | kGroup | 9, 80, 24, 60, 10, 1202, 0x80, u"Mid"),
        DialogItem(kChild | 9, 80, 38, 60, 10, 1203, 0x80, u"High"),
        DialogItem(0x40000000 | 3, 80, 52, 60, 10, 1300, 0x80, u"Hidden"),
        DialogItem(kChild | 0x08000000 | 3, 10, 60, 60, 10, 1400, 0x80, u"Locked"),
    };
    PeWriter pe;
    pe.Add(5, 318, DialogTemplateBytes(d));
    pe.Add(240, 318, DlgInitBytes({{1008, 0x143, "Ice"}, {1008, 0x143, "Rubber"}}));
    DialogSpec extended = d;
    auto extendedBytes = DialogTemplateBytes(extended);
    // 0xFFFF in bytes 2 and 3 is the signature of an extended template, which the loader refuses,
    // so dialog 999 must not show up among the loaded ones.
    extendedBytes[2] = extendedBytes[3] = 0xFF;
    pe.Add(5, 999, extendedBytes);
    // The 7 is the id of the image added below under type 3; the two must agree for the group to
    // lead to its pixels.
    pe.AddNamed(14, u"APPICON", IconGroupBytes({{16, 16, 32, 7}}));
    DibIconSpec icon;
    icon.width = icon.height = 16;
    icon.rgba.assign(16 * 16 * 4, 200);
    pe.Add(3, 7, DibIconBytes(icon));
    return pe.Build();
}

class RebuiltDialogs : public testing::Test {
protected:
    void SetUp() override {
        // The dialog state is global, so leftovers of an earlier test go before anything is
        // loaded. A failed assertion here skips the test body, while TearDown still runs.
        ResetRebuiltDialogs();
        const PeResourceList resources = ReadPeResourcesFromBytes(PhysicsExecutable().bytes);
        ASSERT_TRUE(resources.ok);
        LoadOriginalDialogResources(resources);
    }
    void TearDown() override { ResetRebuiltDialogs(); }

    // Draws the open dialogs for one frame with the mouse at pos and the left
    // button as given.
    void Frame(ImVec2 pos = ImVec2(-1, -1), bool down = false) {
        ImGui::GetIO().AddMousePosEvent(pos.x, pos.y);
        ImGui::GetIO().AddMouseButtonEvent(0, down);
        m_imgui.NewFrame();
        DrawOpenDialogs();
        m_imgui.EndFrame();
    }
    // A point a few units into the control, halfway down.
    ImVec2 ControlPoint(uint16_t dialogId, size_t index) {
        // The dialog must have been drawn before, or there is no window to find. The index is the
        // place in the template, not the control id.
        const DialogTemplate* t = FindDialogTemplate(dialogId);
        ImGuiWindow* w = ImGui::FindWindowByName(("###original" + std::to_string(dialogId)).c_str());
        const ImVec2 unit = DialogUnitSize();
        const float caption = ImGui::GetFontSize() + 5 + 4;
        const DialogControl& c = t->controls[index];
        // For control 5 of dialog 318, y is 38 and the height 10, so with the 16-pixel font the
        // point lies 4 + 25 + 43 * 2 = 115 pixels below the window's top.
        return ImVec2(w->Pos.x + 4 + (c.x + 4) * unit.x,
                      w->Pos.y + 4 + caption + (c.y + c.height / 2.0f) * unit.y);
    }
    // The first frame brings the pointer over the control with the button up, so the second is a
    // fresh press and the third its release.
    void Click(ImVec2 at) {
        Frame(at, false);
        Frame(at, true);
        Frame(at, false);
    }

    ImGuiHarness m_imgui;
};

TEST_F(RebuiltDialogs, StoresFilledFromTheExecutable) {
    ASSERT_EQ(g_OriginalDialogs.size(), 1u);  // the extended template is dropped
    EXPECT_EQ(g_OriginalDialogs[0].id, 318);
    const auto* items = GetDialogControlItems(318, 1008);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(*items, (std::vector<std::string>{"Ice", "Rubber"}));
    SetDialogControlItems(318, 1008, {"Steel"});
    EXPECT_EQ(GetDialogControlItems(318, 1008)->front(), "Steel");
    EXPECT_EQ(GetDialogControlItems(318, 1009), nullptr);
    ASSERT_TRUE(g_AppIconPixels.present);
    EXPECT_EQ(g_AppIconPixels.width, 16u);
}

TEST_F(RebuiltDialogs, LaidOutInDialogUnits) {
    OpenDialog(318);
    OpenDialog(318);
    EXPECT_EQ(g_OpenDialogIds.size(), 1u);
    // ImGui works out a window's content size from the frame before, so the sizes below need a
    // second frame.
    Frame();
    Frame();
    ImGuiWindow* w = ImGui::FindWindowByName("###original318");
    ASSERT_NE(w, nullptr);
    const ImVec2 unit = DialogUnitSize();
    EXPECT_GT(unit.x, 1.0f);
    EXPECT_FLOAT_EQ(unit.y, 2.0f);  // an eighth of the 16-pixel font
    const float captionHeight = 16 + 5 + 4;
    EXPECT_NEAR(w->ContentSize.x, 160 * unit.x, 1.0f);
    EXPECT_NEAR(w->ContentSize.y, captionHeight + 100 * unit.y, 1.0f);
}

TEST_F(RebuiltDialogs, RadioClickSelectsWithinItsGroupAndOkCloses) {
    // Low and Mid both carry the group bit, so Low is alone and Mid shares its group with High.
    // Clicking High must clear Mid and leave Low.
    DialogControlStateAt(318, 3).checked = 1;
    DialogControlStateAt(318, 4).checked = 1;
    OpenDialog(318);
    Frame();
    Frame();
    Click(ControlPoint(318, 5));
    EXPECT_EQ(DialogControlStateAt(318, 3).checked, 1);
    EXPECT_EQ(DialogControlStateAt(318, 4).checked, 0);
    EXPECT_EQ(DialogControlStateAt(318, 5).checked, 1);
    Click(ControlPoint(318, 0));
    EXPECT_TRUE(g_OpenDialogIds.empty());
    EXPECT_FALSE(AnyDialogOpen());
}

TEST_F(RebuiltDialogs, HiddenAndDisabledControlsTakeNoInput) {
    OpenDialog(318);
    Frame();
    Frame();
    Click(ControlPoint(318, 6));
    EXPECT_EQ(DialogControlStateAt(318, 6).checked, 0);
    // The template's own disabled style holds whatever the dialog's code says.
    DialogControlStateAt(318, 7).disabled = 0;
    Click(ControlPoint(318, 7));
    EXPECT_EQ(DialogControlStateAt(318, 7).checked, 0);
    // A disabled flag set at run time greys an enabled control too.
    DialogControlStateAt(318, 3).disabled = 1;
    Click(ControlPoint(318, 3));
    EXPECT_EQ(DialogControlStateAt(318, 3).checked, 0);
    // The same click now lands, which shows that the flag stopped it before and not a missed
    // point.
    DialogControlStateAt(318, 3).disabled = 0;
    Click(ControlPoint(318, 3));
    EXPECT_EQ(DialogControlStateAt(318, 3).checked, 1);
    EXPECT_TRUE(AnyDialogOpen());
}

TEST_F(RebuiltDialogs, MissingTemplateIsDroppedAtTheNextDraw) {
    OpenDialog(555);
    EXPECT_TRUE(AnyDialogOpen());
    Frame();
    EXPECT_FALSE(AnyDialogOpen());
}

TEST_F(RebuiltDialogs, ControlAccessors) {
    SetDialogControlFloat(318, 1300, 2.5f);
    EXPECT_STREQ(GetDialogControlState(318, 1300).text, "2.500000");
    EXPECT_FLOAT_EQ(GetDialogControlFloat(318, 1300), 2.5f);
    // Leading blanks are skipped and reading stops at the first character that cannot belong to
    // the number, giving -7.25 * 10.
    SetDialogControlText(318, 1300, "  -7.25e1xyz");
    EXPECT_FLOAT_EQ(GetDialogControlFloat(318, 1300), -72.5f);
    SetDialogControlText(318, 1300, "abc");
    EXPECT_FLOAT_EQ(GetDialogControlFloat(318, 1300), 0.0f);
    const std::string longText(300, 'x');
    SetDialogControlText(318, 1300, longText.c_str());
    EXPECT_EQ(std::strlen(GetDialogControlState(318, 1300).text), 127u);
    // An unknown control gets the dialog's spare state, which no control shows.
    GetDialogControlState(318, 4242).checked = 1;
    EXPECT_EQ(&GetDialogControlState(318, 4242), &DialogControlStateAt(318, -1));
    // Takes control ids, while the states are looked up by position: 1201 and 1203 are items 3 and
    // 5, and 1202 between them stays enabled.
    DisableDialogControls(318, {1201, 1203});
    EXPECT_EQ(DialogControlStateAt(318, 3).disabled, 1);
    EXPECT_EQ(DialogControlStateAt(318, 4).disabled, 0);
    EXPECT_EQ(DialogControlStateAt(318, 5).disabled, 1);
    EXPECT_STREQ(DialogName(318), "Configure physics");
    EXPECT_STREQ(DialogName(1), "");
}

TEST(RadioGroup, SelectionStaysInsideItsGroup) {
    DialogTemplate t;
    t.id = 900;
    auto radio = [](uint32_t extra) {
        DialogControl c;
        c.className = "Button";
        c.style = kChild | 9 | extra;
        return c;
    };
    DialogControl button;
    button.className = "Button";
    // The group bit at 1 and 3 and the push button at 6 divide the radios into 1-2, 3-5 and 7.
    t.controls = {button, radio(kGroup), radio(0), radio(kGroup), radio(0), radio(0), button, radio(0)};
    struct Case {
        int clicked;
        std::vector<uint8_t> checked;  // controls 1..5 and 7
    } cases[] = {
        {2, {0, 1, 1, 1, 1, 1}},
        {5, {0, 1, 0, 0, 1, 1}},  // walks back to the control that starts the group
        {1, {1, 0, 0, 0, 1, 1}},
        {7, {1, 0, 0, 0, 1, 1}},  // a radio after a push button is a group of its own
    };
    // Set once, not per case, so each case starts from the result of the one before and their
    // order matters.
    for (int i : {1, 2, 3, 4, 5, 7}) DialogControlStateAt(900, i).checked = 1;
    for (const Case& c : cases) {
        SelectRadioInGroup(t, c.clicked);
        std::vector<uint8_t> got;
        for (int i : {1, 2, 3, 4, 5, 7}) got.push_back(DialogControlStateAt(900, i).checked);
        EXPECT_EQ(got, c.checked) << c.clicked;
    }
    ResetRebuiltDialogs();
}

TEST(StaticText, FitFontToBoxStepsDownToItsFloor) {
    ImGuiHarness imgui;
    imgui.NewFrame();
    ImGui::Begin("fit");
    const std::string label = "alpha beta gamma delta";
    const float twoWords = ImGui::CalcTextSize("alpha beta").x;
    EXPECT_EQ(FitFontToBox(label, ImVec2(1000, 40)), 16.0f);
    // Two lines at 16 pixels need 32; a box of 30 takes a smaller size.
    const float smaller = FitFontToBox(label, ImVec2(twoWords + 4, 30));
    EXPECT_LT(smaller, 16.0f);
    EXPECT_GE(smaller, 10.0f);
    // A word wider than the box at any size ends on the first size at or
    // below 60 %.
    EXPECT_EQ(FitFontToBox("Unbreakablewordhere", ImVec2(20, 200)), 9.0f);
    EXPECT_EQ(StaticTextAlignment(kChild | 1), 0.5f);
    EXPECT_EQ(StaticTextAlignment(kChild | 2), 1.0f);
    EXPECT_EQ(StaticTextAlignment(kChild | 0xB), 0.0f);
    ImGui::End();
}

}  // namespace
