#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "app/core/AppContext.h"
#include "app/core/DataPack.h"
#include "app/core/GameClock.h"
#include "app/core/GameSingletons.h"
#include "render/Graphics.h"
#include "render/HudSurface.h"
#include "render/Presenter.h"
#include "render/Rasteriser.h"
#include "render/gpu/GpuRenderer.h"
#include "tests/support/PortOverride.h"
#include "tools/writers/SampleGraphics.h"
#include "tools/writers/ZipWriter.h"

namespace {

// A 640 x 480 window of SDL's headless dummy driver drawn by its software
// renderer, whose pixels can be read back after a present. (The offscreen
// driver loads the system's EGL, whose own allocations would show as leaks.)
class PresenterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        if (!SDL_Init(SDL_INIT_VIDEO)) return;
        g_MainWindow = SDL_CreateWindow("presenter", 640, 480, 0);
    }
    static void TearDownTestSuite() {
        if (g_MainWindow) SDL_DestroyWindow(g_MainWindow);
        g_MainWindow = nullptr;
        SDL_Quit();
    }
    void SetUp() override {
        if (!g_MainWindow) GTEST_SKIP() << "no offscreen video driver";
    }
    // The window's pixel at (x, y) as 0xRRGGBB.
    static uint32_t Pixel(int x, int y) {
        SDL_Surface* s = SDL_RenderReadPixels(GetPresenterRenderer(), nullptr);
        if (!s) return 0xFFFFFFFFu;
        uint8_t r = 0, g = 0, b = 0;
        SDL_ReadSurfacePixel(s, x, y, &r, &g, &b, nullptr);
        SDL_DestroySurface(s);
        return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
    }
};

TEST_F(PresenterTest, EightBitFrameWithTheTransparentHudOnTop) {
    constexpr int kW = 320, kH = 240;
    std::vector<uint8_t> frame(kW * kH, 1);
    PresentedColour palette[256] = {};
    palette[1] = {0, 0, 200, 0};    // red
    palette[2] = {0, 180, 0, 0};    // green
    palette[255] = {250, 0, 0, 0};  // blue, but transparent in the HUD
    g_RenderTarget8 = RenderTarget8{frame.data(), kW, kW, kH, 0, 0};
    EdgeStacks.left.assign(kH, 0);
    EdgeStacks.right.assign(kH, 0);
    BeginHudOverlay();
    ASSERT_TRUE(HudOverlayActive());
    ClearHudOverlay();
    FillRect8(10, 10, 20, 20, 2);
    EndHudOverlay();
    Present8BitFrame(frame.data(), kW, kW, kH, palette);
    // Never upscaled: the frame sits in the middle of the window.
    EXPECT_EQ(Pixel(5, 5), 0x000000u);
    EXPECT_EQ(Pixel(160 + 5, 120 + 5), 0xC80000u);
    EXPECT_EQ(Pixel(160 + 15, 120 + 15), 0x00B400u);
    EXPECT_EQ(Pixel(160 + 200, 120 + 200), 0xC80000u);
    // The HUD was taken: the next present shows the frame alone.
    Present8BitFrame(frame.data(), kW, kW, kH, palette);
    EXPECT_EQ(Pixel(160 + 15, 120 + 15), 0xC80000u);
    FreeHudOverlay();
    g_RenderTarget8 = {};
}

TEST_F(PresenterTest, FrontEndFrameUpscaledWithAPromptImage) {
    std::vector<uint8_t> white(4 * 4 * 4, 255);
    writers::ZipWriter zip;
    zip.AddStored("prompts/xbox_button_start.png", writers::EncodePngRgba(white, 4, 4));
    ASSERT_TRUE(DataPack::OpenBytes(zip.Build().bytes));
    constexpr int kW = 320, kH = 240;
    std::vector<uint32_t> frame(kW * kH, 0x000030FFu);
    SetControllerPrompts({{"start", 10, 10, 16}, {"Nowhere", 100, 100, 16}});
    PresentArgbFrame(frame.data(), kW * 4, kW, kH);
    EXPECT_EQ(Pixel(30, 30), 0xFFFFFFu);    // the prompt at twice its place and size
    EXPECT_EQ(Pixel(60, 60), 0x0030FFu);    // past its 32-pixel square
    EXPECT_EQ(Pixel(210, 210), 0x0030FFu);  // no image for a name outside the table
    EXPECT_TRUE(FindPromptImage("Nowhere").empty());
    SetControllerPrompts({});
    PresentArgbFrame(frame.data(), kW * 4, kW, kH);
    EXPECT_EQ(Pixel(30, 30), 0x0030FFu);
}

