// The developer tools on the sample installation's running match: the plan
// editor, the match commands of the original menu, the ratings dialog and
// the model viewer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/PeResources.h"
#include "devtools/DebugWindow.h"
#include "devtools/OriginalMenu.h"
#include "devtools/PlanEditor.h"
#include "devtools/RebuiltDialogs.h"
#include "devtools/ToolWindows.h"
#include "plans/base/PlanRuntime.h"
#include "scene/Match.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"
#include "tests/app/shell/GameSystemsFixture.h"
#include "tests/support/ReporterCapture.h"
#include "tools/writers/PeWriter.h"
#include "tools/writers/SampleDialogs.h"

namespace {

using Names = std::vector<std::string>;

// Starts each test in a running match with the tools in their initial state. The helpers stand in
// for a user at the plan editor, working on the stored control states and not on real windows.
class DevToolsMatch : public shelltest::GameSystemsTest {
protected:
    // The order matters: the base fixture comes first, and the scene is fetched only once the game
    // systems have started.
    void SetUp() override {
        GameSystemsTest::SetUp();
        ResetOriginalMenu();
        ResetPlanEditor();
        // The dialog resources are built as a PE image in memory and read back from its bytes, so
        // the tests need no program file on disk.
        writers::PeWriter pe;
        writers::AddSampleDialogResources(pe);
        LoadOriginalResources(ReadPeResourcesFromBytes(pe.Build().bytes));
        ASSERT_TRUE(StartGameSystems());
        scene = TheSceneman();
        ASSERT_NE(scene, nullptr);
        // The commands and editor buttons tested here work on a running match; a test that wants
        // another state sets it afterwards.
        g_AppContext.appState = kAppStateMatch;
    }
    void TearDown() override {
        // The tools keep their state in globals, so it is cleared before the base fixture takes
        // the game down.
        ResetOriginalMenu();
        ResetPlanEditor();
        ResetToolWindows();
        GameSystemsTest::TearDown();
    }
    static DialogControlState& State(uint16_t control) {
        return GetDialogControlState(kPlanEditorDialog, control);
    }
    // A control without a list yields a shared empty one, so callers can compare without testing
    // for null.
    static const Names& Items(uint16_t control) {
        static const Names none;
        const Names* items = GetDialogControlItems(kPlanEditorDialog, control);
        return items ? *items : none;
    }
    // Stores the choice and then notifies the handler. Both are needed, since PlanEditorButton
    // gets only the button's number and not the chosen item.
    static void Choose(uint16_t control, int item) {
        State(control).selected = item;
        OnDialogSelection(kPlanEditorDialog, control, item);
    }
    // Turns an object id into its position in the active list, which is what list 1055 is chosen
    // by. The result is -1 while the object is not active.
    int ActiveIndexOf(int id) const {
        for (int i = 0; i < scene->GetActiveCount(); ++i)
            if (scene->GetActive(i) && scene->GetActive(i)->GetId() == id) return i;
        return -1;
    }

