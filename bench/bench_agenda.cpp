#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "behaviours/AgendaPools.h"
#include "behaviours/BehaviorPools.h"
#include "behaviours/base/AgendaItem.h"
#include "scene/EngineObject.h"

namespace {

// Twelve objects with four items each, as in a match: the chain of every
// object runs once a tick.
struct AgendaScene {
    AgendaScene() {
        CreateBehaviorPools();
        CreateAgendaPools();
        PreallocateBehaviorPools();
        PreallocateAgendaPools();
        for (int id = 0; id < 12; ++id) {
            objects.push_back(std::make_unique<EngineObject>(id, nullptr));
            for (int kind : {1, 11, 14, 16}) {
                AgendaItem* item = FindAgendaPool(kind)->Acquire();
                item->Init(objects.back().get(), nullptr);
                item->Add();
            }
        }
    }
    ~AgendaScene() {
        for (auto& o : objects) o->SetAgendaHead(nullptr);
        DestroyBehaviorPools();
        DestroyAgendaPools();
    }
    std::vector<std::unique_ptr<EngineObject>> objects;
};

void BM_AgendaTick12x4(benchmark::State& state) {
    AgendaScene scene;
    for (auto _ : state) {
        for (auto& o : scene.objects) {
            if (AgendaItem* head = o->GetAgendaHead()) head->Process(0);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AgendaTick12x4);

}  // namespace
