// The sample drome presented in a real window by the GPU renderer and by the
// software renderer, from the same fixed view: the two pictures must have the
// same framing and their colours must come from the same palette ramps. Runs
// under a virtual X server (under_xvfb.sh); skipped when the presenter's
// renderer has no GPU device.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "app/core/AppContext.h"
#include "render/Presenter.h"
#include "render/gpu/GpuDrawQueue.h"
#include "render/gpu/GpuRenderer.h"
#include "tests/render/SampleDromeScene.h"

namespace {

constexpr int kW = 640, kH = 480;

// The ramp a palette index belongs to; a fixed colour is its own ramp.
int RampOf(int index) {
    if (index >= 32 && index <= 127) return 1000 + (index - 32) / 16;
    if (index >= 128 && index <= 239) return 2000 + (index - 128) / 8;
    return index;
}

// Every palette entry a colour of its own, so that a pixel names its index.
void FillDistinctPalette() {
    for (int i = 0; i < 256; ++i)
        PresentedPalette[i] = {uint8_t(i), uint8_t(255 - i), uint8_t((i * 37) & 255), 0};
}

// The window's pixels as palette indices, -1 where a pixel is no palette colour.
std::vector<int> WindowIndices() {
    std::map<uint32_t, int> index;
    for (int i = 255; i >= 0; --i) {
        const PresentedColour& c = PresentedPalette[i];
        index[uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b] = i;
    }
    std::vector<int> out(size_t(kW) * kH, -2);
    SDL_Surface* s = SDL_RenderReadPixels(GetPresenterRenderer(), nullptr);
    if (!s) return out;
    if (s->w == kW && s->h == kH)
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                uint8_t r = 0, g = 0, b = 0;
                SDL_ReadSurfacePixel(s, x, y, &r, &g, &b, nullptr);
                const auto found = index.find(uint32_t(r) << 16 | uint32_t(g) << 8 | b);
                out[size_t(y) * kW + x] = found == index.end() ? -1 : found->second;
            }
    SDL_DestroySurface(s);
    return out;
}

// Writes the indices as a grey picture when YRRA_DUMP_FRAME names a folder.
void Dump(const std::vector<int>& indices, const char* name) {
    const char* folder = std::getenv("YRRA_DUMP_FRAME");
    if (!folder) return;
    if (FILE* f = std::fopen((std::string(folder) + "/" + name).c_str(), "wb")) {
        std::fprintf(f, "P5\n%d %d\n255\n", kW, kH);
        for (int i : indices) std::fputc(i < 0 ? 0 : i, f);
        std::fclose(f);
    }
}

class GpuWindowTest : public testing::Test {
protected:
    void SetUp() override {
        SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "x11", SDL_HINT_OVERRIDE);
        if (!SDL_Init(SDL_INIT_VIDEO)) GTEST_SKIP() << "no X display: " << SDL_GetError();
        g_MainWindow = SDL_CreateWindow("Torvane GPU", kW, kH, 0);
        ASSERT_NE(g_MainWindow, nullptr) << SDL_GetError();
        SDL_ShowWindow(g_MainWindow);
        SDL_SyncWindow(g_MainWindow);
        m_saved = GraphicsSettings;
    }
    void TearDown() override {
        GraphicsSettings = m_saved;
        g_GameSingletons.PortSlot(GameSingletons::RenderShellPort).Destroy();
        // The window and SDL stay up until the process ends, as in the
        // program: the GPU drivers keep allocations past their unloading.
    }
    GraphicsSettingsData m_saved;
};

TEST_F(GpuWindowTest, SampleDromeMatchesTheSoftwareRenderersView) {
    ASSERT_TRUE(EnsurePresenter());
    if (!GetRendererGpuDevice(GetPresenterRenderer()))
        GTEST_SKIP() << "the renderer \"" << SDL_GetRendererName(GetPresenterRenderer())
                     << "\" has no GPU device";
    for (int i = 0; i < kGraphicsFlagCount; ++i)
        GraphicsSettings.flags[i] = GraphicsFlagTable[i].defaultValue;
    // Palette colours only: the sample installation's textures are not here.
    GraphicsSettings.flags[kFlagTextures] = 0;
    GraphicsSettings.loaded = true;

    sample_scene::Scene scene(kW, kH, 12);
    InstallGamePort<ModelRenderer>(GameSingletons::ModelRendererPort, new GpuModelRenderer);
    InstallGamePort<RenderShell>(GameSingletons::RenderShellPort, new PresenterRenderShell);
    FillDistinctPalette();
    const SoftwareFrameBufferData& f = SoftwareFrameBuffer;

    GraphicsSettings.Renderer = kRendererGpuOnAnyDevice;
    ASSERT_EQ(GetRenderer(), 1);
    scene.Frame();
    EXPECT_FALSE(GpuDrawQueue.items.empty());
    Present8BitFrame(f.pixels.data(), f.width, f.width, f.height, PresentedPalette);
    const std::vector<int> gpu = WindowIndices();
    Dump(gpu, "gpu.pgm");

    GraphicsSettings.Renderer = 0;
    ASSERT_EQ(GetRenderer(), 0);
    scene.Frame();
    Present8BitFrame(f.pixels.data(), f.width, f.width, f.height, PresentedPalette);
    const std::vector<int> software = WindowIndices();
    Dump(software, "software.pgm");

    // The software picture is its frame buffer, shown one to one.
    for (size_t i = 0; i < software.size(); ++i) ASSERT_EQ(software[i], f.pixels[i]) << i;

    // Where the software renderer drew something, the GPU renderer drew a
    // palette colour (its target is shown one to one) of the same ramp.
    int covered = 0, palettePixels = 0, sameRamp = 0;
    const int background = f.pixels[0];
    for (size_t i = 0; i < gpu.size(); ++i) {
        if (software[i] == background) continue;
        ++covered;
        if (gpu[i] < 0) continue;
        ++palettePixels;
        sameRamp += RampOf(gpu[i]) == RampOf(software[i]);
    }
    EXPECT_GT(covered, kW * kH / 2);
    EXPECT_GE(palettePixels, covered * 99 / 100);
    EXPECT_GE(sameRamp, covered * 95 / 100) << sameRamp << " of " << covered;
}

}  // namespace
