/*
 * Runs the menu commands and dialog handlers that work from an executable's resources, without a
 * window, a scene or a keyboard device. Each test starts from a sample executable built in memory,
 * whose menu, version block and dialogs are loaded, and then acts as a user would: it sets a
 * control's state and calls the handler for it. Edits stay in the control states and
 * g_OriginalMenuState until OK copies them to the game's globals and, for the keys, to the
 * settings file in a temporary folder.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/core/GameClock.h"
#include "app/core/PeResources.h"
#include "app/core/Preferences.h"
#include "behaviours/CameraItemSupport.h"
#include "devtools/OriginalMenu.h"
#include "devtools/RebuiltDialogs.h"
#include "frontend/InfoBar.h"
#include "plans/DecisionTerms.h"
#include "plans/actions/ActionTerms.h"
#include "scene/DeviceObjects.h"
#include "scene/Match.h"
#include "tests/devtools/DevToolsFixture.h"
#include "tools/writers/PeWriter.h"
#include "tools/writers/ResourceWriters.h"
#include "tools/writers/SampleDialogs.h"

using namespace writers;

namespace {

// The sample executable's menu and dialogs, read as the program reads them.
class OriginalMenu : public devtest::SettingsFolder {
protected:
    void SetUp() override {
        devtest::SettingsFolder::SetUp();
        // Resources are taken once a run, so without a reset between tests the Load below would be
        // ignored.
        ResetOriginalMenu();
        PeWriter pe;
        AddSampleDialogResources(pe);
        Load(pe);
    }
    void TearDown() override {
        ResetOriginalMenu();
        devtest::SettingsFolder::TearDown();
    }
    static void Load(const PeWriter& pe) {
        const PeResourceList resources = ReadPeResourcesFromBytes(pe.Build().bytes);
        ASSERT_TRUE(resources.ok);
        LoadOriginalResources(resources);
    }
    // Looks through the tree depth first, an item before its children, and gives null when no item
    // has the id. The pointer leads into the tree and is good only as long as the tree stays.
    static const MenuItem* FindCommand(const std::vector<MenuItem>& items, uint16_t id) {
        for (const MenuItem& item : items) {
            if (item.commandId == id) return &item;
            if (const MenuItem* found = FindCommand(item.children, id)) return found;
        }
        return nullptr;
    }
    static DialogControlState& State(uint16_t dialog, uint16_t control) {
        return GetDialogControlState(dialog, control);
    }
    // Chooses a combo item as the rebuilt combo does.
    static void Choose(uint16_t dialog, uint16_t control, int item) {
        // The handler finds the choice already in the control's state.
        State(dialog, control).selected = item;
        OnDialogSelection(dialog, control, item);
    }
};

TEST_F(OriginalMenu, MenuAndDialogsComeFromTheExecutable) {
    ASSERT_EQ(g_AppMenu.size(), 4u);
    EXPECT_EQ(g_AppMenu[0].text, "&Game");
    const MenuItem* quit = FindCommand(g_AppMenu, 2);
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->text, "E&xit");
    for (uint16_t id : {314, 317, 318, 319, 320, 462}) EXPECT_NE(FindDialogTemplate(id), nullptr) << id;
    // The About box's version controls show the version block's values.
    const DialogTemplate* about = FindDialogTemplate(314);
    bool versionShown = false;
    for (const DialogControl& c : about->controls) versionShown |= c.id == 1000 && c.text == "1.0";
    EXPECT_TRUE(versionShown);
    // Read once a run: a second executable changes nothing.
    PeWriter other;
    // This executable holds no resources at all, so a load that replaced the menu would leave it
    // empty.
    Load(other);
    EXPECT_EQ(g_AppMenu.size(), 4u);
}

TEST_F(OriginalMenu, CheckMarksAndGreyingFollowTheCommandsTable) {
    const MenuItem* grayed = FindCommand(g_AppMenu, 132);
    ASSERT_NE(grayed, nullptr);
    EXPECT_FALSE(MenuCommandEnabled(*grayed));
    MenuItem disabledOnly{"x", 106, 0x2, {}};
    EXPECT_TRUE(MenuCommandEnabled(disabledOnly));  // MF_DISABLED alone keeps it enabled
    // 9999 is meant to have no rule in the commands table, so the check flag of the item itself
    // (0x8, MF_CHECKED) decides.
    MenuItem checkedUnknown{"x", 9999, 0x8, {}};
    EXPECT_TRUE(MenuCommandChecked(checkedUnknown));
    // Match commands are greyed without a scene, and do nothing.
    for (uint16_t id : {101, 123, 124, 125})
        EXPECT_FALSE(MenuCommandEnabled(*FindCommand(g_AppMenu, id))) << id;
    // A greyed command can still be run by its id, so it has to hold back by itself when there is
    // no scene.
    RunMenuCommand(125);
    EXPECT_EQ(g_GoaliesActive, 1);
    RunMenuCommand(101);
    EXPECT_EQ(g_OriginalMenuState[10], 123);
    // Without a window no size is accepted: the check stays on 640 by 480.
    RunMenuCommand(5);
    EXPECT_TRUE(MenuCommandChecked(*FindCommand(g_AppMenu, 4)));
    EXPECT_FALSE(MenuCommandChecked(*FindCommand(g_AppMenu, 5)));
}

TEST_F(OriginalMenu, TogglesFlipTheirSettings) {
    // The starting value is not assumed: one run must flip it, and the second run below puts it
    // back.
    const bool hud = g_FullHud;
    RunMenuCommand(158);
    EXPECT_NE(g_FullHud, hud);
    EXPECT_EQ(MenuCommandChecked(*FindCommand(g_AppMenu, 158)), g_FullHud);
    RunMenuCommand(158);
    RunMenuCommand(135);
    EXPECT_TRUE(g_NoPeriodEnd);
    RunMenuCommand(135);
    EXPECT_FALSE(g_NoPeriodEnd);
    // A count other than 0, so that its clearing by the switch can be seen.
    g_FpsCounter.drawnFrames = 7;
    const bool counting = g_FpsCounter.enabled;
    RunMenuCommand(3);
    EXPECT_NE(g_FpsCounter.enabled, counting);
    EXPECT_EQ(g_FpsCounter.drawnFrames, 0u);
    RunMenuCommand(3);
    RunMenuCommand(134);
    EXPECT_EQ(g_OpenDialogIds, std::vector<uint16_t>{319});
    RunMenuCommand(134);  // opening an open dialog does nothing
    EXPECT_EQ(g_OpenDialogIds.size(), 1u);
}

// Without a keyboard device OK writes the ten keys to the "Keys" section.
TEST_F(OriginalMenu, KeyDialogEditsAndWritesTheTenKeys) {
    const uint32_t saved[10] = {g_KeyBindings[0], g_KeyBindings[1], g_KeyBindings[2], g_KeyBindings[3],
                                g_KeyBindings[4], g_KeyBindings[5], g_KeyBindings[6], g_KeyBindings[7],
                                g_KeyBindings[8], g_KeyBindings[9]};
    // Starts from the defaults, which is why the dialog opens with its default-keys box 1021
    // ticked.
    std::copy(std::begin(kDefaultKeyTable), std::end(kDefaultKeyTable), g_KeyBindings);
    OpenDialog(317);
    EXPECT_TRUE(State(317, 1021).checked);
    EXPECT_TRUE(State(317, 1050).disabled);
    // Choosing an action in 1008 makes 1009 show the key it has: Pass is number 7 and its default
    // key is C, code 67.
    Choose(317, 1008, 7);  // Pass
    const int c = State(317, 1009).selected;
    ASSERT_GE(c, 0);
    EXPECT_STREQ(KeyNameTable[c].name, "c");
    Choose(317, 1009, 14);  // F5
    // The edit is held in slot 7 as the key code of F5, 116, and as it is not the default it
    // clears box 1021.
    EXPECT_EQ(g_OriginalMenuState[7], 116);
    EXPECT_FALSE(State(317, 1021).checked);
    // The default-keys box puts every key back and stays ticked.
    State(317, 1021).checked = 1;
    OnDialogCheckChanged(317, 1021);
    EXPECT_EQ(g_OriginalMenuState[7], 67);
    EXPECT_TRUE(State(317, 1021).checked);
    // A code the table does not offer (K) selects nothing.
    g_OriginalMenuState[7] = 75;
    // Chosen again to make 1009 look up the changed code.
    Choose(317, 1008, 7);
    EXPECT_EQ(State(317, 1009).selected, -1);
    // An item past the combo's list is refused.
    Choose(317, 1009, 500);
    EXPECT_EQ(g_OriginalMenuState[7], 75);

    Choose(317, 1009, 7);  // Space Bar for Pass
    // OK saves all ten keys, the unchanged ones too; Space Bar is written as its code, 32.
    EXPECT_TRUE(OnDialogButton(317, 1));
    for (int i = 0; i < 10; ++i) EXPECT_NE(Ini("Keys", KeyBindingNames[i]), "") << KeyBindingNames[i];
    EXPECT_EQ(Ini("Keys", "Pass"), "32");
    EXPECT_EQ(g_KeyBindings[7], 32u);
    std::copy(std::begin(saved), std::end(saved), g_KeyBindings);
}

TEST_F(OriginalMenu, PhysicsDialogReadsTheTuningValuesBack) {
    const float savedTuning = g_PhysicsTuning[2], savedV2 = g_TuningV2[4];
    g_PhysicsTuning[2] = 1.5f;
    OpenDialog(318);
    EXPECT_STREQ(State(318, 1019).text, "1.500000");
    // Leading blanks are skipped and reading stops at the first character that does not fit a
    // number, so this gives 2.25.
    SetDialogControlText(318, 1019, " 2.25x");
    SetDialogControlText(318, 1044, "not a number");
    // Cancel discards; OK reads every field, a text that is no number as 0.
    EXPECT_TRUE(OnDialogButton(318, 2));
    EXPECT_FLOAT_EQ(g_PhysicsTuning[2], 1.5f);
    // The texts typed before Cancel are still in the controls, so OK can take them without the
    // dialog being opened again.
    EXPECT_TRUE(OnDialogButton(318, 1));
    EXPECT_FLOAT_EQ(g_PhysicsTuning[2], 2.25f);
    EXPECT_FLOAT_EQ(g_TuningV2[4], 0.0f);
    g_PhysicsTuning[2] = savedTuning;
    g_TuningV2[4] = savedV2;
}

TEST_F(OriginalMenu, RatingsListSwitchesToGoaliesAndValuesNeedAMatch) {
    OpenDialog(320);
    ASSERT_EQ(GetDialogControlItems(320, 1060)->size(), 63u);
    // A row past the sixteen that the goalies have, so the switch must drop it: the selection
    // becomes -1.
    Choose(320, 1060, 40);
    Choose(320, 1055, 4);  // Tempura (N Goalie)
    EXPECT_EQ(GetDialogControlItems(320, 1060)->size(), 16u);
    EXPECT_EQ(State(320, 1060).selected, -1);
    // No match: nothing to show or store.
    Choose(320, 1060, 2);
    EXPECT_STREQ(State(320, 1059).text, "");
    EXPECT_EQ(RatingValuePointer(0, 0), nullptr);
}

TEST_F(OriginalMenu, SmoothingWindowsAreClampedWholeNumbers) {
    const struct {
        float v;
        int n;
    } cases[] = {{-3, 1}, {0.9f, 1}, {1.99f, 1}, {13.5f, 13}, {25.9f, 25}, {400, 25}};
    // Fractions are cut off, not rounded, and the result stays within 1 and 25: 1.99 gives 1, 13.5
    // gives 13, 400 gives 25.
    for (const auto& c : cases) EXPECT_EQ(SmoothingWindowLength(c.v), c.n) << c.v;
    OpenDialog(462);
    SetDialogControlText(462, 1199, "0.5");
    SetDialogControlText(462, 1200, "12");
    State(462, 1196).checked = 1;
    EXPECT_TRUE(OnDialogButton(462, 1));
    EXPECT_FLOAT_EQ(g_CameraSmoothing, 0.5f);
    EXPECT_FLOAT_EQ(g_CameraPullGain, 12.0f);
    EXPECT_EQ(g_PlanSwitch, 1);
    // These three outlive the test, so they are set again by hand.
    g_CameraSmoothing = 0.9f;
    g_CameraPullGain = 30.0f;
    g_PlanSwitch = 0;
}

// A dialog whose resource lacks the controls its code needs is left alone.
TEST_F(OriginalMenu, HandlersCheckTheControlsOfTheResource) {
    // SetUp has already loaded the sample, and a further load is ignored until a reset.
    ResetOriginalMenu();
    DialogSpec keys;
    keys.items = {DialogItem(0x50000003, 0, 0, 60, 80, 1008, 0x85, u"")};  // no key combo 1009
    PeWriter pe;
    // Type 5 is RT_DIALOG; 317 is the key dialog, here with its action combo only.
    pe.Add(5, 317, DialogTemplateBytes(keys));
    Load(pe);
    EXPECT_FALSE(DialogHasControls(317, {1008, 1009}));
    OpenDialog(317);
    EXPECT_EQ(GetDialogControlItems(317, 1008), nullptr);
    // OK still answers true, yet no key may reach the settings file.
    EXPECT_TRUE(OnDialogButton(317, 1));
    EXPECT_EQ(Ini("Keys", "Forward"), "");
    EXPECT_EQ(ValidSelection(317, 1008), -1);
}

TEST_F(OriginalMenu, AboutBoxButtons) {
    // Of the three buttons only 1033 answers false; 1032 also sends the program to the lobby and
    // records the match state as the previous one.
    EXPECT_FALSE(OnDialogButton(314, 1033));
    EXPECT_TRUE(OnDialogButton(314, 1031));
    const int32_t state = g_AppContext.appState;
    EXPECT_TRUE(OnDialogButton(314, 1032));
    EXPECT_EQ(g_AppContext.appState, kAppStateLobby);
    EXPECT_EQ(g_PreviousAppState, kAppStateMatch);
    g_AppContext.appState = state;
    g_PreviousAppState = 0;
}

}  // namespace
