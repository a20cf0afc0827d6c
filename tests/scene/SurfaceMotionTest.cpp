/*
 * Exercises the motion of one object on and inside the arena ellipsoid: setup, per-tick scaling,
 * placement, falling, bouncing, path following and key steering. Most tests write the fields of a
 * SurfaceMotion directly, call one step and compare the result with hand-worked numbers. The steps
 * also read shared state, namely the tick times of the match, the fixed clock and the global
 * steering latches, so a test sets what it depends on first. The last test drives an object
 * through whole match ticks and compares its final state bit for bit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/core/GameClock.h"
#include "app/core/Preferences.h"
#include "behaviours/base/AgendaItem.h"
#include "geometry/CollisionShape.h"
#include "scene/CameraObject.h"
#include "scene/Match.h"
#include "scene/PlayerObject.h"
#include "scene/SurfaceMotion.h"
#include "tests/scene/SceneFixture.h"

namespace {

using scenetest::SceneTest;
using scenetest::TestObject;

// A tolerance of 0 asks for exact equality, which the tests use where a value is copied or set and
// not computed with rounding.
void ExpectVec(const Vec3& v, float x, float y, float z, float tol = 1e-5f) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

// An object whose control state the test sets.
class StateObject : public TestObject {
public:
    using TestObject::TestObject;
    void SetControlState(int s) { controlState = s; }
};

// An agenda item that records its step and runs a test's action.
class RecordingItem : public AgendaItem {
public:
    // Only the pointer to the log is kept, so the vector must outlive the item. A null log or an
    // empty action is skipped, which lets the bouncing run use the item for its action alone.
    RecordingItem(std::vector<std::string>* log, std::function<void()> action = {})
        : m_log(log), m_action(std::move(action)) {}
    void Process(int) override {
        if (m_log) m_log->push_back("agenda");
        if (m_action) m_action();
    }
    void ProcessRemote(int) override {
        if (m_log) m_log->push_back("remote");
    }
    // The chain operations belong to the behaviours library; a motion tick never calls them.
    bool Add() override { return false; }
    void Remove() override {}
    void Release() override {}

private:
    std::vector<std::string>* m_log;
    std::function<void()> m_action;
};

// Gives each test an empty scene and one object that is not a dromer. m points into that object,
// so it is valid only until TearDown resets it.
class SurfaceMotionTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        scene = &MakeEmptyScene();
        // The latches are global and survive from one tick to the next, so a key held in an
        // earlier test would otherwise leak into this one.
        g_SteeringLatches = SteeringLatches{};
        ObjectDef def = scenetest::NullDef("mover", 13);
        object = std::make_unique<StateObject>(30, &def);
        m = object->GetMotion();
    }
    void TearDown() override {
        // The object goes before the base class tears down the scene and match it was built under.
        object.reset();
        g_SteeringLatches = SteeringLatches{};
        SceneTest::TearDown();
    }

    Sceneman* scene = nullptr;
    std::unique_ptr<StateObject> object;
    SurfaceMotion* m = nullptr;
};

TEST_F(SurfaceMotionTest, InitFromDefinition) {
    ObjectDef def = scenetest::NullDef("skater", 13);
    def.x = 1;
    def.y = 2;
    def.z = 3;
    def.azimuth = -90.0f;
    def.speed = 30.0f;
    def.acceleration = 90.0f;
    def.friction = 0.2f;
    def.elasticity = 0.7f;
    // A tick of 0.5 s with its square 0.25 makes the scaling visible: speed 30 × 0.5 = 15 per
    // tick, acceleration 90 × 0.25 = 22.5 and gravity 32 × 0.25 = 8.
    TheMatch()->tickTime = 0.5f;
    TheMatch()->tickTime2 = 0.25f;
    TheMatch()->tickScale = 8.0f;
    SurfaceMotion motion;
    motion.Init(object.get(), def);
    EXPECT_FLOAT_EQ(def.azimuth, 270.0f);  // written back
    ExpectVec(motion.heading, 0, 1, 0);
    // 270 degrees in radians, 3π/2. The heading for it is +y, so a growing azimuth does not turn
    // counterclockwise from +x.
    EXPECT_NEAR(motion.headingAngle, 4.712389f, 1e-6f);
    ExpectVec(motion.position, 1, 2, 3, 0);
    ExpectVec(motion.previousPosition, 1, 2, 3, 0);
    EXPECT_EQ(motion.surface, &g_ArenaEllipsoid);
    EXPECT_FLOAT_EQ(motion.speedLimit, 15.0f);
    EXPECT_FLOAT_EQ(motion.accelerationPerTick, 22.5f);
    EXPECT_FLOAT_EQ(motion.gravity, 8.0f);
    EXPECT_FLOAT_EQ(motion.gravityFactor, 32.0f);
    EXPECT_FLOAT_EQ(motion.steeringScale, 1.0f);
    EXPECT_FLOAT_EQ(motion.friction, 0.2f);
    EXPECT_FLOAT_EQ(motion.restitution, 0.7f);
    EXPECT_EQ(motion.attachment, nullptr);
}

TEST_F(SurfaceMotionTest, RescaleBringsValuesToThisTick) {
    TheMatch()->tickTime = 1.0f / 30.0f;
    TheMatch()->tickTime2 = TheMatch()->tickTime * TheMatch()->tickTime;
    // The tick rate goes from 18 to 30 per second, so per-tick speeds shrink by 18 / 30 = 0.6 and
    // per-tick accelerations by 324 / 900 = 0.36.
    TheMatch()->previousTickRate = 18.0f;
    TheMatch()->previousTickRateSquared = 324.0f;
    m->velocity = Vec3{1, -2, 3};
    m->speed = 5.0f;
    m->acceleration = 1.0f;
    m->gravityFactor = 32.0f;
    m->baseSpeed = 60.0f;
    m->baseAcceleration = 900.0f;
    m->Rescale();
    ExpectVec(m->velocity, 0.6f, -1.2f, 1.8f);
    EXPECT_NEAR(m->speed, 3.0f, 1e-5f);
    EXPECT_NEAR(m->acceleration, 0.36f, 1e-5f);
    // Gravity and the two limits are rebuilt from their per-second bases and not rescaled, so they
    // gather no rounding over repeated rate changes: 60 / 30 = 2 and 900 / 900 = 1.
    EXPECT_NEAR(m->gravity, 32.0f / 900.0f, 1e-6f);
    EXPECT_NEAR(m->speedLimit, 2.0f, 1e-5f);
    EXPECT_NEAR(m->accelerationPerTick, 1.0f, 1e-5f);
}

TEST_F(SurfaceMotionTest, TickRunsAgendaThenPlanByControlState) {
    std::vector<std::string> log;
    RecordingItem item(&log);
    m->agendaHead = &item;
    object->plan.onTick = [&] { log.push_back("plan"); };
    const struct {
        int state;
        // States 1 and 2 run the item's Process, state 3 runs ProcessRemote and state 0 runs
        // neither. The plan runs in all four, after the agenda.
        std::vector<std::string> expected;
    } cases[] = {{1, {"agenda", "plan"}}, {2, {"agenda", "plan"}}, {3, {"remote", "plan"}}, {0, {"plan"}}};
    for (const auto& c : cases) {
        log.clear();
        object->SetControlState(c.state);
        m->Tick();
        EXPECT_EQ(log, c.expected) << "state " << c.state;
    }
    m->agendaHead = nullptr;
    log.clear();
    m->Tick();
    EXPECT_EQ(log, std::vector<std::string>{"plan"});
}

TEST_F(SurfaceMotionTest, TickUpdatesADromersConditionLast) {
    struct Dromer : PlayerObject {
        using PlayerObject::PlayerObject;
        void UpdateCondition() override { log->push_back("condition"); }
        std::vector<std::string>* log = nullptr;
    };
    std::vector<std::string> log;
    ObjectDef def = scenetest::NullDef("dromer", 1);
    Dromer dromer(0, &def);
    // Must be set before Tick, because the override writes through the pointer without a null
    // check.
    dromer.log = &log;
    RecordingItem item(&log);
    dromer.GetMotion()->agendaHead = &item;
    dromer.GetMotion()->Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"agenda", "condition"}));
}

TEST_F(SurfaceMotionTest, PlacementsOnTheArena) {
    m->position = Vec3{0, 0, 50};
    m->speed = 4.0f;
    m->thrust = m->sideRate = 1.0f;
    m->headingAngle = 2.0f;
    m->InitOnSurface();
    // The height of 50 is discarded: the object drops to the surface point below the same x and y,
    // which at the centre is z = -105.
    ExpectVec(m->position, 0, 0, -105);
    EXPECT_FLOAT_EQ(m->previousPosition.z, -105.0f);
    ExpectVec(m->surfaceNormal, 0, 0, 1);
    ExpectVec(m->heading, 1, 0, 0);
    ExpectVec(m->travelDirection, 1, 0, 0);
    ExpectVec(m->velocity, 0, 0, 0, 0);
    EXPECT_EQ(m->thrust, 0.0f);
    EXPECT_EQ(m->headingAngle, 0.0f);

    // On the wall the heading tilts into the tangent plane.
    m->position = Vec3{74.24621f, 0, 0};
    m->InitOnSurface();
    EXPECT_NEAR(m->position.z, -74.24621f, 1e-3f);
    ExpectVec(m->heading, 0.70710678f, 0, 0.70710678f, 1e-4f);

    m->LaunchDiagonal();
    // The heading is the literal 0.707 and not a normalised value, hence the exact comparison and
    // a length slightly under 1.
    ExpectVec(m->heading, 0.707f, 0, 0.707f, 0);
    ExpectVec(m->velocity, 0, 0, 0, 0);

    m->velocity = Vec3{1, 1, 1};
    m->ResetVelocity();
    ExpectVec(m->heading, 0, 1, 0, 0);
    ExpectVec(m->velocity, 0, 0, 0, 0);
}

TEST_F(SurfaceMotionTest, ResetVelocityKeepsTheMainCamerasMotion) {
    ObjectDef def = scenetest::NullDef("camera", 13);
    CameraObject camera(9, &def);
    SurfaceMotion& cm = *camera.GetMotion();
    cm.heading = Vec3{1, 0, 0};
    cm.velocity = Vec3{2, 3, 4};
    cm.speed = 7.0f;
    cm.ResetVelocity();
    ExpectVec(cm.heading, 1, 0, 0, 0);
    ExpectVec(cm.velocity, 2, 3, 4, 0);
    // Speed is cleared even for the camera; only its heading and velocity are spared.
    EXPECT_EQ(cm.speed, 0.0f);
}

TEST_F(SurfaceMotionTest, SetFlatLaysTheObjectOnTheFloor) {
    Vec3 point{0, 0, 20};
    m->headingAngle = 0.0f;
    m->SetFlat(point);
    // The point passed in is moved onto the surface as well, so the caller sees the corrected
    // height.
    EXPECT_FLOAT_EQ(point.z, -105.0f);
    ExpectVec(m->position, 0, 0, -105, 0);
    ExpectVec(m->surfaceNormal, 0, 0, 1);
    // On the floor the frame is a half turn about z: X = (-1, 0, 0), Y = (0, -1, 0), Z = n.
    const float* o = object->GetOrientation()->GetMatrix();
    EXPECT_FLOAT_EQ(o[0], -1.0f);
    EXPECT_FLOAT_EQ(o[5], -1.0f);
    EXPECT_FLOAT_EQ(o[10], 1.0f);
    EXPECT_FLOAT_EQ(o[3], 0.0f);
    Vec3 centre{0, 0, 0};
    EXPECT_EQ(FatalOf([&] {
                  // Works on a copy, so the missing surface does not stay behind in the fixture's
                  // motion.
                  SurfaceMotion bad = *m;
                  bad.surface = nullptr;
                  bad.SetFlat(centre);
              }),
              "BAD SURFACE NORMAL - SetFlat!");
}

TEST_F(SurfaceMotionTest, LandMovesAlongTheNormalOntoTheSurface) {
    m->position = Vec3{0, 0, -105};
    m->surfaceNormal = Vec3{0, 0, 1};
    // The step first reaches (2, 0, -104), which is off the surface, and is then brought back to
    // the surface height at x = 2. Speed and heading still come from the whole velocity, including
    // its upward part: √(4 + 1).
    m->velocity = Vec3{2, 0, 1};
    m->sideForce = Vec3{1, 1, 1};
    m->Land();
    ExpectVec(m->previousPosition, 0, 0, -105, 0);
    EXPECT_NEAR(m->position.x, 2.0f, 1e-5f);
    EXPECT_NEAR(m->position.z, g_ArenaEllipsoid.SurfaceHeight(2, 0), 1e-4f);
    EXPECT_NEAR(m->speed, std::sqrt(5.0f), 1e-6f);
    ExpectVec(m->heading, 2 / std::sqrt(5.0f), 0, 1 / std::sqrt(5.0f));
    ExpectVec(m->travelDirection, m->heading.x, m->heading.y, m->heading.z, 0);
    // A side push lasts for one landing only; left in place it would act again on the next tick.
    ExpectVec(m->sideForce, 0, 0, 0, 0);
    // At the centre there is no normal to land on.
    m->position = Vec3{0, 0, 0};
    m->velocity = Vec3{};
    // Position, velocity and normal are all zero, so no direction towards the surface can be
    // derived and the landing stops with a fatal error.
    m->surfaceNormal = Vec3{};
    EXPECT_EQ(FatalOf([&] { m->Land(); }), "BAD SURFACE NORMAL - InitOnSurface B!");
}

TEST_F(SurfaceMotionTest, FallStepUsesOldGravityForPositionNewForVelocity) {
    TheMatch()->tickTime2 = 0.25f;
    m->gravity = 0.0f;
    // The odd factor 5 shows that a fall restores it to 32 before the new gravity is worked out as
    // 32 × 0.25 = 8.
    m->gravityFactor = 5.0f;
    m->position = Vec3{1, 1, 1};
    m->velocity = Vec3{1, 0, 0};
    EXPECT_TRUE(m->FallStep());
    ExpectVec(m->position, 2, 1, 1, 0);  // gravity 0 for the position
    EXPECT_FLOAT_EQ(m->gravityFactor, 32.0f);
    EXPECT_FLOAT_EQ(m->gravity, 8.0f);
    ExpectVec(m->velocity, 1, 0, -8, 0);
    EXPECT_FLOAT_EQ(m->previousPosition.x, 1.0f);

    m->position = Vec3{};
    m->velocity = Vec3{0, 0, 2};
    EXPECT_TRUE(m->FallStepScaled(0.5f));
    // Half a step: velocity adds 2 × 0.5 = 1, and the gravity of 8 left by the first step takes
    // off 2. The velocity then loses 8 × 0.5 = 4 and ends at -2.
    ExpectVec(m->position, 0, 0, 1 - 2, 0);
    ExpectVec(m->velocity, 0, 0, -2, 0);

    // Too slow to turn the heading.
    m->heading = Vec3{0, 1, 0};
    m->gravity = 0.0f;
    // A zero squared tick makes the recomputed gravity zero as well, so the velocity stays zero
    // and there is no direction to take a heading from.
    TheMatch()->tickTime2 = 0.0f;
    m->velocity = Vec3{};
    EXPECT_FALSE(m->FallStep());
    ExpectVec(m->heading, 0, 1, 0, 0);
}

// One bounce with its expected velocity. The name becomes part of the test name, so it may hold
// only letters, digits and underscores.
struct BounceCase {
    const char* name;
    Vec3 velocity, normal;
    float friction, restitution;
    Vec3 expected;
};

class Bounce : public SurfaceMotionTest, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(Bounce, OffTheArena) {
    const BounceCase& c = GetParam();
    m->velocity = c.velocity;
    m->surfaceNormal = c.normal;
    m->friction = c.friction;
    m->restitution = c.restitution;
    m->Bounce();
    ExpectVec(m->velocity, c.expected.x, c.expected.y, c.expected.z, 1e-6f);
    EXPECT_NEAR(m->speed, VectorLength(&c.expected), 1e-6f);
}

// The part along the normal is reversed and scaled by restitution × 0.95, and the part along the
// surface keeps 0.99 less the friction. In the third case that is 0.5 × 0.95 = 0.475 and 0.99 -
// 0.09 = 0.9.
INSTANTIATE_TEST_SUITE_P(
    Cases, Bounce,
    ::testing::Values(
        BounceCase{"StraightDown", {0, 0, -1}, {0, 0, 1}, 0.0f, 1.0f, {0, 0, 0.95f}},
        BounceCase{"Tangential", {1, 0, 0}, {0, 0, 1}, 0.0f, 1.0f, {0.99f, 0, 0}},
        BounceCase{"BothFrictionsAndRestitutions", {1, 0, -1}, {0, 0, 1}, 0.09f, 0.5f, {0.9f, 0, 0.475f}},
        BounceCase{"OffTheWall", {2, 0, 0}, {-1, 0, 0}, 0.0f, 1.0f, {-1.9f, 0, 0}}),
    [](const ::testing::TestParamInfo<BounceCase>& i) { return std::string(i.param.name); });

TEST_F(SurfaceMotionTest, FollowPathSnapsOnAFarTargetAndAveragesRings) {
    TheMatch()->tickTime = 0.1f;
    TheMatch()->tickTime2 = 0.01f;
    m->surfaceNormal = Vec3{0, 0, 1};
    m->position = Vec3{0, 0, -105};
    m->followTarget = Vec3{60, 0, -105};
    // Its length is 5, and the speed limit below follows from it: 5 × 0.1 × 1.232 = 0.616.
    m->glideVelocity = Vec3{3, 4, 0};
    m->FollowPath();
    // Snapped onto the target first, then pulled by a quarter of 60 × 0.01 along x (the landing
    // clears the acceleration it used).
    ExpectVec(m->followDirection, 1, 0, 0);
    EXPECT_FLOAT_EQ(m->accelerationPerTick, g_TuningV2[0] * 0.01f);
    ExpectVec(m->pullRing[0], 0.6f, 0, 0);
    ExpectVec(m->accelerationVector, 0, 0, 0, 0);
    // The pull of 0.6 is averaged over four ring slots, three of them still empty, so the object
    // moves 0.6 / 4 = 0.15 past the target it was snapped to.
    EXPECT_NEAR(m->position.x, 60.15f, 1e-4f);
    EXPECT_NEAR(m->position.z, g_ArenaEllipsoid.SurfaceHeight(60.15f, 0), 1e-3f);
    EXPECT_NEAR(m->speedLimit, 5 * 0.1f * 1.232f, 1e-6f);
    EXPECT_EQ(m->ringIndex, 1);
    // heading = normalise((0, 1, 0) + the only stored velocity (0.15, 0, 0)).
    ExpectVec(m->heading, 0.15f / std::sqrt(1.0225f), 1 / std::sqrt(1.0225f), 0);

    // Near targets are approached, not jumped to.
    m->followTarget = Vec3{m->position.x + 10, 0, m->position.z};
    const float before = m->position.x;
    m->FollowPath();
    EXPECT_LT(m->position.x, before + 10);
    EXPECT_EQ(m->ringIndex, 2);
}

TEST_F(SurfaceMotionTest, StrafeAndSteerUseTheSideVector) {
    m->heading = Vec3{0, 1, 0};
    m->surfaceNormal = Vec3{0, 0, 1};
    EXPECT_TRUE(m->Strafe(0, 2.0f));
    ExpectVec(m->sideForce, 2, 0, 0);  // heading × normal = +x
    // Direction 1 pushes the opposite way and adds to what is already there: 2 - 0.5 = 1.5.
    EXPECT_TRUE(m->Strafe(1, 0.5f));
    ExpectVec(m->sideForce, 1.5f, 0, 0);
    m->surfaceNormal = Vec3{0, 1, 0};  // parallel: no side
    // The cross product of parallel vectors is zero, so the call reports failure and leaves the
    // earlier push untouched.
    EXPECT_FALSE(m->Strafe(0, 2.0f));
    ExpectVec(m->sideForce, 1.5f, 0, 0);

    m->surfaceNormal = Vec3{0, 0, 1};
    m->thrust = 0.5f;
    m->sideRate = 0.25f;
    m->steeringScale = 1.0f;
    m->Steer();
    ExpectVec(m->accelerationVector, 0.25f, 0.5f, 0);
    m->accelerationVector = Vec3{};
    m->steeringScale = 2.0f;
    m->Steer();
    // The scale acts once on the side rate and twice on the thrust: 0.25 × 2 = 0.5 sideways, but
    // 0.5 × 2 × 2 = 2 forward.
    ExpectVec(m->accelerationVector, 0.5f, 2.0f, 0);
}

TEST_F(SurfaceMotionTest, SteeringWithoutKeysDecays) {
    const struct {
        float thrust, sideRate;
        uint16_t previous;
        float thrustAfter, sideAfter;
    } cases[] = {
        {0.1f, -0.1f, 0, 0.015f, -0.015f},
        {0.004f, 0.005f, 0, 0.0f, 0.0f},  // at or under the floor: stopped
        {0.3f, 0.3f, 0x01, 0.0f, 0.0f},   // keys just released: stop at once
    };
    for (const auto& c : cases) {
        m->thrust = c.thrust;
        m->sideRate = c.sideRate;
        m->previousControlFlags = c.previous;
        m->controlFlags = 0;
        m->UpdateSteering();
        EXPECT_NEAR(m->thrust, c.thrustAfter, 1e-7f) << c.thrust;
        EXPECT_NEAR(m->sideRate, c.sideAfter, 1e-7f) << c.thrust;
        // The current flags become the previous ones at the end of the update, so the stop on
        // release happens on one tick only.
        EXPECT_EQ(m->previousControlFlags, 0);
    }
}

TEST_F(SurfaceMotionTest, TurnKeysSetTheSideRate) {
    // No balance (not a dromer): step = 0.5 a, cap = 0.2 a, brake = 0.4 × speed × tick².
    TheMatch()->tickTime2 = 0.25f;
    // Bit 0x04 turns left with a negative rate, 0x08 turns right with a positive one, and 0x02 is
    // the modifier that makes q four times as large. A right turn lifts the rate to at least q and
    // then adds the brake: from 1.5 that is max(1.5, 0.72) + 1 = 2.5, held at 2.
    const struct {
        uint16_t flags;
        float sideBefore;
        float sideAfter;
        float thrustAfter;
    } cases[] = {
        // q = 0.072 × speed 10 = 0.72; brake = 1; the rate is held within ±0.2 × speed = ±2.
        {0x04, 0.0f, -1.72f, 0.0f},
        {0x04 | 0x02, 0.0f, -2.0f, 0.0f},  // -4q - 1 is past the limit; the modifier keeps thrust
        {0x08, 0.0f, 1.72f, 0.0f},
        {0x08, 1.5f, 2.0f, 0.0f},
        {0x08 | 0x02, 0.0f, 2.0f, 0.0f},
        // Both turn keys with the modifier: the first clears the latch, so the second is plain.
        {0x04 | 0x08 | 0x02, 0.0f, std::min(std::max(-2.0f, 0.72f) + 1.0f, 2.0f), 0.0f},
        {0x01, 0.0f, 0.0f, 0.2f},  // forward: thrust grows by step 0.5, held at the cap 0.2
    };
    for (const auto& c : cases) {
        m->speed = 10.0f;
        m->accelerationPerTick = 1.0f;
        m->thrust = 0.0f;
        m->sideRate = c.sideBefore;
        // Heading and travel agree, so the forward case gets no correcting side rate and its
        // expected rate stays 0.
        m->travelDirection = m->heading = Vec3{1, 0, 0};
        m->controlFlags = c.flags;
        m->UpdateSteering();
        EXPECT_NEAR(m->sideRate, c.sideAfter, 1e-5f) << std::hex << c.flags;
        EXPECT_NEAR(m->thrust, c.thrustAfter, 1e-6f) << std::hex << c.flags;
    }
}

TEST_F(SurfaceMotionTest, ForwardAloneSteersBackToTheTravelDirection) {
    m->accelerationPerTick = 1.0f;
    m->speed = 0.0f;
    m->controlFlags = 0x01;
    m->travelDirection = Vec3{1, 0, 0};
    const float s = std::sin(0.5f), c = std::cos(0.5f);
    // Turned left of travel: a positive rate pushes along heading × up, to the right.
    m->heading = Vec3{c, s, 0};
    m->sideRate = 0.0f;
    m->UpdateSteering();
    // The correction grows with the angle between heading and travel: 1 - cos 0.5 = 0.1224, times
    // the step 0.5, gives 0.0612. Its sign comes from the side the heading has turned to.
    EXPECT_NEAR(m->sideRate, (1 - c) * 0.5f, 1e-6f);
    m->heading = Vec3{c, -s, 0};
    m->sideRate = 0.0f;
    m->UpdateSteering();
    EXPECT_NEAR(m->sideRate, -(1 - c) * 0.5f, 1e-6f);
    m->heading = Vec3{1, 0, 0};
    m->sideRate = 0.0f;
    m->UpdateSteering();
    EXPECT_EQ(m->sideRate, 0.0f);
}

TEST_F(SurfaceMotionTest, HoldBoostRunsOnFor1001MsAfterRelease) {
    // step 0.5, cap 0.2: from a thrust of -0.6 one step gives -0.1 (under the cap), two give 0.2 (capped).
    m->accelerationPerTick = 1.0f;
    const struct {
        int32_t timeMs;
        uint16_t flags;
        float thrust;
    } ticks[] = {
        {1000, 0x40, -0.1f},  // held: one step
        {1100, 0x01, 0.2f},   // let go at 1100: forward plus the boost
        {2100, 0x01, 0.2f},   // 1000 ms after
        {2101, 0x01, 0.2f},   // 1001 ms after: the last boosted tick
        {2102, 0x01, -0.1f},  // over: forward only
    };
    for (const auto& t : ticks) {
        g_FixedClockMs = static_cast<uint32_t>(t.timeMs);
        // Thrust starts from the same value on each tick, so the result depends only on the flags
        // and the latches and not on the tick before.
        m->thrust = -0.6f;
        m->controlFlags = t.flags;
        m->UpdateSteering();
        EXPECT_NEAR(m->thrust, t.thrust, 1e-6f) << t.timeMs;
    }
    EXPECT_FALSE(g_SteeringLatches.releaseTimeSet);
    EXPECT_FALSE(g_SteeringLatches.holdBoostHeld);
}

TEST_F(SurfaceMotionTest, ApplyTurnRotatesHeadingAndOrientation) {
    m->heading = Vec3{1, 0, 0};
    // Neither forward nor the modifier is a turn key, so the heading and the identity orientation
    // must stay as they are.
    m->controlFlags = 0x01 | 0x02;
    m->ApplyTurn();
    ExpectVec(m->heading, 1, 0, 0, 0);
    EXPECT_TRUE(object->GetOrientation()->identity);

    m->controlFlags = 0x04;
    m->ApplyTurn();
    // One tick of turning is 0.1 radians, counterclockwise for 0x04. The opposite key afterwards
    // brings the heading back to where it began.
    ExpectVec(m->heading, std::cos(0.1f), std::sin(0.1f), 0);
    EXPECT_NEAR(object->GetOrientation()->GetMatrix()[4], std::sin(0.1f), 1e-6f);
    m->controlFlags = 0x08;
    m->ApplyTurn();
    ExpectVec(m->heading, 1, 0, 0);
}

TEST_F(SurfaceMotionTest, CommitOffsetMovesByTheRootsWorldOffset) {
    TransformObject local, world;
    local.SetTranslation(2, 5, 3);
    // A quarter turn about z with a translation that must not matter.
    world.cosZ = 0.0f;
    world.sinZ = 1.0f;
    world.RotateZ();
    world.SetTranslation(100, 100, 100);
    Vec3 position{1, 1, 1};
    SurfaceMotion::CommitOffset(position, local, world);
    // x offset 2 becomes +y, z offset 3 stays z.
    ExpectVec(position, 1, 3, 4);
    // The x and z offsets are moved into the position and cleared locally, so they are not applied
    // twice. The y offset stays in the local transform.
    ExpectVec(*local.GetTranslation(), 0, 5, 0, 0);
    EXPECT_EQ(local.GetMatrix()[3], 0.0f);
    EXPECT_EQ(local.GetMatrix()[7], 5.0f);
    // Without model components there is nothing to commit.
    m->position = Vec3{7, 7, 7};
    m->CommitRootOffset();
    ExpectVec(m->position, 7, 7, 7, 0);
}

// Bounces the object around the inside of the drome under gravity.
void BounceStep(SurfaceMotion& m) {
    // FallStep stores the old position first, which gives the segment to cut with the surface when
    // the new position lies outside.
    m.FallStep();
    if (m.surface->Contains(m.position)) return;
    Vec3 hit;
    if (m.surface->IntersectSegment(m.previousPosition, m.position, &hit) == 1) m.position = hit;
    // The normal has to be taken at the hit point, after the position is corrected and before
    // Bounce splits the velocity by it.
    m.RefreshNormal();
    m.Bounce();
}

// Hashes the raw bits of the values with the xor-then-multiply step of FNV-1a, so a difference in
// the last bit of a float changes the sum. Bytes are taken by shifting, lowest first, which makes
// the result independent of the byte order in memory.
uint64_t Checksum(const SurfaceMotion& m) {
    const float values[] = {m.position.x, m.position.y, m.position.z, m.velocity.x,
                            m.velocity.y, m.velocity.z, m.heading.x,  m.heading.y,
                            m.heading.z,  m.speed,      m.gravity};
    uint64_t h = 1469598103934665603ull;
    for (float v : values) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            h ^= (bits >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    }
    return h;
}

class BouncingRun : public SceneTest {
protected:
    // A match of one object bouncing for `ticks` ticks; the checksum of its final state.
    uint64_t Run(int ticks) {
        Sceneman& scene = MakeEmptyScene();
        TestObject& ball = AddTestObject(scene, 30);
        SurfaceMotion& m = *ball.GetMotion();
        m.position = Vec3{20, -40, -60};
        m.velocity = Vec3{1.5f, 2.25f, 0.5f};
        // With the built-in 0.95 each bounce keeps 0.9 × 0.95 = 0.855 of the speed along the
        // normal, enough to hit the surface several times in 400 ticks.
        m.restitution = 0.9f;
        m.gravityFactor = 32.0f;
        RecordingItem bounce(nullptr, [&m] { BounceStep(m); });
        m.agendaHead = &bounce;
        TheMatch()->SetMatchState(1);
        int bounces = 0;
        for (int i = 0; i < ticks; ++i) {
            g_FixedClockMs += 33;
            const float vz = m.velocity.z;
            TheMatch()->MatchTick();
            // Gravity only lowers the vertical velocity, so a rise across a tick means a bounce.
            // Hits that do not raise it go uncounted.
            if (m.velocity.z > vz) ++bounces;
        }
        // Guards the checksum: a run that hardly touched the surface would say little about the
        // bounce arithmetic.
        EXPECT_GT(bounces, 3);
        EXPECT_TRUE(g_ArenaEllipsoid.Contains(m.position));
        // The item is local to this function, so it is unhooked before it goes out of scope.
        m.agendaHead = nullptr;
        const uint64_t sum = Checksum(m);
        // The sum is taken before this, since m belongs to an object added to the scene being
        // destroyed. Putting the clock back keeps a following run from starting where these 33 ms
        // steps ended.
        g_GameSingletons[GameSingletons::Sceneman].Destroy();
        g_FixedClockMs = 1000;
        return sum;
    }
};

TEST_F(BouncingRun, SameFinalStateBitForBit) {
    const uint64_t first = Run(400);
    // A second run in the same process shows that no state left by the first one affects the
    // motion.
    const uint64_t second = Run(400);
    EXPECT_EQ(first, second);
    // The same for every build with these compiler settings: a change here means the motion arithmetic
    // (or its order) changed, and recorded runs would no longer replay.
    EXPECT_EQ(first, 0x8c041cd8362a216full);
}

}  // namespace
