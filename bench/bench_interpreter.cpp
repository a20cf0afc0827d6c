#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/PathString.h"
#include "behaviours/AgendaPools.h"
#include "behaviours/BehaviorPools.h"
#include "plans/ObjectPlan.h"
#include "plans/PlanPools.h"
#include "scene/EngineObject.h"
#include "tools/writers/PlanWords.h"
#include "tools/writers/SampleAnimationLists.h"
#include "tools/writers/TempDir.h"

namespace {

struct PlanOwner : EngineObject {
    using EngineObject::EngineObject;
    void Run(PlanRuntime* plan) { currentPlan = plan; }
};

// Two in-place behaviours and a message interactor whose body takes a
// decision and runs actions of each branch.
PlanWords InterpreterPlan() {
    writers::PlanWords w;
    for (const char* name : {"Skate", "Wait"}) w.Statement(0x70000, 2).Value(6).String(name);
    w.Statement(0x1B0000, 1).Statement(0x50000, 2).Value(9);
    w.Statement(0x80000000, 3);
    w.Statement(0x180000, 1).Value(8);
    w.Statement(0x170000, 3).Value(26);
    w.Statement(0x40000000, 2).Statement(0x180000, 1).Value(69).Statement(0x180002, 1).Value(88);
    w.Statement(0x180000, 1).Value(120);
    w.Statement(0x180000, 2).Value(131).Value(0xABCDABCE);
    w.End();
    return PlanWords(w.words.begin(), w.words.end());
}

// Twelve objects running the plan: a tick steps every plan and delivers one
// message to each.
struct PlanScene {
    PlanScene() {
        CreateBehaviorPools();
        CreateAgendaPools();
        {
            writers::TempDir lists;
            writers::WriteSampleAnimationLists(lists.Path());
            const PathString saved = g_AppContext.dataFolder;
            g_AppContext.dataFolder = PathString((lists.Str() + "/").c_str());
            RegisterPlanFunctions();
            g_AppContext.dataFolder = saved;
        }
        RegisterPlanValueFunctions();
        PreallocateBehaviorPools();
        PreallocateAgendaPools();
        PreallocateInteractorPools();
        InstallPlanPoolHooks();
        const PlanWords words = InterpreterPlan();
        for (int id = 0; id < 12; ++id) {
            owners.push_back(std::make_unique<PlanOwner>(id, nullptr));
            plans.push_back(std::make_unique<ObjectPlan>());
            plans.back()->owner = owners.back().get();
            owners.back()->Run(plans.back().get());
            plans.back()->AdoptWords(words);
            plans.back()->InstantiatePlan();
        }
    }
    ~PlanScene() {
        for (std::size_t i = 0; i < plans.size(); ++i) {
            plans[i]->Clear();
            owners[i]->Run(nullptr);
        }
        DestroyBehaviorPools();
        DestroyAgendaPools();
        DestroyInteractorPools();
    }
    std::vector<std::unique_ptr<PlanOwner>> owners;
    std::vector<std::unique_ptr<ObjectPlan>> plans;
};

void BM_InterpreterTick12(benchmark::State& state) {
    PlanScene scene;
    for (auto _ : state) {
        for (auto& plan : scene.plans) {
            plan->Tick();
            uint16_t path = 0xFFFF;
            if (MsgInteractor* m = plan->planMsgInteractors) m->Deliver(1, path, 0);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InterpreterTick12);

}  // namespace
