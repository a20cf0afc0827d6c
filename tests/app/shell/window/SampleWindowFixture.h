#pragma once
// The game systems of the sample installation in a real window on the X
// driver, for the tests that run under a virtual X server (under_xvfb.sh).
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/core/AppContext.h"
#include "app/core/DataPack.h"
#include "app/core/GameClock.h"
#include "app/core/GameSingletons.h"
#include "app/shell/Events.h"
#include "app/shell/GameSystems.h"
#include "app/shell/MainLoop.h"
#include "app/shell/MainWindow.h"
#include "app/shell/Shutdown.h"
#include "app/shell/Wiring.h"
#include "frontend/Screen.h"
#include "frontend/Widget.h"
#include "render/CameraRendering.h"
#include "render/Graphics.h"
#include "render/Palette.h"
#include "render/Rasteriser.h"
#include "render/SoftwareRenderer.h"
#include "scene/CameraObject.h"
#include "scene/GauntletLadder.h"
#include "scene/Sceneman.h"
#include "tests/app/shell/GameSystemsFixture.h"
#include "tests/app/shell/WindowRunFixture.h"
#include "tools/writers/SampleGraphics.h"
#include "tools/writers/SampleMenus.h"
#include "tools/writers/ZipWriter.h"

namespace shelltest {

class SampleWindowTest : public ::testing::Test {
protected:
    TestWindowRun run;
    WindowContext& ctx = run.window;
    // "-b": the dromers play on the AI plans from the start.
    bool autopilot = false;

