#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/PathString.h"
#include "behaviours/AgendaPools.h"
#include "behaviours/BehaviorPools.h"
#include "behaviours/CTimerActivity.h"
#include "plans/ObjectPlan.h"
#include "plans/PlanLoader.h"
#include "plans/PlanPools.h"
#include "scene/EngineObject.h"
#include "tools/writers/SampleAnimationLists.h"
#include "tools/writers/SamplePlans.h"
#include "tools/writers/TempDir.h"

namespace {

struct PlanOwner : EngineObject {
    using EngineObject::EngineObject;
    void Run(PlanRuntime* plan) { currentPlan = plan; }
};

// The sample installation's plans, as its maker compiles them.
std::vector<PlanWords> SamplePlans() {
    writers::TempDir dir;
    writers::WriteSamplePlans(dir.Path());
    std::vector<PlanWords> plans;
    for (const char* name : {"Human", "Defense", "Keys", "Rok", "Camera"}) {
        const std::vector<uint8_t> bytes = writers::ReadFileBytes(dir.Path() / (std::string(name) + ".pbn"));
        plans.push_back(WidenPlanWords(ReadPbnWords(bytes)));
    }
    return plans;
}

// Twelve objects running the sample plans in turn: a tick steps every plan,
// fires the current behaviour's collision interactor and delivers a message to
// the first message interactor that listens.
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
        InstallPlanService();
        const std::vector<PlanWords> sample = SamplePlans();
        for (int id = 0; id < 12; ++id) {
            const PlanWords& words = sample[static_cast<std::size_t>(id) % sample.size()];
            owners.push_back(std::make_unique<PlanOwner>(id, nullptr));
            plans.push_back(std::make_unique<ObjectPlan>());
            plans.back()->owner = owners.back().get();
            owners.back()->Run(plans.back().get());
            if (plans.back()->AdoptWords(words) && plans.back()->InstantiatePlan()) ++running;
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
    int running = 0;
};

// The timers the messages set run out on the agenda's own tick, which is not
// measured here; they are taken off at once, so that the agendas and the
// timers' pool do not grow with the iterations.
void DropTimers(EngineObject& owner) {
    for (AgendaItem* item = owner.GetAgendaHead(); item;) {
        AgendaItem* next = item->next;
        if (item->kind == CTimerActivity::kKind) item->Remove();
        item = next;
    }
}

void BM_InterpreterTick12(benchmark::State& state) {
    PlanScene scene;
    if (scene.running != 12) state.SkipWithError("a sample plan does not run");
    for (auto _ : state) {
        for (auto& plan : scene.plans) {
            plan->Tick();
            GameBehaviorObject* behavior = plan->currentBehavior;
            if (CollInteractor* c = behavior ? behavior->collInteractors : nullptr; c && c->GetArmed() == 1)
                c->Trigger(0, -1, 0);
            MsgInteractor* m = plan->planMsgInteractors;
            if (!m && behavior) m = behavior->msgInteractors;
            uint16_t path = 0xFFFF;
            if (m) m->Deliver(1, path, 0);
            DropTimers(*plan->owner);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InterpreterTick12);

}  // namespace
