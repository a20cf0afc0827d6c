// The hotkeys that no screen and no binding takes: Pause, Escape and its
// intro texts, Enter back to the lobby, and the goalie keys.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/GameClock.h"
#include "app/shell/Hotkeys.h"
#include "frontend/InfoBar.h"
#include "frontend/InfoBarMessageList.h"
#include "scene/GamePools.h"
#include "scene/MatchKeys.h"
#include "tests/scene/SceneFixture.h"
#include "tests/support/HudDouble.h"
#include "tests/support/PortOverride.h"
#include "tools/writers/SampleInstall.h"
#include "tools/writers/TempDir.h"

namespace {

// The codes are Windows virtual keys, so a letter is its capital in ASCII.
enum : int { kEnter = 13, kPause = 19, kEscape = 27, kKeyG = 'G', kF9 = 120 };
constexpr int kRunning = 1, kPaused = 2;

// Takes the place of the game loop and only counts, so a test can tell whether a hotkey asked for
// a frame.
class CountedFrames : public InertGameLoop {
public:
    void Frame() override { ++frames; }
    int frames = 0;
};

// Calls HandleHotkey directly on a match in the running state. The pausedByKey flag is the
// fixture's own variable, which the function changes. The port overrides are members, so they are
// in place before SetUp and last until after TearDown.
class HotkeysTest : public scenetest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        Sceneman& scene = MakeScene();
        scene.InitSceneman("game.cfg");
        scene.LoadTeams(0, 1);
        hud = new HudDouble;
        // The slot owns the HUD double, stored under its base type Renderer, and TearDown destroys
        // it through the slot; hud is kept for looking at it.
        g_GameSingletons[GameSingletons::InfoBar].Reset<Renderer>(hud);
        messages = new InfoBarMessageList;
        // Filler for 80 entries, texts and numbers alike, so that a hotkey's message finds an
        // entry.
        messages->texts.assign(80, "text");
        messages->numbers.assign(80, 0);
        g_GameSingletons[GameSingletons::InfoBarMessages].Reset(messages);
        g_AppContext.appState = kAppStateMatch;
        TheMatch()->SetMatchState(kRunning);
        pausedByKey = false;
        // A test may turn Escape's pausing off; forgetting that here and in TearDown keeps it from
        // reaching the next one.
        ForgetEscapePauses();
    }
    void TearDown() override {
        g_GameSingletons[GameSingletons::InfoBarMessages].Destroy();
        g_GameSingletons[GameSingletons::InfoBar].Destroy();
        g_AppContext.appState = kAppStateLobby;
        ForgetEscapePauses();
        // The handlers were made with a pointer to the goalie, so they go before the base class
        // clears up.
        handlers.clear();
        SceneTest::TearDown();
    }
    int State() const { return TheMatch()->GetMatchState(); }
    // Records the messages the home goalie receives.
    void Listen(int message) {
        EngineObject* goalie = TheSceneman()->GetObject(4);
        handlers.push_back(std::make_unique<scenetest::RecordingHandler>(goalie, message));
        goalie->AddMessageHandler(handlers.back().get());
    }

    // The scene's objects without the game's pools, whatever an earlier test installed.
    PortOverride<GamePoolFactory, InertGamePoolFactory> pools{GameSingletons::PoolFactoryPort};
    PortOverride<GameLoop, CountedFrames> loop{GameSingletons::GameLoopPort};
    HudDouble* hud = nullptr;
    bool pausedByKey = false;
    InfoBarMessageList* messages = nullptr;
    std::vector<std::unique_ptr<scenetest::RecordingHandler>> handlers;
};

TEST_F(HotkeysTest, PauseTogglesWithItsMessageButNotAfterEscape) {
    HandleHotkey(pausedByKey, kPause);
    EXPECT_EQ(State(), kPaused);
    EXPECT_TRUE(pausedByKey);
    EXPECT_EQ(loop->frames, 1);
    ASSERT_EQ(messages->queue.size(), 1u);
    EXPECT_EQ(messages->queue.front().durationMs, 1500);
    // The second press takes back the pause and also the message still waiting in the queue.
    HandleHotkey(pausedByKey, kPause);
    EXPECT_EQ(State(), kRunning);
    EXPECT_FALSE(pausedByKey);
    EXPECT_TRUE(messages->queue.empty());

    // Escape pauses (EscapePauses defaults to on) without the Pause key's flag.
    HandleHotkey(pausedByKey, kEscape);
    EXPECT_EQ(State(), kPaused);
    EXPECT_EQ(hud->introShown, 1);
    EXPECT_FALSE(pausedByKey);
    // Hides the intro texts by hand. While they show, Pause is ignored anyway; this way the test
    // proves that Pause does not resume a match that Escape paused.
    hud->introShown = 0;
    HandleHotkey(pausedByKey, kPause);
    EXPECT_EQ(State(), kPaused);
}

