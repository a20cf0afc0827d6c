/*
 * Takes the game systems through match-level events: entering a match, the opening messages, the
 * quit question, the table of hit animations, and what stopping leaves behind. A test sets the
 * previous and current application state and calls OnAppStateChange, or moves the fixed clock and
 * runs a step, then reads the result from the global singletons. The shared fixture does not start
 * the systems, so a test that needs them calls StartGameSystems itself; the fixture stops them
 * afterwards.
 */
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/core/AppContext.h"
#include "app/core/GameClock.h"
#include "app/core/GameSingletons.h"
#include "app/core/GameText.h"
#include "app/shell/FrontEndStates.h"
#include "app/shell/GameSystems.h"
#include "frontend/InfoBar.h"
#include "frontend/InfoBarMessageList.h"
#include "frontend/Screen.h"
#include "geometry/RandomStream.h"
#include "geometry/anim/AnimLibrary.h"
#include "plans/base/HitAnimations.h"
#include "scene/CareerStats.h"
#include "scene/FixedStepClock.h"
#include "scene/GauntletLadder.h"
#include "scene/Match.h"
#include "scene/Sceneman.h"
#include "tests/app/shell/GameSystemsFixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tools/writers/GameConfigWriter.h"
#include "tools/writers/SampleAnimationLists.h"
#include "tools/writers/SampleModels.h"
#include "tools/writers/SampleTexts.h"
#include "tools/writers/SettingsFiles.h"
#include "tools/writers/TempDir.h"

