/*
 * Plays complete matches and reports how many simulation ticks a second they reach. The set-up
 * writes the game's files, installs the services and switches the globals to batch mode and a
 * fixed clock before the game systems start. Each iteration runs one match, with the clock and
 * tick totals carried on from the last.
 */
#include <SDL3/SDL_hints.h>
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/core/AppContext.h"
#include "app/core/GameClock.h"
#include "app/core/PathString.h"
#include "app/shell/GameSystems.h"
#include "app/shell/SimRunner.h"
#include "app/shell/Wiring.h"
#include "bench/SampleGameFolder.h"
#include "plans/PlanPools.h"
#include "scene/FreeCamera.h"
#include "scene/GauntletLadder.h"
#include "tools/writers/GameConfigWriter.h"
#include "tools/writers/PlanSymbolFolder.h"
#include "tools/writers/SampleAnimationLists.h"
#include "tools/writers/SampleAnims.h"
#include "tools/writers/SampleModels.h"
#include "tools/writers/SamplePlans.h"
#include "tools/writers/SampleSounds.h"
#include "tools/writers/SettingsFiles.h"
#include "tools/writers/TempDir.h"

namespace {

// Whole batch matches between the sample installation's two teams, as the
// runner plays them: every dromer on its plans, fixed clock, no drawing. The
// ticks a second are the figure the runner's summary prints.
void BM_BatchMatch(benchmark::State& state) {
    writers::TempDir dir;
    WriteSampleMatchGame(dir.Path());
    // SDL chooses its audio driver when audio starts, so the hint comes first; the dummy driver
    // needs no sound device.
    SDL_SetHint(SDL_HINT_AUDIO_DRIVER, "dummy");
    InstallGameServices();
    SetBatchMode(true);
    g_FixedClockEnabled = true;
    g_FixedClockMs = 3600000;
    StartGameSystems();
    SetAutopilot(true);
    // Starts from the same value as the fixed clock above; change both together.
    double clockMs = 3600000.0;
    long long ticks = 0;
    // The seed restarts with each repetition, so every repetition plays seeds 1, 2 and 3.
    uint32_t seed = 1;
    int stalled = 0;
    for (auto _ : state) {
        // Set again for each match, so the pairing stays the same whatever the last match left in
        // these globals.
        g_TournamentMode = 0;
        g_SelectedHomeTeam = 0;
        g_SelectedAwayTeam = 1;
        g_SelectedArena = 0;
        if (!SimulateMatch(seed++, clockMs, ticks)) ++stalled;
    }
    state.counters["ticks_per_s"] =
        benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
    state.counters["ticks_per_match"] = static_cast<double>(ticks) / static_cast<double>(state.iterations());
    state.counters["stalled"] = stalled;
    StopGameSystems();
    SetAutopilot(false);
    SetBatchMode(false);
    g_FixedClockEnabled = false;
}
BENCHMARK(BM_BatchMatch)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
