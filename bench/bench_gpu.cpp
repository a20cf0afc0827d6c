#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "render/gpu/GpuDrawQueue.h"
#include "render/gpu/GpuRenderer.h"
#include "tests/render/SampleDromeScene.h"

namespace {

// The software frame's scene drawn by the GPU renderer on whatever device SDL
// makes (the software Vulkan driver on a machine without a GPU), with the
// settings' default flags (painter's order, three lights), with shadow maps
// (argument 1) or blob shadows (0). One frame is queuing the scene, rendering
// it and reading it back, as the presenter does.
void BM_GpuFrameSampleDrome(benchmark::State& state) {
    // Offscreen unless the environment names a video driver: no display is
    // needed. A hint, since SDL no longer reads the environment once another
    // benchmark has started it.
    const bool ownDriver = SDL_GetHint(SDL_HINT_VIDEO_DRIVER) == nullptr;
    if (ownDriver) SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
    if (!SDL_Init(SDL_INIT_VIDEO)) {
        state.SkipWithError((std::string("left out: SDL video did not start: ") + SDL_GetError()).c_str());
        if (ownDriver) SDL_ResetHint(SDL_HINT_VIDEO_DRIVER);
        return;
    }
    SDL_GPUDevice* device = SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_SPIRV, false, nullptr);
    if (!device) {
        state.SkipWithError((std::string("left out: no GPU device: ") + SDL_GetError()).c_str());
        SDL_Quit();
        if (ownDriver) SDL_ResetHint(SDL_HINT_VIDEO_DRIVER);
        return;
    }
    const GraphicsSettingsData saved = GraphicsSettings;
    for (int i = 0; i < kGraphicsFlagCount; ++i)
        GraphicsSettings.flags[i] = GraphicsFlagTable[i].defaultValue;
    GraphicsSettings.flags[kFlagShadowMaps] = state.range(0) != 0;
    GraphicsSettings.loaded = true;
    {
        sample_scene::Scene scene(640, 480, 12);
        struct AlwaysGpu : GpuModelRenderer {
            bool HardwareRendererActive() override { return true; }
        };
        InstallGamePort<ModelRenderer>(GameSingletons::ModelRendererPort, new AlwaysGpu);
        InstallGamePort<RenderShell>(GameSingletons::RenderShellPort, new PresenterRenderShell);
        std::vector<uint8_t> rgba;
        size_t items = 0;
        for (auto _ : state) {
            scene.Frame();
            items = GpuDrawQueue.items.size();
            RenderGpuFrame(device, 640, 480, PresentedPalette);
            if (!ReadGpuFrame(device, rgba, nullptr, nullptr)) state.SkipWithError("no frame");
        }
        state.counters["items"] = double(items);
        ReleaseGpuRenderer();
    }
    g_GameSingletons.PortSlot(GameSingletons::RenderShellPort).Destroy();
    GraphicsSettings = saved;
    SDL_DestroyGPUDevice(device);
    SDL_Quit();
    if (ownDriver) SDL_ResetHint(SDL_HINT_VIDEO_DRIVER);
}
BENCHMARK(BM_GpuFrameSampleDrome)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
