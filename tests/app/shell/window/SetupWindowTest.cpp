// The set-up and result screens in the real window on the X driver, driven by
// mouse clicks through the window's event path: an exhibition between the two
// sample teams is set up and played, its match information is reached after
// it, and a tournament is saved and loaded back. Runs under a virtual X server
// (under_xvfb.sh).
//
// Where the player would press one of the lounge's buttons, the test sets the
// state that button sets; every click on the set-up screens is a real one.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <typeinfo>

#include "app/core/AppContext.h"
#include "app/core/DataPack.h"
#include "app/core/GameClock.h"
#include "app/core/GameSingletons.h"
#include "app/shell/Events.h"
#include "app/shell/FrontEndStates.h"
#include "app/shell/GameSystems.h"
#include "app/shell/MainLoop.h"
#include "app/shell/MainWindow.h"
#include "app/shell/Startup.h"
#include "app/shell/Wiring.h"
#include "frontend/FrontEndFlow.h"
#include "frontend/HeadToHeadSetupUIScreen.h"
#include "frontend/LeagueSetupUIScreen.h"
#include "frontend/MainMenuScreen.h"
#include "frontend/MatchInfoUIScreen.h"
#include "frontend/SaveLoadUIScreen.h"
#include "frontend/Screen.h"
#include "frontend/TournamentSetupUIScreen.h"
#include "render/CameraRendering.h"
#include "render/Graphics.h"
#include "render/Palette.h"
#include "render/Rasteriser.h"
#include "render/SoftwareRenderer.h"
#include "scene/GauntletLadder.h"
#include "scene/Match.h"
#include "scene/Sceneman.h"
#include "tests/app/shell/window/SampleWindowFixture.h"
#include "tools/writers/SampleFrontEnd.h"
#include "tools/writers/SampleGraphics.h"
#include "tools/writers/SampleTeamCards.h"
#include "tools/writers/ZipWriter.h"

namespace {

class SetupWindowTest : public shelltest::SampleWindowTest {
protected:
    // One step of the main loop with the focus kept (a bare X server may take it away).
    void Step() {
        ASSERT_TRUE(PumpEvents(ctx)) << "the window was closed";
        g_AppContext.hasFocus = true;
        MainLoopStep(ctx);
    }
    // Enters a state as the button that leads there would, and builds its screen.
    void Enter(int32_t state) {
        SetFrontEndState(state);
        Step();
    }
};

TEST_F(SetupWindowTest, ExhibitionToMatchInfoThenTournamentSaveAndLoad) {
    const std::filesystem::path root = folder.tmp.Path();
    writers::WriteSampleFrontEnd(root);
    writers::WriteSampleTeamCards(root);
    OpenSampleWindow();
    if (HasFatalFailure()) return;
    // What binding the window to the application does for the event watch.
    g_AppContext.windowReady = true;
    Sceneman* scene = TheSceneman();
    ASSERT_NE(scene, nullptr);

    // The lounge, then its exhibition button.
    g_PreviousAppState = kAppStateLobby;
    g_AppContext.appState = kAppStateLobby;
    Step();
    Enter(kAppStateMainMenu);
    g_SetupReturnState = kAppStateMainMenu;
    g_TournamentMode = 0;
    Enter(kAppStateHeadToHeadSetup);
    auto* setup = dynamic_cast<HeadToHeadSetupUIScreen*>(Current());
    ASSERT_NE(setup, nullptr);
    // The selections kept from before move onto the two sample teams.
    EXPECT_EQ(g_SelectedHomeTeam, 0);
    EXPECT_EQ(g_SelectedAwayTeam, 1);
    Click(9);  // the arena page
    EXPECT_EQ(setup->Page(), 9);
    const int arena = g_SelectedArena;
    Click(17);
    EXPECT_EQ(g_SelectedArena, 1 - arena);
    Click(10);  // the visitors' page: the visitor cannot become the home team
    Click(17);
    EXPECT_EQ(g_SelectedAwayTeam, 1);
    Click(14);  // Okay
    EXPECT_EQ(g_AppContext.appState, kAppStateMainMenu);
    EXPECT_EQ(typeid(*Current()), typeid(MainMenuScreen));

    // The arena door and the drome exterior's confirm start the match.
    Enter(kAppStateStartMatch);
    ASSERT_EQ(g_AppContext.appState, kAppStateMatch);
    EXPECT_EQ(scene->loadedHomeTeam, 0);
    EXPECT_EQ(scene->loadedAwayTeam, 1);
    EXPECT_EQ(scene->loadedArena, 1 - arena);
    scene->BroadcastSceneMessage(0, 0, 23);
    for (int i = 0; i < 10; ++i) Step();
    // After the period the jumbotron's information button.
    Enter(kAppStateJumbotron);
    Enter(kAppStateMatchInfo);
    auto* info = dynamic_cast<MatchInfoUIScreen*>(Current());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->returnState, kAppStateJumbotron);
    EXPECT_FALSE(info->ShowsSaveLoad());
    Click(4);  // info: the exhibition's team data
    auto* data = dynamic_cast<LeagueSetupUIScreen*>(Current());
    ASSERT_NE(data, nullptr);
    Click(9);  // its statistics
    ASSERT_NE(Current()->GetWidget(31)->GetLabel(), nullptr);
    EXPECT_FALSE(Current()->GetWidget(31)->IsHidden());
    Click(6);  // done (no save in an exhibition): back to the jumbotron
    EXPECT_EQ(g_AppContext.appState, kAppStateJumbotron);

    // A tournament: its set-up, then the match information before the first match.
    Enter(kAppStateMainMenu);
    g_SetupReturnState = kAppStateMainMenu;
    g_TournamentMode = 1;
    Enter(kAppStateTournamentSetup);
    ASSERT_NE(dynamic_cast<TournamentSetupUIScreen*>(Current()), nullptr);
    Click(14);
    EXPECT_EQ(GetLadderPosition(), 0);
    EXPECT_EQ(g_SelectedAwayTeam, 1);
    EXPECT_EQ(g_SelectedArena, 1);
    Enter(kAppStateDromeExterior);
    Enter(kAppStateMatchInfo);
    info = dynamic_cast<MatchInfoUIScreen*>(Current());
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(info->ShowsSaveLoad());
    Click(6);
    auto* saves = dynamic_cast<SaveLoadUIScreen*>(Current());
    ASSERT_NE(saves, nullptr);
    Click(SaveLoadUIScreen::kFirstSlotButton + 2);
    EXPECT_EQ(saves->SelectedSlot(), 2);
    Click(SaveLoadUIScreen::kSave);
    EXPECT_TRUE(std::filesystem::exists(root / "Data" / "SAVE02.BIN"));
    EXPECT_STREQ(Current()->GetWidget(SaveLoadUIScreen::kFirstLabel + 2)->GetLabel(),
                 "Match 1 Home Rollers VS. Away Skaters");

    // Moved on and back to an exhibition, the load brings the tournament back.
    SetLadderPosition(3);
    g_TournamentMode = 0;
    Click(SaveLoadUIScreen::kLoad);
    EXPECT_EQ(GetLadderPosition(), 0);
    EXPECT_EQ(g_TournamentMode, 1);
    Click(14);  // Okay: back to the match information
    EXPECT_EQ(g_AppContext.appState, kAppStateMatchInfo);
    EXPECT_NE(dynamic_cast<MatchInfoUIScreen*>(Current()), nullptr);
}

}  // namespace
