// The developer tools in the real window on the X driver: F2 opens the debug
// window over a running match, a click on one of its check boxes switches
// the setting and changes the presented frame, and a tool window opens and
// lists the installation's images. Runs under a virtual X server.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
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
#include "devtools/ClassicWidgets.h"
#include "devtools/DebugOverlay.h"
#include "devtools/DebugWindow.h"
#include "devtools/ToolWindows.h"
#include "render/CameraRendering.h"
#include "render/Graphics.h"
#include "render/Palette.h"
#include "render/Rasteriser.h"
#include "render/SoftwareRenderer.h"
#include "scene/FixedStepClock.h"
#include "scene/FreeCamera.h"
#include "scene/GauntletLadder.h"
#include "scene/Match.h"
#include "scene/Sceneman.h"
#include "tests/app/shell/window/SampleWindowFixture.h"
#include "tools/writers/SampleGraphics.h"
#include "tools/writers/ZipWriter.h"

namespace {

// The overlay as the program draws it, and the frame it leaves to be shown
// read back before the present.
class RecordingOverlay : public DebugOverlayPresenter {
public:
    void Draw(SDL_Renderer* renderer) override {
        DebugOverlayPresenter::Draw(renderer);
        if (SDL_Surface* shot = SDL_RenderReadPixels(renderer, nullptr)) {
            SDL_Surface* rgba = SDL_ConvertSurface(shot, SDL_PIXELFORMAT_RGBA32);
            SDL_DestroySurface(shot);
            if (!rgba) return;
            width = rgba->w;
            height = rgba->h;
            frame.resize(size_t(width) * size_t(height));
            for (int y = 0; y < height; ++y)
                std::memcpy(&frame[size_t(y) * size_t(width)],
                            static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch, size_t(width) * 4);
            SDL_DestroySurface(rgba);
        }
    }
    // The pixels of a square around a point.
    std::vector<uint32_t> Around(float x, float y, int half) const {
        std::vector<uint32_t> out;
        for (int j = int(y) - half; j <= int(y) + half; ++j)
            for (int i = int(x) - half; i <= int(x) + half; ++i)
                out.push_back(i >= 0 && j >= 0 && i < width && j < height
                                  ? frame[size_t(j) * size_t(width) + size_t(i)]
                                  : 0);
        return out;
    }

    std::vector<uint32_t> frame;
    int width = 0, height = 0;
};
RecordingOverlay* g_Recorder = nullptr;

class DevToolsWindowTest : public shelltest::SampleWindowTest {
protected:
    void SetUp() override {
        SampleWindowTest::SetUp();
        g_Recorder = new RecordingOverlay;
        InstallGamePort<PresenterOverlay>(GameSingletons::PresenterOverlayPort, g_Recorder);
    }
    void TearDown() override {
        if (IsDebugWindowOpen()) ToggleDebugWindow();
        SetDevTool(kDevToolNone);
        RunDevToolFrame();
        SetAutopilot(false);
        SampleWindowTest::TearDown();
        g_AppContext.windowReady = false;
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(PumpEvents(ctx)) << "the window was closed";
            g_AppContext.hasFocus = true;
            MainLoopStep(ctx);
        }
    }
    void Key(SDL_Scancode scancode, SDL_Keycode key) {
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
            e.key.windowID = SDL_GetWindowID(window);
            e.key.scancode = scancode;
            e.key.key = key;
            e.key.down = down;
            SDL_PushEvent(&e);
            Steps(1);
        }
    }
    // The pointer itself moves too: the overlay reads it while the window has focus.
    void MoveTo(float x, float y) {
        SDL_WarpMouseInWindow(window, x, y);
        PushMouseMotion(x, y);
        Steps(2);
    }
    void Click(float x, float y) {
        MoveTo(x, y);
        for (bool down : {true, false}) {
            PushLeftButton(x, y, down);
            Steps(1);
        }
    }
};

TEST_F(DevToolsWindowTest, F2OpensTheDebugWindowWhoseSwitchChangesTheFrameAndAToolOpens) {
    OpenMatchWindow();
    if (HasFatalFailure()) return;
    // Events reach the routers once the window is bound.
    g_AppContext.windowReady = true;
    g_PreviousAppState = 4;
    g_AppContext.appState = kAppStateStartMatch;
    Steps(2);
    ASSERT_EQ(g_AppContext.appState, kAppStateMatch);

    // F2 opens the debug window; the Spectate tab is asked for as the Debug
    // menu asks for it.
    ASSERT_FALSE(IsDebugWindowOpen());
    Key(SDL_SCANCODE_F2, SDLK_F2);
    ASSERT_TRUE(IsDebugWindowOpen());
    g_RequestedDebugTab = DebugTabTable[6].name;
    Steps(3);
    ASSERT_NE(ImGui::FindWindowByName("Torvane Yrra"), nullptr);
    ASSERT_FALSE(g_ClassicTabRects.empty());
    ASSERT_TRUE(g_ClassicTabRects[6].selected);
    ASSERT_FALSE(AutopilotActive());

    // The first check box under the tabs is "Autopilot": walk down from the
    // tabs until a click switches it.
    const float x = g_ClassicTabRects[0].minX + 14;
    float y = g_ClassicTabRects[0].maxY + 4;
    std::vector<uint32_t> before;
    for (; y < g_ClassicTabRects[0].maxY + 60 && !AutopilotActive(); y += 4) {
        MoveTo(x, y);
        before = g_Recorder->Around(x, y, 10);
        Click(x, y);
    }
    ASSERT_TRUE(AutopilotActive());
    EXPECT_FALSE(FreeCameraActive());
    Steps(2);
    ASSERT_FALSE(g_Recorder->frame.empty());
    EXPECT_NE(g_Recorder->Around(x, y - 4, 10), before);

    // The image browser replaces the match's frames and lists the menu art.
    SetDevTool(kDevToolImageBrowser);
    const int32_t ticks = g_TickCount;
    Steps(3);
    EXPECT_EQ(GetOpenDevTool(), kDevToolImageBrowser);
    ImGuiWindow* browser = ImGui::FindWindowByName("Image browser");
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->WasActive);
    EXPECT_FALSE(ListImages(0).empty());
    EXPECT_EQ(ListImages(1), (std::vector<std::string>{"FLOOR", "STEELPLT"}));
    EXPECT_EQ(g_TickCount, ticks);  // the match stands still under a tool

    // The model viewer draws the chosen dromer alone into the software frame.
    SetDevTool(kDevToolModelViewer);
    g_ViewedObjectId = 0;
    Steps(3);
    EXPECT_EQ(GetOpenDevTool(), kDevToolModelViewer);
    const std::vector<uint8_t>& pixels = SoftwareFrameBuffer.pixels;
    ASSERT_FALSE(pixels.empty());
    EXPECT_NE(std::count(pixels.begin(), pixels.end(), pixels.front()), static_cast<long>(pixels.size()));
    Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    Steps(2);
    EXPECT_EQ(GetOpenDevTool(), kDevToolNone);
    EXPECT_EQ(g_AppContext.appState, kAppStateMatch);
}

}  // namespace
