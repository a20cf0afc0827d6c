// The road from the lobby to a running match and back through a pause menu,
// in the real window on the X driver, with key presses pushed into SDL's
// event queue and the main loop's own steps on the real clock. Runs under a
// virtual X server (under_xvfb.sh).
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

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
#include "frontend/DromeExteriorScreen.h"
#include "frontend/FrontEndFlow.h"
#include "frontend/JumbotronScreen.h"
#include "frontend/LobbyScreen.h"
#include "frontend/MainMenuScreen.h"
#include "frontend/PauseMenuNoSaveScreen.h"
#include "frontend/Screen.h"
#include "render/Bitmap.h"
#include "render/CameraRendering.h"
#include "render/Graphics.h"
#include "render/Palette.h"
#include "render/Rasteriser.h"
#include "render/SoftwareRenderer.h"
#include "scene/FixedStepClock.h"
#include "scene/GauntletLadder.h"
#include "scene/Match.h"
#include "scene/Sceneman.h"
#include "tests/app/shell/window/SampleWindowFixture.h"

namespace {

using Frame = std::vector<uint32_t>;

class FrontEndWalkTest : public shelltest::SampleWindowTest {
protected:
    // Steps for a while on the real clock, so that widgets finish their moves.
    void Settle(int ms) {
        const Uint64 until = SDL_GetTicks() + Uint64(ms);
        while (SDL_GetTicks() < until) Steps(1);
    }
    // Tab until the control has the focus; false when it never comes.
    bool FocusOn(int index) {
        for (int i = 0; i < 8; ++i) {
            const Widget* w = Current() ? Current()->GetWidget(index) : nullptr;
            if (w && w->IsHovered()) return true;
            PressKey(SDL_SCANCODE_TAB);
        }
        return false;
    }
    static Screen* Current() { return g_GameSingletons.Get<Screen>(GameSingletons::CurrentScreen); }
    static Frame Snapshot() { return Frame(std::begin(FrontEndFrameBuffer), std::end(FrontEndFrameBuffer)); }
};

TEST_F(FrontEndWalkTest, LobbyToARunningMatchAndBackThroughThePauseMenu) {
    OpenMatchWindow();
    ASSERT_FALSE(HasFatalFailure());
    // From here SDL's events reach the game, as once the program's start-up is done.
    g_AppContext.windowReady = true;
    // The pointer rests on a corner that no control covers, so that it takes
    // no focus away from the keys.
    SDL_WarpMouseInWindow(window, 1, 1);
    Settle(200);

    std::vector<std::pair<std::string, Frame>> seen;
    auto expectScreen = [&](const char* what, int32_t state, const std::type_info& type) {
        SCOPED_TRACE(what);
        EXPECT_EQ(g_AppContext.appState, state);
        Screen* screen = Current();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(typeid(*screen), type);
        Settle(300);
        const Frame frame = Snapshot();
        for (const auto& [name, other] : seen) EXPECT_NE(frame, other) << what << " draws as " << name;
        seen.emplace_back(what, frame);
    };

    // The lobby; Enter opens the play door.
    g_PreviousAppState = 0;
    g_AppContext.appState = kAppStateLobby;
    Steps(1);
    expectScreen("lobby", kAppStateLobby, typeid(LobbyScreen));
    ASSERT_TRUE(FocusOn(LobbyScreen::kPlayDoor));
    PressKey(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(StepUntil(kAppStateMainMenu));
    Steps(1);
    expectScreen("lounge", kAppStateMainMenu, typeid(MainMenuScreen));

    // The lounge's first control is the arena door; with no game chosen it
    // leads to the drome exterior of an exhibition.
    ASSERT_TRUE(FocusOn(MainMenuScreen::kArenaDoor));
    PressKey(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(StepUntil(kAppStateDromeExterior));
    Steps(1);
    expectScreen("drome exterior", kAppStateDromeExterior, typeid(DromeExteriorScreen));

    // Escape opens the no-save menu; its third button returns.
    PressKey(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(StepUntil(kAppStatePauseNoSave));
    Steps(1);
    expectScreen("pause menu", kAppStatePauseNoSave, typeid(PauseMenuNoSaveScreen));
    ASSERT_TRUE(FocusOn(2));
    PressKey(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(StepUntil(kAppStateDromeExterior));
    Steps(1);
    EXPECT_EQ(typeid(*Current()), typeid(DromeExteriorScreen));

    // Enter on the drome starts the match, which runs without a screen.
    PressKey(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(StepUntil(kAppStateMatch));
    EXPECT_EQ(Current(), nullptr);
    Match* match = TheMatch();
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->GetMatchState(), 1);
    // A short period, so that the break comes soon: the period ends 10 s of
    // grace after its length.
    match->SetPeriodLength(300);
    TheSceneman()->BroadcastSceneMessage(0, 0, 23);
    const int32_t ticks = g_TickCount;
    ASSERT_TRUE(StepUntil(kAppStateJumbotron, 60000)) << "the period did not end";
    EXPECT_GT(g_TickCount, ticks);
    EXPECT_EQ(match->GetPeriod(), 2);
    Steps(1);
    expectScreen("jumbotron", kAppStateJumbotron, typeid(JumbotronScreen));

    // Escape at the break opens the no-save menu; its exit leaves the match
    // for the lounge.
    PressKey(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(StepUntil(kAppStatePauseNoSave));
    Steps(1);
    EXPECT_EQ(typeid(*Current()), typeid(PauseMenuNoSaveScreen));
    EXPECT_EQ(g_PauseReturnStates[0], kAppStateJumbotron);
    ASSERT_TRUE(FocusOn(1));
    PressKey(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(StepUntil(kAppStateMainMenu));
    Steps(1);
    EXPECT_EQ(typeid(*Current()), typeid(MainMenuScreen));
    EXPECT_EQ(match->GetPeriod(), 1);
    EXPECT_EQ(g_GameType, 0);
}

}  // namespace
