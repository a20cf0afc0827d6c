/*
 * Switches the front end between numbered application states and checks which screen is built, and
 * which state that screen will return to. Enter repeats the steps of the application-state
 * handler, with m_kept carrying return states from screens that have gone to those built later.
 * The return rules are also checked on their own through ResolveReturnState, without building a
 * screen. The last tests call OnAppStateChange itself, so the handler, not the test, performs the
 * switch.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <typeinfo>

#include "app/core/AppContext.h"
#include "app/core/GameSingletons.h"
#include "app/shell/FrontEndStates.h"
#include "app/shell/GameSystems.h"
#include "frontend/AwardsUIScreen.h"
#include "frontend/FrontEndFlow.h"
#include "frontend/GameConfigUIScreen.h"
#include "frontend/LobbyScreen.h"
#include "frontend/MatchInfoUIScreen.h"
#include "frontend/PauseMenuMinimalScreen.h"
#include "frontend/SaveLoadUIScreen.h"
#include "frontend/TrainingEndScreen.h"
#include "scene/GauntletLadder.h"
#include "tests/support/ParamName.h"
#include "tests/support/ReporterCapture.h"
#include "tools/writers/TempDir.h"

namespace {

using testsupport::ReporterCapture;

// Gives the screens a temporary data folder and clears the current screen and state globals after
// each test.
class FrontEndStatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The jumbotron cannot be built without its advertisements list.
        writers::WriteFileBytes(m_tmp.Path() / "jumbo.txt", "Adrok\n", 6);
        // The data folder is global, so the old value is kept for TearDown to restore.
        m_savedData = g_AppContext.dataFolder;
        g_AppContext.dataFolder = PathString((m_tmp.Path().string() + "/").c_str());
    }
    void TearDown() override {
        // The screen goes first, while m_kept and the temporary folder still exist and the data
        // folder still points there.
        DestroyCurrentScreen(&m_kept);
        g_AppContext.dataFolder = m_savedData;
        g_AppContext.appState = kAppStateLobby;
        g_PreviousAppState = 0;
    }
    // Switches to a state as the application-state handler does.
    Screen* Enter(int32_t state) {
        // The order matters: the switch reads the new state from appState and the state being left
        // from g_PreviousAppState. Updating the latter first would make a screen see itself as the
        // one it came from.
        g_AppContext.appState = state;
        SwitchFrontEndScreen(&m_kept);
        g_PreviousAppState = state;
        return Current();
    }
    // Return states saved as screens are destroyed. Each test starts with its own.
    FrontEndReturns m_kept;
    static Screen* Current() { return g_GameSingletons.Get<Screen>(GameSingletons::CurrentScreen); }
    template <class T>
    static int32_t ReturnOf(Screen* s) {
        // A null or differently typed screen makes the cast null. The test is then marked failed
        // and -1 returned, so nothing is read through the null pointer.
        auto* screen = dynamic_cast<T*>(s);
        EXPECT_NE(screen, nullptr);
        return screen ? screen->returnState : -1;
    }

    ReporterCapture m_reporters;
    writers::TempDir m_tmp;
    PathString m_savedData;
};

TEST_F(FrontEndStatesTest, EveryStateBuildsItsScreenOrNone) {
    // One slot for each state from 0 to 28. Those not filled from the list below stay null,
    // meaning that the state has no screen.
    const char* expected[29] = {};
    const std::pair<int, const char*> screens[] = {{3, "LobbyScreen"},
                                                   {4, "MainMenuScreen"},
                                                   {5, "TournamentSetupUIScreen"},
                                                   {6, "HeadToHeadSetupUIScreen"},
                                                   {7, "MatchInfoUIScreen"},
                                                   {8, "LeagueSetupUIScreen"},
                                                   {9, "ChampionshipSetupUIScreen"},
                                                   {11, "AwardsUIScreen"},
                                                   {12, "GameConfigUIScreen"},
                                                   {13, "SaveLoadUIScreen"},
                                                   {16, "DromeExteriorScreen"},
                                                   {17, "JumbotronScreen"},
                                                   {18, "PauseMenuFullScreen"},
                                                   {19, "PauseMenuMinimalScreen"},
                                                   {20, "PauseMenuNoSaveScreen"},
                                                   {23, "MultiSetupOptionsScreen"},
                                                   {25, "KeyConfigScreen"},
                                                   {26, "FinalCeremonyScreen"},
                                                   {27, "GameIntroScreen"},
                                                   {28, "TrainingEndScreen"}};
    for (auto [state, name] : screens) expected[state] = name;
    // State 10 is left out because it ends the program and has its own test. 29 and -1 lie outside
    // the table on either side.
    for (int state : {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 12, 13, 14, 15,
                      16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, -1}) {
        SCOPED_TRACE(state);
        // Emptied before each switch, so that a cache found afterwards must come from the screen
        // just built.
        g_GameSingletons[GameSingletons::BitmapCache].Destroy();
        Screen* screen = Enter(state);
        // The range check must come before the lookup, as 29 and -1 would read outside the array.
        const char* want = state >= 0 && state <= 28 ? expected[state] : nullptr;
        if (!want) {
            // A state without a screen still removes the one before it, so the current screen is
            // null, not left over.
            EXPECT_EQ(screen, nullptr);
            continue;
        }
        ASSERT_NE(screen, nullptr);
        // The text of a type name depends on the compiler and may hold more than the class name,
        // so the name is searched for inside it.
        std::string type = typeid(*screen).name();
        EXPECT_NE(type.find(want), std::string::npos) << type;
        // Every screen makes a new bitmap cache.
        EXPECT_FALSE(g_GameSingletons[GameSingletons::BitmapCache].Empty());
    }
}

TEST_F(FrontEndStatesTest, StateTenIsAFatalError) {
    // Puts a screen in place, so that the last check can show it was destroyed before the error
    // was raised.
    Enter(3);
    g_AppContext.appState = 10;
    EXPECT_EQ(ReporterCapture::EndCode([] { SwitchFrontEndScreen(); }), 1);
    EXPECT_EQ(ReporterCapture::Last(), "Invalid state detected: GameClipsViewer\n");
    EXPECT_EQ(Current(), nullptr);  // the old screen went first
}

// A state entered, the state it was entered from, and the return state expected.
struct ReturnCase {
    int32_t state, previous, expected;
};
std::ostream& operator<<(std::ostream& out, const ReturnCase& c) {
    return out << "state " << c.state << " after " << c.previous;
}
// Derives from the screen fixture to use its m_kept and its clean-up, and adds the parameter.
class ReturnStateTest : public FrontEndStatesTest, public ::testing::WithParamInterface<ReturnCase> {};

// Named after the screen entered and the state it came from.
std::string ReturnCaseName(const ::testing::TestParamInfo<ReturnCase>& info) {
    constexpr struct {
        int32_t state;
        const char* name;
    } kNames[] = {{4, "MainMenu"},          {5, "TournamentSetup"}, {7, "MatchInfo"},   {8, "LeagueSetup"},
                  {9, "ChampionshipSetup"}, {11, "Awards"},         {12, "GameConfig"}, {13, "SaveLoad"},
                  {19, "PauseMenuMinimal"}, {25, "KeyConfig"}};
    auto name = [&](int32_t state) {
        for (const auto& n : kNames)
            if (n.state == state) return std::string(n.name);
        // Keeps a name usable if a row is added for a state missing from kNames.
        return "State" + std::to_string(state);
    };
    // For the row {7, 13, 101} the text handed on is MatchInfoFromSaveLoad.
    return testsupport::ParamName(name(info.param.state) + "From" + name(info.param.previous));
}

TEST_P(ReturnStateTest, NewScreenReceivesItsReturnState) {
    const ReturnCase& c = GetParam();
    // These three numbers are not states, so a result shows its source: 101 to 103 name the kept
    // field that was used, while a small number is the previous state itself.
    m_kept.matchInfo = 101;
    m_kept.gameConfig = 102;
    m_kept.saveLoad = 103;
    g_PreviousAppState = c.previous;
    g_AppContext.appState = c.state;
    const FrontEndStateEntry& entry = FindFrontEndState(c.state);
    // Without a rule there is nothing to resolve, so the case stops here.
    ASSERT_NE(entry.rule, ReturnRule::None);
    EXPECT_EQ(ResolveReturnState(entry.rule, c.previous, m_kept), c.expected);
}

// State 7 entered from 4 returns to 4, but entered from 13 or 19 it takes its kept value, 101.
// States 8, 9 and 11 take the match-info value too. State 12 uses its own kept value after 19 or
// 25, yet returns to 13 when it came from there.
INSTANTIATE_TEST_SUITE_P(Table, ReturnStateTest,
                         ::testing::Values(ReturnCase{7, 4, 4}, ReturnCase{7, 13, 101},
                                           ReturnCase{7, 19, 101}, ReturnCase{7, 25, 25},
                                           ReturnCase{8, 4, 101}, ReturnCase{9, 5, 101},
                                           ReturnCase{11, 7, 101}, ReturnCase{12, 4, 4},
                                           ReturnCase{12, 19, 102}, ReturnCase{12, 25, 102},
                                           ReturnCase{12, 13, 13}, ReturnCase{13, 7, 7},
                                           ReturnCase{13, 19, 103}, ReturnCase{13, 25, 25}),
                         ReturnCaseName);

TEST_F(FrontEndStatesTest, MatchInfoComesBackFromTheSaveScreenWithItsOwnReturnState) {
    g_PreviousAppState = 5;
    Screen* info = Enter(7);
    EXPECT_EQ(ReturnOf<MatchInfoUIScreen>(info), 5);
    // Leaving state 7 stores its 5 in m_kept, while the save screen gets 7, the state it came
    // from.
    Screen* save = Enter(13);
    EXPECT_EQ(ReturnOf<SaveLoadUIScreen>(save), 7);
    EXPECT_EQ(m_kept.matchInfo, 5);  // kept as the match-info screen went
    Screen* again = Enter(7);
    // The previous state is now 13, so a 5 here can only have come from the kept value.
    EXPECT_EQ(ReturnOf<MatchInfoUIScreen>(again), 5);
    EXPECT_EQ(m_kept.saveLoad, 7);
    // The kept state follows what the live screen holds when it goes.
    dynamic_cast<MatchInfoUIScreen*>(again)->returnState = 9;
    // The previous state is 7, so the 9 shows that the changed value was read from the screen as
    // it was destroyed.
    Screen* awards = Enter(11);
    EXPECT_EQ(ReturnOf<AwardsUIScreen>(awards), 9);
}

TEST_F(FrontEndStatesTest, GameConfigKeepsItsReturnStateAcrossTheKeyConfiguration) {
    g_PreviousAppState = 4;
    EXPECT_EQ(ReturnOf<GameConfigUIScreen>(Enter(12)), 4);
    Enter(25);
    // State 12 is entered from 25 this time. Without the kept 4 it would return to the key
    // configuration.
    EXPECT_EQ(ReturnOf<GameConfigUIScreen>(Enter(12)), 4);
}

TEST_F(FrontEndStatesTest, ALiveScreenDestroyedElsewhereIsNotRead) {
    g_PreviousAppState = 5;
    Enter(7);
    // Bypasses SwitchFrontEndScreen, so nothing is saved to m_kept, while g_PreviousAppState still
    // says 7 although a lobby now stands in its place.
    g_GameSingletons[GameSingletons::CurrentScreen].Destroy();
    g_GameSingletons[GameSingletons::CurrentScreen].Reset<Screen>(new LobbyScreen);
    Enter(4);  // must not read the destroyed match-info screen
    // Still the initial 0: neither the destroyed screen's 5 nor anything read from the lobby was
    // stored.
    EXPECT_EQ(m_kept.matchInfo, 0);
}

// The state step as the main loop runs it: Escape on the lobby opens the
// minimal pause menu, Escape there rebuilds the lobby.
TEST_F(FrontEndStatesTest, EscapeWalksFromTheLobbyToThePauseMenuAndBack) {
    Enter(3);
    Screen* lobby = Current();
    // 256 is WM_KEYDOWN and 27 the Escape key. The route only changes appState, and the screen
    // stays alive until OnAppStateChange runs.
    lobby->RouteKey(256, 27);
    EXPECT_EQ(g_AppContext.appState, 19);
    EXPECT_EQ(Current(), lobby);  // the switch waits for the step
    OnAppStateChange();
    EXPECT_NE(dynamic_cast<PauseMenuMinimalScreen*>(Current()), nullptr);
    // The state the pause menu was opened from, which the second Escape goes back to.
    EXPECT_EQ(g_PauseReturnStates[0], 3);
    Current()->RouteKey(256, 27);
    OnAppStateChange();
    EXPECT_NE(dynamic_cast<LobbyScreen*>(Current()), nullptr);
    EXPECT_EQ(g_PreviousAppState, 3);
}

TEST_F(FrontEndStatesTest, TheLastEasyArenaLeadsToTheEndingPicture) {
    Enter(9);
    g_TournamentMode = 1;
    g_SelectedArena = 2;
    // The test asks for state 16, but with this mode and arena the handler goes on to 28 within
    // the same call.
    g_AppContext.appState = 16;
    OnAppStateChange();
    EXPECT_EQ(g_AppContext.appState, 28);
    EXPECT_NE(dynamic_cast<TrainingEndScreen*>(Current()), nullptr);
    // TearDown does not reset these two globals. The checks above are EXPECTs, which do not leave
    // the test, so a failed one still reaches these lines.
    g_TournamentMode = 0;
    g_SelectedArena = 0;
}

}  // namespace
