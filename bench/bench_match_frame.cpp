/*
 * Times the software drawing of a match in progress. A sample game is written to a temporary
 * folder, the software renderer's ports and an in-memory data pack are put in place, and the game
 * systems start on a fixed clock with the autopilot on. After a warm-up, each iteration steps the
 * game with the timer paused, then redraws the main camera's views and the HUD. The clock, the
 * ports and the palette are process-wide globals, so they are set before StartGameSystems and
 * given up after StopGameSystems.
 */
#include <SDL3/SDL_hints.h>
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/core/AppContext.h"
#include "app/core/DataPack.h"
#include "app/core/GameClock.h"
#include "app/core/GameSingletons.h"
#include "app/core/PathString.h"
#include "app/shell/GameSystems.h"
#include "app/shell/Wiring.h"
#include "bench/SampleGameFolder.h"
#include "geometry/RandomStream.h"
#include "render/CameraRendering.h"
#include "render/Graphics.h"
#include "render/Palette.h"
#include "render/Rasteriser.h"
#include "render/SoftwareRenderer.h"
#include "scene/CameraObject.h"
#include "scene/FixedStepClock.h"
#include "scene/FreeCamera.h"
#include "scene/GauntletLadder.h"
#include "scene/Match.h"
#include "scene/RenderInterpolator.h"
#include "scene/Sceneman.h"
#include "tools/writers/GameConfigWriter.h"
#include "tools/writers/PlanSymbolFolder.h"
#include "tools/writers/SampleAnimationLists.h"
#include "tools/writers/SampleAnims.h"
#include "tools/writers/SampleGraphics.h"
#include "tools/writers/SampleModels.h"
#include "tools/writers/SamplePlans.h"
#include "tools/writers/SampleSounds.h"
#include "tools/writers/SettingsFiles.h"
#include "tools/writers/TempDir.h"
#include "tools/writers/ZipWriter.h"

namespace {

// A scene object id; unless the object under it is a CameraObject, the benchmark is skipped with
// an error.
constexpr int kMainCameraId = 9;

// A 640 x 480 software frame of a sample match while it runs, with its HUD:
// every object on its plans, the main camera following the play. Each iteration draws the
// frame of the next tick; the tick itself is not timed.
void BM_SoftwareFrameRunningMatch(benchmark::State& state) {
    writers::TempDir dir;
    WriteSampleMatchGame(dir.Path());
    writers::WriteSampleGraphics(dir.Path());
    // SDL's dummy driver opens no sound device. The hint has to be set before SDL starts its
    // audio.
    SDL_SetHint(SDL_HINT_AUDIO_DRIVER, "dummy");
    InstallGameServices();
    g_GameSingletons[GameSingletons::Palette].Reset(new CGPalette);
    InstallGamePort<ModelRenderer>(GameSingletons::ModelRendererPort, new SoftwareModelRenderer);
    InstallGamePort<SceneViewDrawer>(GameSingletons::SceneViewPort, new CameraSceneView);
    InstallGamePort<CameraRenderer>(GameSingletons::CameraRendererPort, MakeSoftwareCameraRenderer());
    InitLights();
    ResizeFrameBuffer(640, 480);
    // The HUD's fonts come from the data pack.
    writers::ZipWriter zip;
    // Read from the source tree at run time, so that folder must still exist where the program was
    // built from.
    for (const char* name : {"fonts/PixelOperator.ttf", "fonts/PixelOperator8.ttf"})
        zip.AddStored(name, writers::ReadFileBytes(std::string(YRRA_SOURCE_DIR) + "/pack/" + name));
    DataPack::OpenBytes(zip.Build().bytes);
    g_FixedClockEnabled = true;
    g_FixedClockMs = 1000;
    g_TournamentMode = 0;
    SetRandomSeed(3);
    StartGameSystems();
    SetAutopilot(true);
    Sceneman* scene = TheSceneman();
    Match* match = TheMatch();
    // The cast gives null for a missing object as well as for one of another type, so the one test
    // of camera below covers both, and a missing scene too.
    auto* camera = scene ? dynamic_cast<CameraObject*>(scene->GetObject(kMainCameraId)) : nullptr;
    if (!match || !camera) {
        state.SkipWithError("no sample match");
        return;
    }
    match->RestartPlay();
    double clockMs = 1000.0;
    auto tick = [&] {
        // The sum stays unwrapped in the double and only the wrapped copy goes to the global
        // clock, so wrapping never feeds back into it.
        clockMs += kStepMs;
        g_FixedClockMs = WrapClockMs(clockMs);
        UpdateGame();
    };
    // Past the face-off, with the play under way.
    for (int i = 0; i < 300; ++i) tick();
    // The HUD is laid out once, as in the window's run.
    FrameState frames;
    for (auto _ : state) {
        state.PauseTiming();
        tick();
        state.ResumeTiming();
        ClearCameraViews();
        camera->ViewIt();
        ClearSoftwareFrame();
        DrawInterpolatedViews(1.0f);
        DrawMatchHud(&frames);
        // Makes the compiler treat the pixels as read, so it cannot drop the writes.
        benchmark::ClobberMemory();
    }
    StopGameSystems();
    SetAutopilot(false);
    g_FixedClockEnabled = false;
    // The ports go in the reverse order of their installing, with the palette, installed first,
    // going last.
    g_GameSingletons.PortSlot(GameSingletons::CameraRendererPort).Destroy();
    g_GameSingletons.PortSlot(GameSingletons::SceneViewPort).Destroy();
    SetDromeOwner(nullptr);
    g_GameSingletons.PortSlot(GameSingletons::ModelRendererPort).Destroy();
    g_GameSingletons[GameSingletons::Palette].Destroy();
}
BENCHMARK(BM_SoftwareFrameRunningMatch)->Unit(benchmark::kMicrosecond);

}  // namespace