    Sceneman* scene = nullptr;
};

TEST_F(DevToolsMatch, PlanEditorLoadsPlansSwitchesBehavioursAndSendsMessages) {
    testsupport::ReporterCapture reports;
    // The plan symbols are read from the installation the program runs in.
    const std::filesystem::path cwd = std::filesystem::current_path();
    // Needed only while the dialog opens; the old folder is put back before any check can end the
    // test.
    std::filesystem::current_path(folder.tmp.Path());
    OpenDialog(kPlanEditorDialog);
    std::filesystem::current_path(cwd);
    ASSERT_EQ(static_cast<int>(Items(1055).size()), scene->GetActiveCount());
    EXPECT_FALSE(State(1032).disabled);
    const int dromer = ActiveIndexOf(0);
    ASSERT_GE(dromer, 0);
    Choose(1055, dromer);
    EngineObject* skater = scene->GetObject(0);
    // The list holds the plans this object may run, and the running one, "Human" at index 1, is
    // preselected.
    EXPECT_EQ(Items(1056), (Names{"OffWing", "Human", "Defense"}));
    EXPECT_EQ(State(1056).selected, 1);
    EXPECT_EQ(Items(1071), Names{"Skate"});
    ASSERT_EQ(State(1071).selected, skater->GetPlanRuntime()->currentBehaviorIndex);

    // The human's skater reacts to a substitution request, to its own start
    // and to the keys' messages; the test folder's symbols name none of them.
    EXPECT_EQ(Items(1072), (Names{"Message 87", "Message 76", "Message 121", "Message 122", "Message 123",
                                  "Message 124"}));
    // Runs parallel to the rows of list 1072: row 0 shows "Message 87" and stands for id 87.
    EXPECT_EQ(g_PlanEditorMessageIds, (std::vector<int>{87, 76, 121, 122, 123, 124}));
    PlanEditorButton(1074);
    EXPECT_EQ(skater->GetPlanRuntime()->currentBehaviorIndex, 0);
    const int queued = scene->GetQueuedMessageCount();
    // The button puts the chosen message in the queue, so the count grows by exactly one.
    PlanEditorButton(1075);
    EXPECT_EQ(scene->GetQueuedMessageCount(), queued + 1);

    // Another plan: nothing to show until it is loaded.
    Choose(1056, 2);
    EXPECT_TRUE(Items(1071).empty());
    EXPECT_TRUE(Items(1072).empty());
    // Cleared so that the message checked next must come from this button press.
    reports.Shown().clear();
    PlanEditorButton(1074);
    EXPECT_EQ(reports.Last(), "This is not the Plan you think it is.  Press the Load Plan button.");
    // Loads the chosen plan, after which the lists are filled from it and its first behaviour is
    // selected.
    PlanEditorButton(1032);
    EXPECT_STREQ(skater->GetPlanRuntime()->planName, "Defense");
    EXPECT_EQ(Items(1071), (Names{"Chase", "Carry", "Support", "Hunt1", "Hunt2"}));
    EXPECT_EQ(State(1071).selected, 0);
    // The plan's global interactors come first.
    EXPECT_EQ(Items(1072), (Names{"Message 76", "Message 87", "Message 120"}));
}

TEST_F(DevToolsMatch, PlanEditorButtonsNeedARunningMatch) {
    // Set before the dialog opens, because the checks below look at the button states right after
    // opening.
    g_AppContext.appState = kAppStateLobby;
    OpenDialog(kPlanEditorDialog);
    for (uint16_t button : {1032, 1074, 1075}) EXPECT_TRUE(State(button).disabled) << button;
    EXPECT_TRUE(State(1057).disabled);
    Choose(1055, ActiveIndexOf(0));
    Choose(1056, 1);
    PlanEditorButton(1032);
    EXPECT_STREQ(scene->GetObject(0)->GetPlanRuntime()->planName, "Human");
}

TEST_F(DevToolsMatch, GoaliesCommandRemovesAndRestoresBoth) {
    const MenuItem goalies{"Goalies", 125, 0, {}};
    EXPECT_TRUE(MenuCommandEnabled(goalies));
    ASSERT_GE(ActiveIndexOf(4), 0);
    // The command is a toggle: the first run takes objects 4 and 5 out of the active list, the
    // second puts them back, and the menu's check mark follows.
    RunMenuCommand(125);
    EXPECT_EQ(ActiveIndexOf(4), -1);
    EXPECT_EQ(ActiveIndexOf(5), -1);
    EXPECT_FALSE(MenuCommandChecked(goalies));
    RunMenuCommand(125);
    EXPECT_GE(ActiveIndexOf(4), 0);
    EXPECT_GE(ActiveIndexOf(5), 0);
    EXPECT_TRUE(MenuCommandChecked(goalies));
}

TEST_F(DevToolsMatch, CameraModeCommandsPostToTheMainCamera) {
    const int queued = scene->GetQueuedMessageCount();
    RunMenuCommand(101);
    EXPECT_EQ(scene->GetQueuedMessageCount(), queued + 1);
    // The menu also remembers the mode, by its command number, in entry 10 of its state.
    EXPECT_EQ(g_OriginalMenuState[10], 101);
}

TEST_F(DevToolsMatch, RatingsDialogEditsTheDromersRatings) {
    auto* rom = dynamic_cast<PlayerObject*>(scene->GetObject(1));
    ASSERT_NE(rom, nullptr);
    OpenDialog(320);
    GetDialogControlState(320, 1055).selected = 1;
    OnDialogSelection(320, 1055, 1);
    // The items are one behind the stored values: item 4 edits values[5] and item 5 edits
    // values[6].
    GetDialogControlState(320, 1060).selected = 4;  // Speed
    OnDialogSelection(320, 1060, 4);
    EXPECT_EQ(GetDialogControlFloat(320, 1059), rom->ratings.values[5]);
    SetDialogControlText(320, 1059, "77");
    // Choosing another rating stores the edit first.
    GetDialogControlState(320, 1060).selected = 5;
    OnDialogSelection(320, 1060, 5);
    EXPECT_FLOAT_EQ(rom->ratings.values[5], 77.0f);
    SetDialogControlText(320, 1059, "12.5");
    // Closing with button 1 stores the pending edit too, so 12.5 arrives without another rating
    // being chosen.
    EXPECT_TRUE(OnDialogButton(320, 1));
    EXPECT_FLOAT_EQ(rom->ratings.values[6], 12.5f);
    // With 16 ratings the last valid index is 15, so 16 has to give null.
    EXPECT_EQ(RatingValuePointer(4, 16), nullptr);  // goalies have 16 ratings
}

TEST_F(DevToolsMatch, ModelViewerListsTheDromeAndFramesEachObject) {
    const std::vector<int> ids = ViewableObjectIds();
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_NE(std::find(ids.begin(), ids.end(), 10), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), 0), ids.end());
    // Every listed object must have a usable size: the radius does not fall below 1, even for a
    // very small model.
    for (int id : ids) {
        EngineObject* object = scene->GetObject(id);
        object->UpdateTransformAtLod();
        EXPECT_GE(ObjectBounds(*object).radius, 1.0f) << id;
    }
    // The ids are sorted, so the first one is the lowest, here the dromer with id 0.
    EXPECT_EQ(ObjectSlotName(ids.front()), "Dromer 0");
}

}  // namespace
