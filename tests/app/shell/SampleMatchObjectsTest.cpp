// The sample installation's match objects: players with their rating sets,
// the rok, goals, ramps, weapons and explosions, through the match tick.
#include <gtest/gtest.h>

#include <vector>

#include "app/core/GameClock.h"
#include "app/shell/GameSystems.h"
#include "geometry/RandomStream.h"
#include "scene/ArenaObjects.h"
#include "scene/FixedStepClock.h"
#include "scene/GauntletLadder.h"
#include "scene/Match.h"
#include "scene/ParticleSystem.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"
#include "tests/app/shell/GameSystemsFixture.h"

namespace {

constexpr int kTicks = 150;
constexpr int kExplosionTick = 20;

// The defaulted comparison is exact, float by float, so the smallest drift between two runs makes
// the results differ.
struct RunResult {
    uint32_t draws = 0;
    std::vector<float> values;
    bool operator==(const RunResult&) const = default;
};

class SampleMatchObjects : public shelltest::GameSystemsTest {
protected:
    // Stamina and draining are both switched on because Run expects the dromers' condition to have
    // fallen below 100 by its end.
    void SetUp() override {
        GameSystemsTest::SetUp();
        g_TournamentMode = 0;
        g_NoPeriodEnd = true;
        g_StaminaEnabled = 1;
        g_ConditionDraining = 1;
    }
    void TearDown() override {
        g_NoPeriodEnd = false;
        g_ConditionDraining = 1;
        GameSystemsTest::TearDown();
    }

    // Seeds the random stream and sets the clocks before the game systems start, so whatever the
    // start-up draws is the same each time. Returns null when there is no scene, and callers check
    // for that before they tick.
    Sceneman* Start() {
        SetRandomSeed(7);
        g_ConditionDraining = 1;
        m_clockMs = 1000.0;
        g_FixedClockMs = 1000;
        EXPECT_TRUE(StartGameSystems());
        Sceneman* scene = TheSceneman();
        if (scene) {
            TheMatch()->RestartPlay();
            scene->BroadcastSceneMessage(0, 0, 23);
        }
        return scene;
    }

    // The clock moves first, then the tick is recorded, then the match runs on it. The running
    // time is kept as a double and the global clock is derived from it afresh each tick, so
    // conversion errors do not add up.
    void Tick() {
        m_clockMs += kStepMs;
        g_FixedClockMs = WrapClockMs(m_clockMs);
        RecordTick();
        TheMatch()->MatchTick();
    }

    // A fixed number of ticks with an explosion over dromer 0 from tick 20; the
    // explosion is set off directly, without the agenda item that would step
    // it, so the test steps it.
    RunResult Run() {
        RunResult result;
        Sceneman* scene = Start();
        if (!scene) return result;
        // The cast gives null both for a missing object and for one of another class, so the one
        // check below covers either case.
        auto* explosion = dynamic_cast<ParticleSystem*>(scene->GetObject(60));
        if (!explosion) {
            ADD_FAILURE() << "no explosion 60";
            return result;
        }
        for (int tick = 0; tick < kTicks; ++tick) {
            if (tick == kExplosionTick) {
                // The count is taken just before the explosion is placed and set off, so the
                // difference holds the draws of those two calls alone and none of the match
                // tick's.
                const uint32_t before = g_RandomDrawCount;
                const Vec3 at = scene->GetObject(0)->GetMotion()->position;
                explosion->Orient(at, {0.0f, 0.0f, 1.0f});
                explosion->Spawn(30.0f, 150.0f);
                EXPECT_EQ(g_RandomDrawCount - before, 600u);
            }
            // The comparison is strict, so the explosion is not stepped in the tick that sets it
            // off: it gets 129 updates, in ticks 21 to 149. Each one uses the tick time left by
            // the previous match tick, since Tick comes after it.
            if (tick > kExplosionTick) explosion->Update(TheMatch()->tickTime);
            Tick();
        }
        // Read before the restart of play below, so draws made by the restart stay out of the
        // compared number.
        result.draws = g_RandomDrawCount;
        EXPECT_TRUE(explosion->IsActive());
        for (int id = 0; id < 6; ++id) {
            auto* dromer = dynamic_cast<PlayerObject*>(scene->GetObject(id));
            if (!dromer) continue;
            // A condition still at 100 after 150 ticks would mean that stamina is not draining,
            // and the values stored next would say little about it.
            EXPECT_LT(GetCondition(dromer->ratings), 100.0f) << id;
            result.values.push_back(GetCondition(dromer->ratings));
            result.values.push_back(dromer->ratings.values[kRatingBurstReserve]);
        }
        // Four floats go in for each particle, so a particle that differs in place or in remaining
        // life makes two runs unequal.
        for (int i = 0; i < ParticleSystem::kParticleCount; ++i) {
            const Particle& p = explosion->GetParticle(i);
            result.values.insert(result.values.end(), {p.position.x, p.position.y, p.position.z, p.life});
        }
        // A restart of play stops the running explosion.
        TheMatch()->RestartPlay();
        EXPECT_FALSE(explosion->IsActive());
        EXPECT_TRUE(explosion->GetFlags() & kFlagOutOfPlay);
        StopGameSystems();
        return result;
    }