// The start-up's first pictures come from the software renderer; the first
// present after it is turned off makes the usual choice in its place.
TEST_F(PresenterTest, StartupRendererGivesWayAtTheNextPresent) {
    struct LostRecorder : InertPresenterOverlay {
        std::vector<SDL_Renderer*> lost;
        void RendererLost(SDL_Renderer* r) override { lost.push_back(r); }
    };
    PortOverride<PresenterOverlay, LostRecorder> overlay(GameSingletons::PresenterOverlayPort);
    std::vector<SDL_Renderer*>& lost = overlay->lost;
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    SDL_Window* const suiteWindow = g_MainWindow;
    g_MainWindow = SDL_CreateWindow("start-up", 320, 240, 0);
    ASSERT_NE(g_MainWindow, nullptr) << SDL_GetError();
    std::vector<uint32_t> frame(64 * 48, 0x00FF0000u);

    PresentWithStartupRenderer(true);
    PresentArgbFrame(frame.data(), 64 * 4, 64, 48);
    SDL_Renderer* const first = GetPresenterRenderer();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(SDL_GetRendererName(first), SDL_SOFTWARE_RENDERER);
    PresentArgbFrame(frame.data(), 64 * 4, 64, 48);
    EXPECT_EQ(GetPresenterRenderer(), first);
    EXPECT_TRUE(lost.empty());

    PresentWithStartupRenderer(false);
    PresentArgbFrame(frame.data(), 64 * 4, 64, 48);
    EXPECT_EQ(lost, std::vector<SDL_Renderer*>{first});
    EXPECT_NE(GetPresenterRenderer(), nullptr);

    SDL_DestroyWindow(g_MainWindow);
    g_MainWindow = suiteWindow;
    // The presenter forgot the suite window's renderer when the window
    // changed; the next test makes a new one.
    if (SDL_Renderer* orphan = SDL_GetRenderer(suiteWindow)) SDL_DestroyRenderer(orphan);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
}

TEST(FitPicture, EightBitFrameIsNeverUpscaledTheFrontEndIs) {
    const FittedRect a = FitPicture(1920, 1080, 640, 480, false);
    EXPECT_FLOAT_EQ(a.x, 640);
    EXPECT_FLOAT_EQ(a.y, 300);
    EXPECT_FLOAT_EQ(a.w, 640);
    const FittedRect b = FitPicture(1920, 1080, 640, 480, true);
    EXPECT_FLOAT_EQ(b.x, 240);
    EXPECT_FLOAT_EQ(b.y, 0);
    EXPECT_FLOAT_EQ(b.w, 1440);
    EXPECT_FLOAT_EQ(b.h, 1080);
}

// The GPU renderer chosen, but this renderer has no GPU device: the settings
// answer software, and the 8-bit frame is shown as it is.
TEST_F(PresenterTest, HardwareChoiceWithoutADeviceShowsTheSoftwareFrame) {
    const GraphicsSettingsData saved = GraphicsSettings;
    InstallGamePort<ModelRenderer>(GameSingletons::ModelRendererPort, new GpuModelRenderer);
    InstallGamePort<RenderShell>(GameSingletons::RenderShellPort, new PresenterRenderShell);
    GraphicsSettings.Renderer = 1;
    GraphicsSettings.loaded = true;
    EXPECT_FALSE(PresenterHasGpuDevice());
    EXPECT_EQ(GetRenderer(), 0);
    EXPECT_FALSE(HardwareRendererActive());
    constexpr int kW = 320, kH = 240;
    std::vector<uint8_t> frame(kW * kH, 3);
    PresentedColour palette[256] = {};
    palette[3] = {40, 80, 120, 0};
    Present8BitFrame(frame.data(), kW, kW, kH, palette);
    EXPECT_EQ(Pixel(160 + 100, 120 + 100), 0x785028u);
    g_GameSingletons.PortSlot(GameSingletons::ModelRendererPort).Destroy();
    g_GameSingletons.PortSlot(GameSingletons::RenderShellPort).Destroy();
    GraphicsSettings = saved;
}

}  // namespace

namespace {

// An overlay with something to show, or nothing.
bool g_OverlayWantsPresent = false;
struct OverlayQuery : InertPresenterOverlay {
    bool NeedsPresent() override { return g_OverlayWantsPresent; }
};

}  // namespace

// The front end draws again whenever a control moves, mostly the picture on
// show: that one is not presented again unless the window lost its picture or
// the overlay has something to show.
TEST_F(PresenterTest, TheFrontEndFrameOnShowIsNotPresentedAgain) {
    PortOverride<PresenterOverlay, OverlayQuery> overlay(GameSingletons::PresenterOverlayPort);
    std::vector<uint32_t> frame(640 * 480, 0x204060);
    auto presents = [&] {
        const int64_t before = PresentedFrameRate().Total();
        PresentArgbFrame(frame.data(), 640 * 4, 640, 480);
        return PresentedFrameRate().Total() - before;
    };
    struct Step {
        const char* what;
        void (*change)(std::vector<uint32_t>&);
        int64_t presented;
    } steps[] = {
        {"the first frame", [](std::vector<uint32_t>&) {}, 1},
        {"the same again", [](std::vector<uint32_t>&) {}, 0},
        {"one pixel changed", [](std::vector<uint32_t>& f) { f[640 * 479 + 639] = 0xFFFFFF; }, 1},
        {"the same again", [](std::vector<uint32_t>&) {}, 0},
        {"the window's picture lost", [](std::vector<uint32_t>&) { ForgetPresentedFrame(); }, 1},
        {"the overlay up", [](std::vector<uint32_t>&) { g_OverlayWantsPresent = true; }, 1},
        {"the overlay gone", [](std::vector<uint32_t>&) { g_OverlayWantsPresent = false; }, 0},
    };
    for (const Step& s : steps) {
        s.change(frame);
        EXPECT_EQ(presents(), s.presented) << s.what;
    }
    EXPECT_EQ(Pixel(639, 479) & 0xFFFFFF, 0xFFFFFFu);
    // A match frame in between: the front end's next frame is shown again.
    std::vector<uint8_t> match(320 * 240, 0);
    PresentedColour palette[256] = {};
    Present8BitFrame(match.data(), 320, 320, 240, palette);
    EXPECT_EQ(presents(), 1);
}