namespace {

using GameSystemsMatchTest = shelltest::GameSystemsTest;

TEST_F(GameSystemsMatchTest, StateFourteenStartsTheMatchOnceAndTheClockRuns) {
    ASSERT_TRUE(StartGameSystems());
    Sceneman* scene = TheSceneman();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(TheMatch()->GetMatchState(), 1);
    EXPECT_EQ(TheMatch()->GetHomeScore(), 0);
    // The selection is what start-up has already loaded, so the match asks for no other teams or
    // arena.
    g_SelectedHomeTeam = scene->loadedHomeTeam;
    g_SelectedAwayTeam = scene->loadedAwayTeam;
    g_SelectedArena = scene->loadedArena;

    // The handler carries the start state on to the match state within this one call and records
    // that as the previous state too, so both read the same afterwards.
    g_PreviousAppState = 4;
    g_AppContext.appState = kAppStateStartMatch;
    OnAppStateChange();
    EXPECT_EQ(g_AppContext.appState, kAppStateMatch);
    EXPECT_EQ(g_PreviousAppState, kAppStateMatch);
    EXPECT_EQ(g_GameSingletons.Get<Screen>(GameSingletons::CurrentScreen), nullptr);
    EXPECT_EQ(TheMatch()->GetClockState(), 0) << "a restart of play stops the clock";

    scene->BroadcastSceneMessage(0, 0, 23);  // the face-off starts the clock
    const int32_t ticks = g_TickCount;
    for (int i = 0; i < 30; ++i) {
        // 30 frames of 33 ms make the 990 ms expected between the period start and the clock stop
        // time. The tick rate must be 30 all the same, not 1000 / 33 = 30.3.
        g_FixedClockMs += 33;
        GameFrame();  // one step per frame, drawn at 1.0
    }
    EXPECT_EQ(g_TickCount - ticks, 30);
    EXPECT_EQ(TheMatch()->GetClockState(), 1);
    EXPECT_EQ(TheMatch()->GetClockStopTime() - TheMatch()->GetPeriodStart(), 990);
    EXPECT_NEAR(TheMatch()->tickRate, 30.0f, 1e-3f);
}

TEST_F(GameSystemsMatchTest, TheFirstPeriodOpensWithTheTeamsOnTheHud) {
    ASSERT_TRUE(StartGameSystems());
    Sceneman* scene = TheSceneman();
    InfoBarMessageList* messages = TheInfoBarMessages();
    ASSERT_NE(messages, nullptr);
    // Entries up to 92 are read below: 90 plus a difficulty of 0 to 2.
    ASSERT_GT(messages->Count(), 92);
    ASSERT_NE(scene->GetHomeTeam(), nullptr);
    TheMatch()->RestartPlay();
    ASSERT_EQ(messages->queue.size(), 5u);
    EXPECT_EQ(messages->queue[0].text, messages->texts[88]);
    EXPECT_EQ(messages->queue[0].kind, 1);
    EXPECT_EQ(messages->queue[1].text, scene->GetHomeTeam()->teamName);
    EXPECT_EQ(messages->queue[3].text, scene->GetAwayTeam()->teamName);
    EXPECT_EQ(messages->queue[3].kind, 2);
    EXPECT_EQ(messages->queue[4].text, messages->texts[size_t(90 + TheMatch()->GetDifficulty())]);
    EXPECT_EQ(messages->queue[4].durationMs, 1600);

    // Each simulation step hands the next message to the HUD.
    auto* hud = dynamic_cast<InfoBar*>(TheInfoBar());
    ASSERT_NE(hud, nullptr);
    // One 33 ms step hands over one message, so the queue goes from five to four.
    g_FixedClockMs += 33;
    UpdateGame();
    EXPECT_EQ(hud->messageShown, 1);
    EXPECT_EQ(hud->messageText.text, messages->texts[88]);
    EXPECT_EQ(messages->queue.size(), 4u);
}

TEST_F(GameSystemsMatchTest, DecliningTheQuitQuestionReturnsToThePreviousState) {
    ASSERT_TRUE(StartGameSystems());
    // The count is global and start-up may have drawn already, so the check is on the difference.
    const uint32_t draws = g_RandomDrawCount;
    g_PreviousAppState = 4;
    g_AppContext.appState = kAppStateQuitConfirm;
    OnAppStateChange();
    EXPECT_EQ(g_AppContext.appState, 4);
    EXPECT_EQ(g_PreviousAppState, 4);
    EXPECT_EQ(g_RandomDrawCount, draws + 1) << "the question is picked with one random draw";
}

TEST_F(GameSystemsMatchTest, StartUpFillsTheHitAnimationsFromTheSampleLists) {
    // The assembly reader takes its keywords from the executable's texts.
    const auto savedTexts = g_GameTextMap;
    for (const auto& [id, text] : writers::SampleGameTexts()) g_GameTextMap[static_cast<int32_t>(id)] = text;
    ASSERT_TRUE(StartGameSystems());
    // Start-up has read the keywords by now. The global map goes back ahead of the checks, so that
    // a failing one cannot leave the sample texts in it.
    g_GameTextMap = savedTexts;
    const AnimLibrary* library = TheAnimLibrary();
    ASSERT_NE(library, nullptr);
    const writers::AnimationListRows rows = writers::SampleHitAnimationRows();
    int absent = 0;
    for (int r = 0; r < kHitSpeedClasses; ++r) {
        for (int c = 0; c < kHitDirections; ++c) {
            const std::string& name = rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
            // A name without an assembly gives a negative index, and the table must hold that same
            // value. Such names are counted.
            const int expected = library->FindAssemblyIndex(name.c_str());
            EXPECT_EQ(g_HitAnimationIds[r][c], expected) << name;
            absent += expected < 0;
        }
    }
    EXPECT_EQ(absent, 2) << "only the sample's two names of no assembly";
}

TEST_F(GameSystemsMatchTest, StoppingClearsEverySlot) {
    StartGameSystems();
    StopGameSystems();
    for (int slot : {GameSingletons::Sceneman, GameSingletons::AudioMgr, GameSingletons::Options,
                     GameSingletons::ModelDatabase})
        EXPECT_TRUE(g_GameSingletons[slot].Empty()) << slot;
}

// Career figures that a failed write left in memory go out when the game stops.
TEST_F(GameSystemsMatchTest, StoppingSavesTheCareerFiguresAFailedWriteLeft) {
    writers::TempDir tmp;
    const std::string path = tmp.File("career.txt");
    SetCareerFilePath(path);
    ClearCareerSnapshot();
    CareerMatchSide home, away;
    home.teamName = "Home";
    away.teamName = "Away";
    home.statistics[1][3] = 2;
    {
        // The limit ends with this block: the write on recording fails, while the later one on
        // stopping can go through.
        testsupport::FileSizeLimit limit(8);
        RecordCareerMatch(home, away, 1, 0, true);
    }
    // The systems were not started here; stopping them is still what writes the figures.
    StopGameSystems();
    SetCareerFilePath(path);
    EXPECT_EQ(LoadCareerFile().teams["Home"].wins, 1);
    SetCareerFilePath("");
}

}  // namespace
