// The Pause key's pause in the real window on the X driver, run by the main
// loop's own steps on the real clock: the paused match is drawn again now and
// then, and "Game paused" must stay on it for as long as the pause lasts, not
// only for the 1.5 s the message was queued for. Runs under a virtual X server
// (under_xvfb.sh).
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/core/AppContext.h"
#include "app/core/GameSingletons.h"
#include "app/shell/Events.h"
#include "app/shell/FrontEndStates.h"
#include "app/shell/GameSystems.h"
#include "app/shell/Hotkeys.h"
#include "app/shell/MainLoop.h"
#include "frontend/InfoBar.h"
#include "render/HudSurface.h"
#include "scene/FixedStepClock.h"
#include "scene/Match.h"
#include "scene/Sceneman.h"
#include "tests/app/shell/window/SampleWindowFixture.h"

namespace {

using PauseWindowTest = shelltest::SampleWindowTest;

// The pixels of the drawable that the HUD overlay holds.
int DrawnIn(const CDDDrawable& d) {
    const HudOverlayView view = GetHudOverlay();
    if (!view.pixels) return 0;
    int drawn = 0;
    for (int y = d.y; y < d.y + d.height && y < view.height; ++y)
        for (int x = d.x; x < d.x + d.width && x < view.width; ++x)
            drawn += x >= 0 && y >= 0 && view.pixels[size_t(y) * size_t(view.pitch) + size_t(x)] != 255;
    return drawn;
}

TEST_F(PauseWindowTest, GamePausedStaysOnTheHudForAsLongAsThePauseLasts) {
    OpenMatchWindow();
    ASSERT_FALSE(HasFatalFailure());
    // From here SDL's events reach the game, as once the program's start-up is done.
    g_AppContext.windowReady = true;
    g_PreviousAppState = kAppStateDromeExterior;
    g_AppContext.appState = kAppStateStartMatch;
    Steps(1);
    ASSERT_EQ(g_AppContext.appState, kAppStateMatch);
    Match* match = TheMatch();
    ASSERT_NE(match, nullptr);
    TheSceneman()->BroadcastSceneMessage(0, 0, 23);  // the face-off starts the clock
    auto* hud = dynamic_cast<InfoBar*>(g_GameSingletons.Get<Renderer>(GameSingletons::InfoBar));
    ASSERT_NE(hud, nullptr);
    // The match runs for a few steps, past its opening messages.
    const int32_t ticks = g_TickCount;
    const Uint64 giveUpMs = SDL_GetTicks() + 20000;
    while (g_TickCount < ticks + 5 && SDL_GetTicks() < giveUpMs) Steps(1);
    ASSERT_GE(g_TickCount, ticks + 5);
    ASSERT_EQ(match->GetMatchState(), 1);

    PressKey(SDL_SCANCODE_PAUSE);
    ASSERT_EQ(match->GetMatchState(), 2);
    ASSERT_TRUE(ctx.pausedByKey);
    EXPECT_EQ(hud->messageShown, 1);
    EXPECT_EQ(hud->messageText.text, "Game paused");

    // Two seconds on the real clock, and then until the paused match has been
    // drawn again twice after them (each of its frames runs a step, which
    // counts, and then draws).
    const Uint64 pausedAtMs = SDL_GetTicks();
    const Uint64 stepsGiveUpMs = pausedAtMs + 30000;
    int framesAfter = 0;
    while (framesAfter < 2 && SDL_GetTicks() < stepsGiveUpMs) {
        const bool late = SDL_GetTicks() >= pausedAtMs + 2000;
        const int32_t before = g_TickCount;
        Steps(1);
        if (late && g_TickCount != before) ++framesAfter;
        SDL_Delay(10);
    }
    ASSERT_EQ(framesAfter, 2) << "the paused match was not drawn again";
    EXPECT_EQ(match->GetMatchState(), 2);
    EXPECT_EQ(hud->messageShown, 1);
    EXPECT_EQ(hud->messageText.text, "Game paused");
    EXPECT_GT(DrawnIn(hud->messageText), 0);

    // The second Pause plays on, and the message goes.
    PressKey(SDL_SCANCODE_PAUSE);
    EXPECT_EQ(match->GetMatchState(), 1);
    EXPECT_FALSE(ctx.pausedByKey);
    EXPECT_EQ(hud->messageShown, 0);
}

}  // namespace