    // A press and release of one key, as the keyboard would give them.
    void PressKey(SDL_Scancode scancode) {
        for (bool down : {true, false}) {
            SDL_Event event{};
            event.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
            event.key.windowID = SDL_GetWindowID(GetMainWindow());
            event.key.scancode = scancode;
            event.key.key = SDL_GetKeyFromScancode(scancode, SDL_KMOD_NONE, false);
            event.key.down = down;
            ASSERT_TRUE(SDL_PushEvent(&event)) << SDL_GetError();
        }
        Steps(1);
    }
    // Main-loop steps, each after the events that came.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(PumpEvents(ctx)) << "the window was closed";
            g_AppContext.hasFocus = true;
            MainLoopStep(ctx);
        }
    }
    // Steps on the real clock until the state is reached; false after the time given.
    bool StepUntil(int32_t state, Uint64 giveUpAfterMs = 20000) {
        const Uint64 giveUpMs = SDL_GetTicks() + giveUpAfterMs;
        while (g_AppContext.appState != state && SDL_GetTicks() < giveUpMs) {
            if (!PumpEvents(ctx)) return false;
            g_AppContext.hasFocus = true;
            MainLoopStep(ctx);
        }
        return g_AppContext.appState == state;
    }

    void SetUp() override {
        // The test programs default to the offscreen driver; this one wants a window.
        SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "x11", SDL_HINT_OVERRIDE);
        // The window's own drawing is not under test; the GPU drivers of a
        // virtual display keep allocations past their unloading.
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
        SDL_SetHint(SDL_HINT_AUDIO_DRIVER, "dummy");
        setenv("YRRA_MESSAGE_BOXES", "stderr", 1);
        g_FixedClockEnabled = false;
        InstallGameServices(&ctx);
    }
    void TearDown() override {
        // As the program closes its window. The window and SDL itself stay up
        // until the process ends: quitting SDL unloads the X libraries, whose
        // own allocations would then look like leaks to the sanitizer.
        ShutdownOnClose();
        // The context goes with the test.
        StopWatchingWindowEvents(ctx);
        InstallGameServices();
        unsetenv("YRRA_MESSAGE_BOXES");
        g_AppContext.appState = kAppStateLobby;
        g_AppContext.hasFocus = false;
        g_AppContext.windowReady = false;
        g_PreviousAppState = 0;
        SDL_ResetHint(SDL_HINT_AUDIO_DRIVER);
        SDL_ResetHint(SDL_HINT_VIDEO_DRIVER);
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    }

    // The sample graphics and menu art (with the jumbotron's list), the
    // software renderer, the shown window, the data pack's fonts and the game
    // systems; then the window is given the focus.
    void OpenSampleWindow() {
        writers::WriteSampleGraphics(folder.tmp.Path());
        writers::WriteSampleMenus(folder.tmp.Path());
        g_GameSingletons[GameSingletons::Palette].Reset(new CGPalette);
        InstallGamePort<ModelRenderer>(GameSingletons::ModelRendererPort, new SoftwareModelRenderer);
        InstallGamePort<SceneViewDrawer>(GameSingletons::SceneViewPort, new CameraSceneView);
        InstallGamePort<CameraRenderer>(GameSingletons::CameraRendererPort, MakeSoftwareCameraRenderer());
        InitLights();
        ResizeFrameBuffer(320, 240);
        ASSERT_TRUE(CreateMainWindow("Torvane")) << SDL_GetError();
        WatchWindowEvents(ctx);
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        window = GetMainWindow();
        SDL_ShowWindow(window);
        SDL_SyncWindow(window);
        // The HUD's and the labels' fonts come from the data pack.
        writers::ZipWriter zip;
        for (const char* name :
             {"fonts/PixelOperator.ttf", "fonts/PixelOperator8.ttf", "fonts/DejaVuSans.ttf"})
            zip.AddStored(name, writers::ReadFileBytes(std::string(YRRA_SOURCE_DIR) + "/pack/" + name));
        ASSERT_TRUE(DataPack::OpenBytes(zip.Build().bytes));
        CreateRenderEngineBuffers(1);
        ASSERT_TRUE(StartGameSystems(autopilot));
        // Without a window manager the focus may never be handed over; the loop
        // only runs a focused window.
        for (int i = 0; i < 20 && !g_AppContext.hasFocus; ++i) {
            SDL_RaiseWindow(window);
            PumpEvents(ctx);
            SDL_Delay(50);
        }
        g_AppContext.hasFocus = true;
        EXPECT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN);
    }
    // The sample window with the teams and arena the scene loaded chosen for
    // the match.
    void OpenMatchWindow() {
        OpenSampleWindow();
        if (::testing::Test::HasFatalFailure()) return;
        Sceneman* scene = TheSceneman();
        ASSERT_NE(scene, nullptr);
        g_SelectedHomeTeam = scene->loadedHomeTeam;
        g_SelectedAwayTeam = scene->loadedAwayTeam;
        g_SelectedArena = scene->loadedArena;
    }

    // Mouse events at a point of the window, as the window gets them.
    static void PushMouseMotion(float x, float y) {
        SDL_Event e{};
        e.type = SDL_EVENT_MOUSE_MOTION;
        e.motion.windowID = SDL_GetWindowID(GetMainWindow());
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }
    static void PushLeftButton(float x, float y, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
        e.button.windowID = SDL_GetWindowID(GetMainWindow());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.down = down;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }

    // The front end's current screen.
    static Screen* Current() { return g_GameSingletons.Get<Screen>(GameSingletons::CurrentScreen); }
    // A left click at a point of the 640 x 480 front end, sent as the window
    // gets it: a move there, the button down and up; then a step.
    void ClickAt(int fx, int fy) {
        int w = 0, h = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(GetMainWindow(), &w, &h);
        SDL_GetWindowSizeInPixels(GetMainWindow(), &pw, &ph);
        const float density = w > 0 ? float(pw) / float(w) : 1.0f;
        const LetterboxRect box = GetLetterboxRect(pw, ph);
        const float x = (box.x + (float(fx) + 0.5f) * box.width / 640.0f) / density;
        const float y = (box.y + (float(fy) + 0.5f) * box.height / 480.0f) / density;
        PushMouseMotion(x, y);
        for (bool down : {true, false}) PushLeftButton(x, y, down);
        Steps(1);
    }
    // A click on the middle of a control of the current screen.
    void Click(int index) {
        Widget* w = Current() ? Current()->GetWidget(index) : nullptr;
        ASSERT_NE(w, nullptr) << index;
        ASSERT_FALSE(w->IsHidden()) << index;
        int32_t width = 0, height = 0;
        w->GetSize(&width, &height);
        ClickAt(w->GetX() + width / 2, w->GetY() + height / 2);
    }

    GameSystemsFolder folder;
    SDL_Window* window = nullptr;
};

}  // namespace shelltest
