#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <random>
#include <string>
#include <utility>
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

// A prompt picture is decoded only when it declares at most 256 pixels on a
// side: the decoder allocates for whatever size a damaged header gives, and a
// large prompt holds the window while it decodes.
TEST_F(PresenterTest, PromptPicturesWiderThanTheirLimitAreLeftOut) {
    writers::ZipWriter zip;
    for (const auto& [file, width] : {std::pair{"x", kMaxPromptSide}, {"y", kMaxPromptSide + 1}})
        zip.AddStored(std::string("prompts/xbox_button_color_") + file + ".png",
                      writers::EncodePngRgba(std::vector<uint8_t>(size_t(width) * 4, 255), width, 1));
    ASSERT_TRUE(DataPack::OpenBytes(zip.Build().bytes));
    ASSERT_TRUE(EnsurePresenter());
    EXPECT_NE(GetPromptTexture("X"), nullptr);
    EXPECT_EQ(GetPromptTexture("Y"), nullptr);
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

// A window made where a destroyed one was, at the same address: the presenter
// makes it a renderer of its own rather than drawing with the one SDL
// destroyed with the old window. Which test met a reused address depended on
// what other threads had freed, so the shuffled run failed now and then.
TEST_F(PresenterTest, AWindowAtADestroyedWindowsAddressGetsARendererOfItsOwn) {
    SDL_Window* const suiteWindow = g_MainWindow;
    g_MainWindow = SDL_CreateWindow("first", 64, 48, 0);
    ASSERT_NE(g_MainWindow, nullptr) << SDL_GetError();
    const std::vector<uint32_t> red(64 * 48, 0x00FF0000u), green(64 * 48, 0x0000FF00u);
    PresentArgbFrame(red.data(), 64 * 4, 64, 48);
    ASSERT_EQ(Pixel(1, 1), 0xFF0000u);
    SDL_Window* const first = g_MainWindow;
    // With the allocator's per-thread cache of blocks of its size full, the
    // window's block goes where the next window's is taken from.
    const size_t windowBytes = malloc_usable_size(first);
    std::vector<void*> blocks;
    for (int i = 0; i < 16; ++i) blocks.push_back(std::malloc(windowBytes));
    for (void* block : blocks) std::free(block);
    SDL_DestroyWindow(first);
    // Windows made elsewhere are kept until one lands there.
    std::vector<SDL_Window*> elsewhere;
    SDL_Window* again = nullptr;
    for (int i = 0; i < 64 && !again; ++i) {
        SDL_Window* w = SDL_CreateWindow("next", 64, 48, 0);
        ASSERT_NE(w, nullptr) << SDL_GetError();
        if (w == first) {
            again = w;
        } else {
            elsewhere.push_back(w);
        }
    }
    for (SDL_Window* w : elsewhere) SDL_DestroyWindow(w);
    if (again) {
        g_MainWindow = again;
        PresentArgbFrame(green.data(), 64 * 4, 64, 48);
        EXPECT_EQ(GetPresenterRenderer(), SDL_GetRenderer(again));
        EXPECT_EQ(Pixel(1, 1), 0x00FF00u) << "0xFFFFFFFF: no renderer of this window to read";
        SDL_DestroyWindow(again);
    }
    g_MainWindow = suiteWindow;
    if (SDL_Renderer* orphan = SDL_GetRenderer(suiteWindow)) SDL_DestroyRenderer(orphan);
    EnsurePresenter();
    if (!again) GTEST_SKIP() << "no window was made at the destroyed one's address";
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

namespace {

// The window's pixels, 0xRRGGBB each.
std::vector<uint32_t> WindowPixels(int w, int h) {
    std::vector<uint32_t> out;
    SDL_Surface* s = SDL_RenderReadPixels(GetPresenterRenderer(), nullptr);
    SDL_Surface* x = s ? SDL_ConvertSurface(s, SDL_PIXELFORMAT_XRGB8888) : nullptr;
    if (x && x->w == w && x->h == h) {
        out.resize(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int i = 0; i < w; ++i)
                out[size_t(y) * size_t(w) + size_t(i)] =
                    reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(x->pixels) + y * x->pitch)[i] &
                    0xFFFFFFu;
    }
    SDL_DestroySurface(x);
    SDL_DestroySurface(s);
    return out;
}

// The same picture drawn as a window of SDL's software renderer draws it
// through textures: the frame, then the HUD blended over it magnified, or the
// front-end frame stretched onto black.
std::vector<uint32_t> DrawnBySdl(int w, int h, const std::vector<uint32_t>& frame, int fw, int fh,
                                 const SDL_Rect& frameAt, SDL_ScaleMode mode,
                                 const std::vector<uint32_t>* hud = nullptr, int hw = 0, int hh = 0,
                                 const SDL_Rect* hudAt = nullptr) {
    SDL_Surface* out = SDL_CreateSurface(w, h, SDL_PIXELFORMAT_XRGB8888);
    SDL_FillSurfaceRect(out, nullptr, 0);
    SDL_Surface* f =
        SDL_CreateSurfaceFrom(fw, fh, SDL_PIXELFORMAT_XRGB8888, const_cast<uint32_t*>(frame.data()), fw * 4);
    SDL_BlitSurfaceScaled(f, nullptr, out, &frameAt, mode);
    SDL_DestroySurface(f);
    if (hud) {
        SDL_Surface* o = SDL_CreateSurfaceFrom(hw, hh, SDL_PIXELFORMAT_ARGB8888,
                                               const_cast<uint32_t*>(hud->data()), hw * 4);
        SDL_SetSurfaceBlendMode(o, SDL_BLENDMODE_BLEND);
        SDL_BlitSurfaceScaled(o, nullptr, out, hudAt, SDL_SCALEMODE_NEAREST);
        SDL_DestroySurface(o);
    }
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w; ++i)
            pixels[size_t(y) * size_t(w) + size_t(i)] =
                reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(out->pixels) + y * out->pitch)[i] &
                0xFFFFFFu;
    SDL_DestroySurface(out);
    return pixels;
}

