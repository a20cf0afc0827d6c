#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "app/core/GameClock.h"
#include "app/core/GameSingletons.h"
#include "behaviours/BehaviorPools.h"
#include "bench/SampleGameFolder.h"
#include "geometry/models/ModelDatabase.h"
#include "plans/PlanPools.h"
#include "scene/EngineObject.h"
#include "scene/FixedStepClock.h"
#include "scene/Match.h"
#include "scene/Sceneman.h"

namespace {

// The largest resident size this process has had, in MB.
double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Simulated match ticks on the sample installation's objects with the fixed
// clock, as the batch runner steps them (no drawing), every object running its
// sample plan. Periods do not end, so every tick is a running one.
void BM_MatchTicks(benchmark::State& state) {
    SampleGameFolder folder;
    InstallGamePort<GamePoolFactory>(GameSingletons::PoolFactoryPort, MakeGamePoolFactory());
    InstallPlanService();
    g_GameSingletons[GameSingletons::ModelDatabase].Reset(new ModelDatabase);
    g_FixedClockEnabled = true;
    g_FixedClockMs = 1000;
    g_NoPeriodEnd = true;
    auto* scene = new Sceneman;
    g_GameSingletons[GameSingletons::Sceneman].Reset(scene);
    g_GameSingletons[GameSingletons::Match].Reset(new Match);
    scene->InitSceneman("game.cfg");
    TheMatch()->StartMatch();
    TheMatch()->RestartPlay();
    scene->BroadcastSceneMessage(0, 0, 23);
    double clockMs = 1000.0;
    for (auto _ : state) {
        clockMs += kStepMs;
        g_FixedClockMs = WrapClockMs(clockMs);
        RecordTick();
        TheMatch()->MatchTick();
    }
    state.SetItemsProcessed(state.iterations());
    // The whole process at its largest: run alone, the benchmark program and one match.
    state.counters["peak_MB"] = PeakResidentMegabytes();
    state.counters["objects"] = scene->GetActiveCount();
    int planned = 0;
    for (int i = 0; i < scene->GetActiveCount(); ++i) {
        if (EngineObject* object = scene->GetActive(i); object && object->GetPlanRuntime()) ++planned;
    }
    state.counters["planned"] = planned;
    g_GameSingletons[GameSingletons::Match].Destroy();
    g_GameSingletons[GameSingletons::Sceneman].Destroy();
    g_GameSingletons[GameSingletons::ModelDatabase].Destroy();
    g_NoPeriodEnd = false;
    g_FixedClockEnabled = false;
}
BENCHMARK(BM_MatchTicks)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
