// A match started from the state flow in the real window on the X driver, run
// by the main loop's own steps on the real clock. Runs under a virtual X
// server (under_xvfb.sh).
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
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
#include "frontend/InfoBar.h"
#include "frontend/Screen.h"
#include "render/CameraRendering.h"
#include "render/Graphics.h"
#include "render/HudSurface.h"
#include "render/Palette.h"
#include "render/Rasteriser.h"
#include "render/SoftwareRenderer.h"
#include "scene/CameraObject.h"
#include "scene/FixedStepClock.h"
#include "scene/GauntletLadder.h"
#include "scene/Match.h"
#include "scene/Sceneman.h"
#include "tests/app/shell/window/SampleWindowFixture.h"
#include "tools/writers/SampleGraphics.h"
#include "tools/writers/SamplePlans.h"
#include "tools/writers/ZipWriter.h"

namespace {

using MatchWindowTest = shelltest::SampleWindowTest;

// The key listener of the sample installation, with the shot key's press
// (command 22) showing the shot power and its release (23) ending it. The
// sample plans do not let the human hold a shot yet.
std::string ShotKeyListener() {
    std::string text =
        "DECLARE_BEHAVIOR 3 id_BEH_DoNothing \"Listen\"\n"
        "  SET_MESSAGE_INTERACTOR 2 67\n"
        "    Enable 1\n"
        "      DECIDE_BY_AMONG 25 id_DCF_ValueLow16\n";
    for (int command = 0; command < 22; ++command) text += "        DO_ACTION 1 8\n";
    text += "        ADD_AGENDA_ITEM 1 28\n        REMOVE_AGENDA_ITEM 1 28\nEND_PLAN\n";
    return text;
}

// A key event through the window's event watch, which takes events once the
// window is bound; this test never binds it otherwise.
void PushKey(WindowContext& ctx, SDL_EventType type, SDL_Keycode key, SDL_Scancode scancode) {
    g_AppContext.windowReady = true;
    SDL_Event e{};
    e.type = type;
    e.key.windowID = SDL_GetWindowID(GetMainWindow());
    e.key.key = key;
    e.key.scancode = scancode;
    e.key.down = type == SDL_EVENT_KEY_DOWN;
    SDL_PushEvent(&e);
    PumpEvents(ctx);
    g_AppContext.windowReady = false;
}

// The match runs on its clock and the main camera shows it: the picture moves
// from frame to frame, and most of it is the drome.
TEST_F(MatchWindowTest, StateFourteenStartsTheMatchInTheWindowAndItsClockRuns) {
    writers::WriteCompiledPlan(folder.tmp.Path() / "Data" / "Plans", "Keys", ShotKeyListener().c_str());
    OpenMatchWindow();
    if (HasFatalFailure()) return;
    Sceneman* scene = TheSceneman();
    // The sample drome has no head camera, which keeps the shot power.
    scene->RegisterObject(kHeadCameraId, std::make_unique<CameraObject>(kHeadCameraId, nullptr));

    g_PreviousAppState = 4;
    g_AppContext.appState = kAppStateStartMatch;
    ASSERT_TRUE(PumpEvents(ctx));
    MainLoopStep(ctx);
    ASSERT_EQ(g_AppContext.appState, kAppStateMatch);
    EXPECT_EQ(g_GameSingletons.Get<Screen>(GameSingletons::CurrentScreen), nullptr);
    scene->BroadcastSceneMessage(0, 0, 23);  // the face-off starts the clock

    auto* hud = dynamic_cast<InfoBar*>(g_GameSingletons.Get<Renderer>(GameSingletons::InfoBar));
    ASSERT_NE(hud, nullptr);
    MainLoopStep(ctx);
    const std::string firstClock = hud->clockText.text;

    const int32_t ticks = g_TickCount;
    const int32_t matchTime = TheMatch()->GetCurrentMatchTime();
    int32_t elapsed = 0;
    // Frames run as the settings say: one step each, or with "Uncapped" (on by
    // default) as many as the real time since the last frame asks for, which
    // may be none. Stops as soon as steps have run and the period clock has
    // moved, or after 20 s. A slow build may already have run steps in the
    // frame before, so at least one more step is waited for.
    const Uint64 giveUpMs = SDL_GetTicks() + 20000;
    while ((elapsed <= 0 || g_TickCount <= ticks || TheMatch()->GetCurrentMatchTime() <= matchTime) &&
           SDL_GetTicks() < giveUpMs) {
        ASSERT_TRUE(PumpEvents(ctx)) << "the window was closed";
        g_AppContext.hasFocus = true;  // a focus loss from the bare X server would idle the loop
        MainLoopStep(ctx);
        elapsed = TheMatch()->GetClockStopTime() - TheMatch()->GetPeriodStart();
    }
    EXPECT_EQ(g_AppContext.appState, kAppStateMatch);
    EXPECT_EQ(TheMatch()->GetMatchState(), 1);
    EXPECT_EQ(TheMatch()->GetClockState(), 1);
    EXPECT_GT(g_TickCount, ticks);
    EXPECT_GT(TheMatch()->GetCurrentMatchTime(), matchTime);
    EXPECT_GT(elapsed, 0);

    const SoftwareFrameBufferData& frame = SoftwareFrameBuffer;
    ASSERT_GT(frame.width, 0);
    auto runTicks = [this](int n) {
        const int32_t until = g_TickCount + n;
        const Uint64 stopMs = SDL_GetTicks() + 20000;
        while (g_TickCount < until && SDL_GetTicks() < stopMs && PumpEvents(ctx)) {
            g_AppContext.hasFocus = true;
            MainLoopStep(ctx);
        }
    };
    runTicks(2);
    const std::vector<uint8_t> first = frame.pixels;
    runTicks(5);
    const std::vector<uint8_t> second = frame.pixels;
    ASSERT_EQ(first.size(), second.size());
    EXPECT_NE(first, second);

    // The drome alone, from the same view, gives the drome's colours.
    InstallGamePort<SceneViewDrawer>(GameSingletons::SceneViewPort, new InertSceneViewDrawer);
    ClearSoftwareFrame();
    const uint8_t background = frame.pixels.front();
    RenderSoftwareView();
    std::set<uint8_t> drome;
    for (uint8_t p : frame.pixels)
        if (p != background) drome.insert(p);
    InstallGamePort<SceneViewDrawer>(GameSingletons::SceneViewPort, new CameraSceneView);
    size_t covered = 0;
    for (uint8_t p : second) covered += drome.count(p);
    EXPECT_GT(covered * 2, second.size()) << covered << " of " << second.size();

    // The HUD's clock and scores are drawn over the view, and the clock moves on
    // (its text shows whole seconds, so frames run until the next one).
    const Uint64 clockGiveUpMs = SDL_GetTicks() + 20000;
    do {
        g_AppContext.hasFocus = true;
        MainLoopStep(ctx);
    } while (hud->clockText.text == firstClock && SDL_GetTicks() < clockGiveUpMs && PumpEvents(ctx));
    EXPECT_NE(hud->clockText.text, firstClock);
    EXPECT_EQ(hud->homeScoreText.text, "0");
    EXPECT_EQ(hud->awayScoreText.text, "0");
    const HudOverlayView view = GetHudOverlay();
    ASSERT_NE(view.pixels, nullptr);
    auto drawnIn = [&](const CDDDrawable& d) {
        int drawn = 0;
        for (int y = d.y; y < d.y + d.height && y < view.height; ++y)
            for (int x = d.x; x < d.x + d.width && x < view.width; ++x)
                drawn += x >= 0 && y >= 0 && view.pixels[size_t(y) * size_t(view.pitch) + size_t(x)] != 255;
        return drawn;
    };
    EXPECT_GT(hud->clockText.width, 0);
    EXPECT_GT(drawnIn(hud->clockFrame), 0);
    EXPECT_GT(drawnIn(hud->clockText), 0);
    EXPECT_GT(drawnIn(hud->homeScoreText), 0);
    EXPECT_GT(drawnIn(hud->awayScoreText), 0);

    // The shot key held shows the shot power on the HUD, every step until it
    // is let go.
    runTicks(2);
    EXPECT_EQ(hud->shotPowerShown, 0);
    PushKey(ctx, SDL_EVENT_KEY_DOWN, SDLK_SPACE, SDL_SCANCODE_SPACE);
    for (int step = 0; step < 3; ++step) {
        runTicks(1);
        EXPECT_EQ(hud->shotPowerShown, 1) << step;
    }
    // The display starts the head camera's power at 1 percent.
    EXPECT_FLOAT_EQ(hud->shotPowerGauge.fill, static_cast<float>(hud->shotPowerGauge.maximum) * 0.01f);
    PushKey(ctx, SDL_EVENT_KEY_UP, SDLK_SPACE, SDL_SCANCODE_SPACE);
    runTicks(2);
    EXPECT_EQ(hud->shotPowerShown, 0);
}

}  // namespace