// The sample installation's list: one file, whichever letter case a lookup
// takes, and each entry the program shows says what it shows.
TEST_F(HotkeysTest, TheSampleListGivesEachShownEntryItsText) {
    writers::TempDir install;
    writers::WriteSampleInstallation(install.Path());
    EXPECT_EQ(writers::FindAllNoCase(install.Path() / "Data", "infobtxt.lst").size(), 1u);
    const PathString saved = g_AppContext.dataFolder;
    g_AppContext.dataFolder = PathString((install.Str() + "/Data/").c_str());
    // The fillers go first, so that what is checked comes from the file.
    messages->texts.clear();
    messages->numbers.clear();
    const bool loaded = messages->Load("infobtxt.lst");
    // Put back before the ASSERT, which leaves the test on failure.
    g_AppContext.dataFolder = saved;
    ASSERT_TRUE(loaded);

    HandleHotkey(pausedByKey, kPause);
    ASSERT_EQ(messages->queue.size(), 1u);
    EXPECT_EQ(messages->queue.front().text, "Game paused");

    const std::pair<int, const char*> shown[] = {{kMsgTexturesOn, "Textures on"},
                                                 {kMsgTexturesOff, "Textures off"},
                                                 {kMsgDromeTextured, "Textured drome"},
                                                 {kMsgDromeShaded, "Shaded drome"},
                                                 {88, "Exhibition match"},
                                                 {89, "Tournament match"},
                                                 {90, "Rookie difficulty"},
                                                 {91, "Pro difficulty"},
                                                 {92, "Legend difficulty"},
                                                 {0, "Goal!"}};
    for (const auto& [entry, text] : shown) {
        // A negative entry would turn into a huge size_t and fail here, ahead of the indexing.
        ASSERT_LT(size_t(entry), messages->texts.size());
        EXPECT_EQ(messages->texts[size_t(entry)], text) << entry;
    }
}

TEST_F(HotkeysTest, EscapeWithoutPausingShowsTheIntroTextsUntilEscapeAgain) {
    SetEscapePauses(false);
    HandleHotkey(pausedByKey, kEscape);
    EXPECT_EQ(hud->introShown, 1);
    EXPECT_EQ(State(), kRunning);
    EXPECT_EQ(loop->frames, 0);
    // While they show only Enter and Escape act.
    HandleHotkey(pausedByKey, kPause);
    EXPECT_EQ(State(), kRunning);
    HandleHotkey(pausedByKey, kEscape);
    EXPECT_EQ(hud->introShown, 0);
    EXPECT_EQ(State(), kRunning);
}

TEST_F(HotkeysTest, EnterLeavesForTheLobbyOnlyWhileTheIntroTextsShow) {
    // Enter alone leaves the application state as it is. Escape then shows the texts and pauses,
    // and the second Enter must also undo that pause.
    HandleHotkey(pausedByKey, kEnter);
    EXPECT_EQ(g_AppContext.appState, kAppStateMatch);
    HandleHotkey(pausedByKey, kEscape);
    ASSERT_EQ(State(), kPaused);
    HandleHotkey(pausedByKey, kEnter);
    EXPECT_EQ(g_AppContext.appState, kAppStateLobby);
    EXPECT_TRUE(TheSceneman()->AreTeamsStale());
    EXPECT_EQ(TheMatch()->GetPeriod(), 1);
    EXPECT_EQ(hud->introShown, 0);
    EXPECT_EQ(State(), kRunning);
}

TEST_F(HotkeysTest, GoalieKeysReachTheHumanSidesGoalie) {
    // 130 is listened for as well, so that its absence from the result means it was not delivered.
    for (int message : {129, 130, 25}) Listen(message);
    g_FixedPlans = false;
    HandleHotkey(pausedByKey, kKeyG);
    g_FixedPlans = true;
    HandleHotkey(pausedByKey, kKeyG);
    HandleHotkey(pausedByKey, kF9);
    // The goalie's handlers see the messages of the three key presses at this dispatch.
    TheSceneman()->DispatchSceneMessages();
    TheSceneman()->ClearMessagesToProcess();
    std::vector<int> received;
    for (const scenetest::Delivery& d : scenetest::Deliveries()) received.push_back(d.message);
    // The sample goalie runs no "SkateOut" plan.
    EXPECT_EQ(received, (std::vector<int>{129, 25}));
}

}  // namespace