int Mismatches(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return -1;
    int wrong = 0;
    for (size_t i = 0; i < a.size(); ++i) wrong += a[i] != b[i];
    return wrong;
}

// A window of its own size for one test, the suite's back after it.
struct SizedWindow {
    SDL_Window* suite = g_MainWindow;
    SizedWindow(int w, int h) { g_MainWindow = SDL_CreateWindow("sized", w, h, 0); }
    ~SizedWindow() {
        if (g_MainWindow) SDL_DestroyWindow(g_MainWindow);
        g_MainWindow = suite;
        if (SDL_Renderer* orphan = SDL_GetRenderer(suite)) SDL_DestroyRenderer(orphan);
        // The presenter lets go of the destroyed window's renderer now: a
        // window made next may come at the same address.
        EnsurePresenter();
    }
};

}  // namespace

// At 1080 lines and more the HUD is magnified two and three times over a
// frame of the window's size; it is drawn into the frame, and the window
// shows what blending it over the frame showed.
TEST_F(PresenterTest, MagnifiedHudOnTheMatchFrameAsTheRendererBlendsIt) {
    struct Case {
        int w, h;
    } cases[] = {{1920, 1080}, {1284, 1000}, {2560, 1440}, {640, 480}};
    std::mt19937 random(62);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        SizedWindow window(c.w, c.h);
        ASSERT_NE(g_MainWindow, nullptr) << SDL_GetError();
        PresentedColour palette[256];
        for (PresentedColour& p : palette) p = {uint8_t(random()), uint8_t(random()), uint8_t(random()), 0};
        std::vector<uint8_t> frame(size_t(c.w) * size_t(c.h));
        for (uint8_t& p : frame) p = uint8_t(random());
        g_RenderTarget8 = RenderTarget8{frame.data(), c.w, c.w, c.h, 0, 0};
        BeginHudOverlay();
        ASSERT_TRUE(HudOverlayActive());
        ClearHudOverlay();
        const HudOverlayView hud = GetHudOverlay();
        // Mostly clear, with every colour somewhere.
        for (int i = 0; i < hud.width * hud.height; ++i)
            g_RenderTarget8.pixels[i] = random() % 3 == 0 ? uint8_t(random()) : uint8_t{255};
        EndHudOverlay();
        Present8BitFrame(frame.data(), c.w, c.w, c.h, palette);

        auto colour = [&](uint8_t i) {
            return uint32_t(palette[i].r) << 16 | uint32_t(palette[i].g) << 8 | palette[i].b;
        };
        std::vector<uint32_t> frame32(frame.size()), hud32(size_t(hud.width) * size_t(hud.height));
        for (size_t i = 0; i < frame.size(); ++i) frame32[i] = 0xFF000000u | colour(frame[i]);
        for (size_t i = 0; i < hud32.size(); ++i)
            hud32[i] = hud.pixels[i] == 255 ? 0u : 0xFF000000u | colour(hud.pixels[i]);
        const SDL_Rect hudAt{hud.offsetX, hud.offsetY, hud.width * hud.scale, hud.height * hud.scale};
        const std::vector<uint32_t> expected =
            DrawnBySdl(c.w, c.h, frame32, c.w, c.h, SDL_Rect{0, 0, c.w, c.h}, SDL_SCALEMODE_LINEAR, &hud32,
                       hud.width, hud.height, &hudAt);
        EXPECT_EQ(Mismatches(WindowPixels(c.w, c.h), expected), 0) << "HUD scale " << hud.scale;
        FreeHudOverlay();
        g_RenderTarget8 = {};
    }
}

// The front-end frame stretched onto a wide window, then a few of its rows
// changed (its lights): the window shows what the renderer's own stretch of
// the whole frame shows.
TEST_F(PresenterTest, StretchedFrontEndFrameAsTheRendererStretchesIt) {
    struct Case {
        int w, h;
    } cases[] = {{1920, 1080}, {1280, 720}, {1001, 999}, {500, 300}};
    std::mt19937 random(62);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        SizedWindow window(c.w, c.h);
        ASSERT_NE(g_MainWindow, nullptr) << SDL_GetError();
        std::vector<uint32_t> frame(640 * 480);
        for (uint32_t& p : frame) p = random() & 0xFFFFFFu;
        const FittedRect fit = FitPicture(c.w, c.h, 640, 480, true);
        const SDL_Rect at{int(fit.x), int(fit.y), int(fit.w), int(fit.h)};
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            PresentArgbFrame(frame.data(), 640 * 4, 640, 480);
            EXPECT_EQ(Mismatches(WindowPixels(c.w, c.h),
                                 DrawnBySdl(c.w, c.h, frame, 640, 480, at, SDL_SCALEMODE_LINEAR)),
                      0);
            const int row = int(random() % 470);
            for (int y = row; y < row + 1 + round * 4; ++y)
                for (int x = 100; x < 200; ++x) frame[size_t(y) * 640 + size_t(x)] = random() & 0xFFFFFFu;
        }
    }
}
