/*
 * Times motion and collision arithmetic without drawing: twelve SurfaceMotion ticks on the arena
 * ellipsoid, one line against that ellipsoid, and one swept box test. In the tick benchmark each
 * motion has a single agenda item at its head for Tick to run, which glides or bounces the mover.
 * A scene and a match are installed first, and the match's tick lengths are filled in by hand.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/core/GameSingletons.h"
#include "behaviours/base/AgendaItem.h"
#include "bench/SampleGameFolder.h"
#include "geometry/CollisionShape.h"
#include "geometry/SweptOverlap.h"
#include "scene/EngineObject.h"
#include "scene/Match.h"
#include "scene/ObjectDef.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"

namespace {

// A dromer's usual tick: steer, accelerate and land on the floor.
// Items that only steer; the chain operations are never called here.
class BenchItem : public AgendaItem {
public:
    bool Add() override { return false; }
    void Remove() override {}
    void Release() override {}
};

class GlideItem : public BenchItem {
public:
    explicit GlideItem(SurfaceMotion* m) : m_motion(m) {}
    bool Add() override { return true; }
    void Remove() override {}
    void Release() override {}
    void Process(int) override {
        SurfaceMotion& m = *m_motion;
        m.Steer();
        // Added whole, with no factor of tick time, so the vector counts as a change of velocity
        // per tick.
        m.velocity.x += m.accelerationVector.x;
        m.velocity.y += m.accelerationVector.y;
        m.velocity.z += m.accelerationVector.z;
        m.Land();
    }

private:
    // Borrowed from the EngineObject that has the motion; the item never deletes it.
    SurfaceMotion* m_motion;
};

// The rok's: fall, and bounce off the shell when it leaves the drome.
class BounceItem : public BenchItem {
public:
    explicit BounceItem(SurfaceMotion* m) : m_motion(m) {}
    bool Add() override { return true; }
    void Remove() override {}
    void Release() override {}
    void Process(int) override {
        SurfaceMotion& m = *m_motion;
        m.FallStep();
        if (m.surface->Contains(m.position)) return;
        Vec3 hit;
        // The position is pulled back to the shell only when the result is exactly 1; otherwise it
        // stays where the fall left it. The normal is refreshed after this, once the position is
        // final, and before the bounce.
        if (m.surface->IntersectSegment(m.previousPosition, m.position, &hit) == 1) m.position = hit;
        m.RefreshNormal();
        m.Bounce();
    }

private:
    SurfaceMotion* m_motion;
};

// The twelve movers of a match: ten gliding, two bouncing.
void BM_SurfaceMotionTick12(benchmark::State& state) {
    SampleGameFolder folder;
    auto* scene = new Sceneman();
    g_GameSingletons[GameSingletons::Sceneman].Reset(scene);
    g_GameSingletons[GameSingletons::Match].Reset(new Match);
    // These four values must agree: a tick of 1/30 s goes with a rate of 30 and a squared rate of
    // 900.
    TheMatch()->tickTime = 1.0f / 30.0f;
    TheMatch()->tickTime2 = TheMatch()->tickTime * TheMatch()->tickTime;
    TheMatch()->previousTickRate = 30.0f;
    TheMatch()->previousTickRateSquared = 900.0f;
    std::vector<std::unique_ptr<EngineObject>> objects;
    std::vector<std::unique_ptr<AgendaItem>> items;
    for (int i = 0; i < 12; ++i) {
        ObjectDef def;
        def.name = "mover";
        def.modelFile = "null";
        def.typeCode = 13;
        def.speed = 30.0f;
        def.acceleration = 60.0f;
        def.elasticity = 0.8f;
        def.azimuth = 30.0f * i;
        objects.push_back(std::make_unique<EngineObject>(20 + i, &def));
        SurfaceMotion& m = *objects.back()->GetMotion();
        m.surface = &g_ArenaEllipsoid;
        // Spreads the movers in a slanting row, from (-50, 20) for the first to (49, -13) for the
        // last.
        m.position = Vec3{-50.0f + 9.0f * i, 20.0f - 3.0f * i, 0.0f};
        if (i < 10) {
            m.InitOnSurface();
            m.thrust = 0.02f;
            // Runs from -0.005 through 0 at i = 5 to 0.004, so the gliders do not all turn alike.
            m.sideRate = 0.001f * (i - 5);
            items.push_back(std::make_unique<GlideItem>(&m));
        } else {
            m.velocity = Vec3{1.0f, -0.5f, 0.3f};
            items.push_back(std::make_unique<BounceItem>(&m));
        }
        // A bare pointer: items keeps the ownership. Growing that vector moves only the
        // unique_ptrs, so the address stays good.
        m.agendaHead = items.back().get();
    }
    for (auto _ : state) {
        for (auto& o : objects) o->GetMotion()->Tick();
        benchmark::ClobberMemory();
    }
    // Unlinked first, so that destroying the objects cannot reach items the vector still owns. The
    // objects then go before the match and the scene.
    for (auto& o : objects) o->GetMotion()->agendaHead = nullptr;
    objects.clear();
    g_GameSingletons[GameSingletons::Match].Destroy();
    g_GameSingletons[GameSingletons::Sceneman].Destroy();
}
BENCHMARK(BM_SurfaceMotionTick12);

void BM_EllipsoidIntersectLine(benchmark::State& state) {
    Vec3 hit;
    Vec3 p{10.0f, -20.0f, -60.0f};
    const Vec3 n{0.1f, -0.2f, 1.0f};
    for (auto _ : state) {
        benchmark::DoNotOptimize(g_ArenaEllipsoid.IntersectLine(n, p, &hit));
        // Each line starts from the last hit, so the passes depend on one another and the call
        // cannot be moved out of the loop.
        p.x = hit.x * 0.5f;
    }
}
BENCHMARK(BM_EllipsoidIntersectLine);

void BM_SweptBoxOverlap8Steps(benchmark::State& state) {
    BoundsRecord a, b;
    a.valid = b.valid = 1;
    // On each axis a ends at 1 and b starts at 5. Neither moves in z, so the gap of 4 there
    // remains and the boxes never meet.
    for (int k = 0; k < 3; ++k) {
        a.max[k] = 1.0f;
        b.min[k] = 5.0f;
        b.max[k] = 6.0f;
    }
    const Vec3 ma{1.01f, 0.0f, 0.0f}, mb{0.0f, 0.2f, 0.0f};
    for (auto _ : state) benchmark::DoNotOptimize(SweptBoxOverlap(a, ma, mb, b));
}
BENCHMARK(BM_SweptBoxOverlap8Steps);

}  // namespace
