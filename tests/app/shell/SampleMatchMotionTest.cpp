// Dromers of the sample installation driven by the motion items for a whole
// period: they skate on the drome, stay inside it, and replay exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/core/GameClock.h"
#include "app/shell/GameSystems.h"
#include "behaviours/AgendaPools.h"
#include "geometry/CollisionShape.h"
#include "geometry/RandomStream.h"
#include "scene/FixedStepClock.h"
#include "scene/GauntletLadder.h"
#include "scene/Match.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"
#include "tests/app/shell/GameSystemsFixture.h"

namespace {

constexpr int kDromers = 4;

class SampleMatchMotion : public shelltest::GameSystemsTest {
protected:
    // The base set-up runs first, then the globals this test depends on. With g_NoPeriodEnd set,
    // the tick loop can cover a whole period length without the period ending under it.
    void SetUp() override {
        GameSystemsTest::SetUp();
        g_TournamentMode = 0;
        g_NoPeriodEnd = true;
    }
    // The flag is a global that outlives the fixture, so it is put back before the base tears
    // down; otherwise a later test would play periods that never end.
    void TearDown() override {
        g_NoPeriodEnd = false;
        GameSystemsTest::TearDown();
    }

    // Each dromer pushes forward, steers to a point across the drome, glides
    // and stands by its heading; returns every dromer's position per tick.
    std::vector<float> Run() {
        // Run returns a value, so the fatal ASSERT macros cannot be used in it. A failed start
        // gives an empty track, which the test rejects.
        std::vector<float> track;
        // Seed and both clocks go back to the same values on each call; the exact comparison of
        // two runs rests on this.
        SetRandomSeed(11);
        m_clockMs = 1000.0;
        g_FixedClockMs = 1000;
        EXPECT_TRUE(StartGameSystems());
        Sceneman* scene = TheSceneman();
        Match* match = TheMatch();
        if (!scene || !match) return track;
        match->RestartPlay();
        for (int id = 0; id < kDromers; ++id) {
            EngineObject* dromer = scene->GetObject(id);
            SurfaceMotion* m = dromer ? dromer->GetMotion() : nullptr;
            if (!m) {
                ADD_FAILURE() << "no dromer " << id;
                continue;
            }
            m->InitOnSurface();
            for (int kind : {4, 5, 11, 16}) {
                AgendaItem* item = FindAgendaPool(kind)->Acquire();
                item->Init(dromer, nullptr);
                item->Add();
                // The goals fall in four different quarters: dromer 0 gets (-60, 120), 1 gets (60,
                // 120), 2 gets (-60, -120) and 3 gets (60, -120).
                const float goal[3] = {id % 2 ? 60.0f : -60.0f, id < 2 ? 120.0f : -120.0f, 0.0f};
                item->SetPoint(goal);
            }
        }
        const int ticks = static_cast<int>(match->GetPeriodLength() / kStepMs);
        EXPECT_GT(ticks, 30);
        const CollisionEllipsoid& arena = g_ArenaEllipsoid;
        for (int tick = 0; tick < ticks; ++tick) {
            m_clockMs += kStepMs;
            g_FixedClockMs = WrapClockMs(m_clockMs);
            RecordTick();
            match->MatchTick();
            for (int id = 0; id < kDromers; ++id) {
                const Vec3 p = scene->GetObject(id)->GetMotion()->position;
                // On the drome's surface, walls and roof included.
                const float level = p.x * p.x / (arena.a * arena.a) + p.y * p.y / (arena.b * arena.b) +
                                    p.z * p.z / (arena.c * arena.c);
                // The ellipsoid's equation gives 1 on the surface, less inside and more outside,
                // so a dromer that sinks in or lifts off fails on the tick it happens.
                EXPECT_NEAR(level, 1.0f, 1e-3f) << id << " at tick " << tick;
                track.insert(track.end(), {p.x, p.y, p.z});
            }
        }
        StopGameSystems();
        return track;
    }

    double m_clockMs = 1000.0;
};

// The track holds 3 floats for each of 4 dromers, 12 a tick. Stepping back 12 from the end lands
// on dromer 0's x in the last tick, and + 1 is its y. The check for an empty track comes first
// because the unsigned subtraction would wrap.
TEST_F(SampleMatchMotion, DromersSkateOnTheDromeForAPeriodAndReplayExactly) {
    const std::vector<float> first = Run();
    ASSERT_FALSE(first.empty());
    // They moved.
    const std::size_t last = first.size() - 3 * kDromers;
    EXPECT_GT(std::fabs(first[last + 1] - first[1]), 10.0f);
    EXPECT_EQ(first, Run());
}

}  // namespace
