/*
 * Measures what one tick of agenda processing costs for a group of moving objects. The scene's
 * constructor fills the global behaviour and agenda pools and lends items from them to its
 * objects; the timed loop then only processes each object's chain from its head. Tear-down runs
 * the other way: chains first, pools next, objects last.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "behaviours/AgendaPools.h"
#include "behaviours/BehaviorPools.h"
#include "behaviours/base/AgendaItem.h"
#include "geometry/CollisionShape.h"
#include "scene/EngineObject.h"
#include "scene/SurfaceMotion.h"

namespace {

// Twelve objects with four items each, as in a match: each glides on the
// arena floor, pushed forward and steered toward a point, its orientation
// rebuilt; the chain of every object runs once a tick.
struct AgendaScene {
    AgendaScene() {
        // The pools must exist before they are filled, and be filled before the loop below
        // borrows: Acquire reads the head of the free list, which Preallocate sets.
        CreateBehaviorPools();
        CreateAgendaPools();
        PreallocateBehaviorPools();
        PreallocateAgendaPools();
        for (int id = 0; id < 12; ++id) {
            objects.push_back(std::make_unique<EngineObject>(id, nullptr));
            SurfaceMotion& m = *objects.back()->GetMotion();
            m.owner = objects.back().get();
            m.surface = &g_ArenaEllipsoid;
            // Id 7 stands at x = -40 + 49 = 9 and y = 10 * (7 % 3) = 10.
            m.position =
                Vec3{-40.0f + 7.0f * static_cast<float>(id), 10.0f * static_cast<float>(id % 3), 0.0f};
            m.InitOnSurface();
            m.speedLimit = 2.0f;
            m.accelerationPerTick = 0.05f;
            m.steeringScale = 1.0f;
            m.gravity = 32.0f / 900.0f;
            for (int kind : {4, 5, 11, 16}) {
                AgendaItem* item = FindAgendaPool(kind)->Acquire();
                item->Init(objects.back().get(), nullptr);
                item->Add();
                const float goal[3] = {30.0f, -60.0f, 0.0f};
                item->SetPoint(goal);
            }
        }
    }
    ~AgendaScene() {
        // The items belong to the pools, so the objects let go of them before the pools are
        // destroyed.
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