    double m_clockMs = 1000.0;
};

TEST_F(SampleMatchObjects, EveryObjectHasItsClass) {
    Sceneman* scene = Start();
    ASSERT_NE(scene, nullptr);
    // The goalie ratings checked below include the difficulty: at difficulty 1, object 4 must hold
    // 6 and object 5 must hold 7.
    const int d = TheMatch()->GetDifficulty();
    for (int id = 0; id < 6; ++id) {
        auto* dromer = dynamic_cast<PlayerObject*>(scene->GetObject(id));
        ASSERT_NE(dromer, nullptr) << id;
        if (id < 4) {
            EXPECT_GT(dromer->ratings.values[kRatingBoost], 1.0f) << id;
        } else {
            // The goalie sets: the team's speed + set (5 for the home side's, 6 for the away side's).
            EXPECT_EQ(GetRating(dromer->ratings, 4), (id == 4 ? 5.0f : 6.0f) + d) << id;
        }
    }
    auto* rok = dynamic_cast<RokObject*>(scene->GetObject(6));
    ASSERT_NE(rok, nullptr);
    EXPECT_EQ(rok->LightPart(), 0);
    EXPECT_EQ(rok->GetComponentCount(), 9);
    for (int id : {7, 8}) {
        auto* goal = dynamic_cast<GoalObject*>(scene->GetObject(id));
        ASSERT_NE(goal, nullptr) << id;
        EXPECT_TRUE(goal->GetFlags() & kFlagOutOfPlay);
    }
    // The ramp stands its ridge up along world z; its frame's z is world -y.
    // A placement behaviour brings its transform to its place; the sample ramps have none.
    auto* ramp = dynamic_cast<RampObject*>(scene->GetObject(12));
    ASSERT_NE(ramp, nullptr);
    // The launch planes are asked for with world points, so the transform has to be up to date
    // before the first GetLaunchPlane.
    ramp->UpdateTransformAtLod();
    const Vec3 at = ramp->GetMotion()->position;
    // Gives a point one unit above the ramp's position, moved sideways by dx and dy. The checks
    // compare addresses, so the very plane of that side must come back, not just an equal one. The
    // second point is also 0.5 off in y, and the larger x offset must still decide the side.
    auto near = [&](float dx, float dy) { return Vec3{at.x + dx, at.y + dy, at.z + 1.0f}; };
    EXPECT_EQ(ramp->GetLaunchPlane(near(5.0f, 0.0f)), &ramp->GetPlane(RampObject::kRight));
    EXPECT_EQ(ramp->GetLaunchPlane(near(-5.0f, 0.5f)), &ramp->GetPlane(RampObject::kLeft));
    EXPECT_EQ(ramp->GetLaunchPlane(near(0.0f, 4.0f)), &ramp->GetPlane(RampObject::kFront));
    EXPECT_EQ(ramp->GetLaunchPlane(near(0.0f, -4.0f)), &ramp->GetPlane(RampObject::kBack));
    ASSERT_NE(dynamic_cast<RampObject*>(scene->GetObject(13)), nullptr);
    for (int id : {54, 55}) EXPECT_NE(dynamic_cast<WeaponObject*>(scene->GetObject(id)), nullptr) << id;
    // The expected 2 matches the two explosions, 60 and 61, whose flags are read next.
    EXPECT_EQ(StopRunningExplosions(*scene), 2);
    for (int id : {60, 61}) {
        auto* explosion = dynamic_cast<ParticleSystem*>(scene->GetObject(id));
        ASSERT_NE(explosion, nullptr) << id;
        EXPECT_TRUE(explosion->GetFlags() & kFlagOutOfPlay);
        EXPECT_GE(explosion->GetComponent(0)->record->polygons.size(), 100u);
    }
}

// Both runs happen inside one test, so the second also shows that stopping and starting the game
// systems leaves nothing behind that changes the outcome.
TEST_F(SampleMatchObjects, AMatchWithItsObjectsRunsTheSameWayTwice) {
    const RunResult first = Run();
    const RunResult second = Run();
    // The explosion's 600 draws, and the sample plans' own.
    EXPECT_GT(first.draws, 600u);
    // Run returns an empty result when the scene or the explosion is missing, and two empty
    // results would compare equal; this keeps such a pair from passing.
    EXPECT_FALSE(first.values.empty());
    EXPECT_EQ(first, second);
}

}  // namespace
