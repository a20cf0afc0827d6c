/*
 * Checks the agenda items that move objects: gliding, flight, steering, avoiding, relaxing, riding
 * a rail and being carried. The fixture builds a scene of recording dromers with a fixed tick
 * time, and a test then places objects, takes an item from its pool, sets its fields and runs the
 * owner's list. Results are read from the SurfaceMotion record, through which the items take their
 * input and hand on velocity, heading and forces, and from the messages posted to the objects. The
 * global g_FixedPlans switches some results between two sets of expected values, so TearDown puts
 * it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/GameSingletons.h"
#include "app/core/PathString.h"
#include "behaviours/BehObj_GlideBetweenFacing.h"
#include "behaviours/CAvoidObjects.h"
#include "behaviours/CBeAttached.h"
#include "behaviours/CBungeeToward.h"
#include "behaviours/CGlideOnSurface.h"
#include "behaviours/CProjectAndBounce.h"
#include "behaviours/CRelaxToPosition.h"
#include "behaviours/CRelaxYaw.h"
#include "behaviours/CSetAttitude.h"
#include "behaviours/CSetPositionRelative.h"
#include "behaviours/CSlideOnRail.h"
#include "behaviours/CSpeedBurst.h"
#include "behaviours/CSteerBetweenFacing.h"
#include "behaviours/CSteerToPosition.h"
#include "behaviours/CSteerToTarget.h"
#include "behaviours/CSteerToward.h"
#include "behaviours/MotionSupport.h"
#include "geometry/CollisionShape.h"
#include "geometry/RandomStream.h"
#include "scene/Match.h"
#include "scene/ObjectDef.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"
#include "tests/behaviours/BehaviorFixture.h"
#include "tests/behaviours/SceneFixture.h"
#include "tests/support/InstructionTree.h"
#include "tests/support/ReporterCapture.h"

namespace {

using behaviourtest::Posted;
using behaviourtest::RecordingOwner;
namespace in = instructions;

// The tick length that the fixture gives the match. Velocities here are distances per tick, so
// gravity is 32 * kT * kT, about 0.036 per tick, and dividing a velocity by kT gives units per
// second.
constexpr float kT = 1.0f / 30.0f;

// A dromer of object type 1 whose messages are recorded.
class Dromer : public RecordingOwner {
public:
    explicit Dromer(int id) : RecordingOwner(id) { typeCode = 1; }
    // Counts the call without moving anything, which lets a test see whether a holder was asked to
    // update.
    void UpdateTransformAtLod() override { ++transformUpdates; }
    void SetObjectFlags(uint32_t f) { flags = f; }
    int transformUpdates = 0;
};

// Counts the ticks that reach the end of the list.
class CountingItem : public KindAgendaItem {
public:
    void Process(int32_t) override { ++ticks; }
    void Release() override {}
    int ticks = 0;
};

class MotionItems : public ::testing::Test {
protected:
    void SetUp() override {
        CreateAgendaPools();
        PreallocateAgendaPools();
        scene = behaviourtest::MakeSampleScene(savedDataFolder);
        auto* match = new Match;
        // The singleton slot takes over the match, and TearDown destroys it there.
        g_GameSingletons[GameSingletons::Match].Reset(match);
        match->tickTime = kT;
        // Ids double as indices into objects, so slots 3 and 5 stay null; code that walks the
        // array has to check for that.
        for (int id : {0, 1, 2, 4, 6}) {
            auto object = std::make_unique<Dromer>(id);
            // The raw pointer is kept before the move, since the scene owns the object from then
            // on.
            objects[id] = object.get();
            scene->RegisterObject(id, std::move(object));
            SurfaceMotion* m = objects[id]->GetMotion();
            m->owner = objects[id];
            m->surface = &g_ArenaEllipsoid;
            m->steeringScale = 1.0f;
            m->gravity = 32.0f * kT * kT;
        }
        // Ratings scale speed and burst, so the owner starts from zero and a test sets just the
        // ones it depends on.
        for (int i = 0; i < 129; ++i) Owner().ratings.values[i] = 0.0f;
        g_FixedPlans = true;
    }
    void TearDown() override {
        // Lists are emptied before the scene and then the pools are destroyed, so no object still
        // points at an item whose memory has gone.
        for (Dromer* o : objects)
            if (o) o->SetAgendaHead(nullptr);
        g_GameSingletons[GameSingletons::Match].Destroy();
        g_GameSingletons[GameSingletons::Sceneman].Destroy();
        DestroyAgendaPools();
        g_AppContext.dataFolder = savedDataFolder;
        g_FixedPlans = true;
    }

    Dromer& Owner() { return *objects[0]; }
    SurfaceMotion& M(int id = 0) { return *objects[id]->GetMotion(); }
    // Puts an object on the floor at (x, y), heading along h.
    void Place(int id, float x, float y, Vec3 h = {0.0f, 1.0f, 0.0f}, float speed = 0.0f) {
        // Both positions are set alike, so the object has no past motion, and the height comes
        // from the arena floor. The heading must have unit length, or the velocity would not agree
        // with the speed.
        SurfaceMotion& m = M(id);
        m.position = m.previousPosition = Vec3{x, y, g_ArenaEllipsoid.SurfaceHeight(x, y)};
        m.surfaceNormal = *g_ArenaEllipsoid.SurfaceNormal(m.position);
        m.heading = h;
        m.speed = speed;
        m.velocity = motion::Mul(h, speed);
    }
    template <class T>
    T* Take(int owner = 0, GameBehaviorObject* behavior = nullptr) {
        auto* item = static_cast<T*>(FindAgendaPool(T::kKind)->Acquire());
        item->Init(objects[owner], behavior);
        item->Add();
        return item;
    }
    // Needs a non-empty list: the head is used without a check, so a test whose item may have
    // ended must look at the head first.
    void Tick(int id = 0) { objects[id]->GetAgendaHead()->Process(0); }
    std::vector<int> Messages(int id = 0) {
        std::vector<int> ids;
        for (const Posted& p : objects[id]->posted) ids.push_back(p.message);
        return ids;
    }
    int Count(int message, int id = 0) {
        int n = 0;
        for (const Posted& p : objects[id]->posted) n += p.message == message;
        return n;
    }
    // Dromer `holder` holds the rok.
    void GiveRok(int holder) {
        // The holder is named by its id. The grip is a fixture member, so it outlives the test
        // body that hands it out.
        rokGrip.ownerWord = static_cast<int16_t>(holder);
        M(6).attachment = &rokGrip;
    }

    PathString savedDataFolder;
    Sceneman* scene = nullptr;
    Dromer* objects[7] = {};
    BubbleAttach rokGrip;
};

// The cap is rating factor times speed limit times burst, and 0.9 of that with the rok in hand. A
// rating of 7 gives 0.65 + 0.35 = 1, so the limit of 2 yields 2, 1.8 and 3. The starting speed of
// 10 lies above all three, so the cap decides the result.
TEST_F(MotionItems, GlideCapsTheSpeedByRatingRokAndBurst) {
    Owner().ratings.values[0] = 100.0f;  // full condition
    Owner().ratings.values[5] = 7.0f;    // rating 4
    const float r = 0.65f + 0.05f * 7.0f;
    const struct {
        bool holding;
        float burst;
        float factor;
    } cases[] = {{false, 1.0f, 1.0f}, {true, 1.0f, 0.9f}, {false, 1.5f, 1.5f}};
    for (const auto& c : cases) {
        Place(0, 0.0f, 0.0f, {0.0f, 1.0f, 0.0f}, 10.0f);
        M().speedLimit = 2.0f;
        M().friction = 0.0f;
        M().steeringScale = c.burst;
        // The grip from the case before would otherwise still count as holding the rok.
        M(6).attachment = nullptr;
        if (c.holding) GiveRok(0);
        Take<CGlideOnSurface>();
        Tick();
        EXPECT_NEAR(M().speed, r * 2.0f * c.factor, 1e-4);
        EXPECT_NEAR(motion::Length(M().velocity), r * 2.0f * c.factor, 1e-3);
        EXPECT_NEAR(M().glideVelocity.y, M().velocity.y / kT, 1e-3);
        Owner().SetAgendaHead(nullptr);
    }
}

TEST_F(MotionItems, GlideHoldsAnObjectWithFullFrictionAndStopsASlowDromerDead) {
    Place(0, 0.0f, 0.0f, {1.0f, 0.0f, 0.0f}, 1.0f);
    M().friction = 1.0f;
    Take<CGlideOnSurface>();
    Tick();
    // It faces its model's +y axis and creeps.
    EXPECT_FLOAT_EQ(M().heading.y, 1.0f);
    EXPECT_FLOAT_EQ(M().velocity.y, 0.01f);

    // Slow, no key held, heading still forward: message 94 every tick.
    M().friction = 0.0f;
    Place(0, 0.0f, 0.0f, {0.0f, 1.0f, 0.0f}, 0.2f);
    Owner().posted.clear();
    Tick();
    Tick();
    EXPECT_EQ(Count(94), 2);

    // A push against the motion that friction would turn round stops a dromer dead, unless a key is held.
    for (uint16_t keys : {uint16_t{0}, kControlForward}) {
        Place(0, 0.0f, 0.0f, {0.0f, 1.0f, 0.0f}, 2.0f);
        M().speedLimit = 10.0f;
        M().friction = 0.5f;
        // Overrides the velocity from Place with one so small that the opposing push of 0.03
        // outweighs it.
        M().velocity = Vec3{0.0f, 0.001f, 0.0f};
        M().sideForce = Vec3{0.0f, -0.03f, 0.0f};
        M().controlFlags = keys;
        Owner().posted.clear();
        Tick();
        EXPECT_EQ(M().velocity.y == 0.0f, keys == 0) << keys;
        EXPECT_EQ(Count(94), keys == 0 ? 1 : 0);
        Owner().SetAgendaHead(nullptr);
        // The list was just emptied; the next round, and the turning check after the loop, need a
        // fresh glide item.
        Take<CGlideOnSurface>();
    }
    M().controlFlags = 0;

    // A turn of more than 90 degrees adds a relaxing yaw.
    Place(0, 0.0f, 0.0f, {0.0f, 1.0f, 0.0f}, 0.0f);
    // From rest, a push along -y against a heading of +y asks for a half turn, well beyond 90
    // degrees.
    M().sideForce = Vec3{0.0f, -0.3f, 0.0f};
    Tick();
    bool relaxing = false;
    for (AgendaItem* i = Owner().GetAgendaHead(); i; i = i->next) relaxing |= i->kind == CRelaxYaw::kKind;
    EXPECT_TRUE(relaxing);
}

TEST_F(MotionItems, LaunchClimbIsCappedPerTickOnlyWithFixedPlans) {
    for (bool fixed : {true, false}) {
        g_FixedPlans = fixed;
        Place(0, 0.0f, 0.0f);
        M().velocity = Vec3{0.0f, 0.0f, 5.0f};
        auto* item = Take<CProjectAndBounce>();
        // No tick has run yet: the climb is set when the item is taken. With the fixed plans 5
        // comes down to 80 / 30, about 2.67; without them the value is 80 * 30 = 2400.
        EXPECT_FLOAT_EQ(M().velocity.z, fixed ? 80.0f * kT : 80.0f / kT);
        item->Remove();
    }
}

// With the fixed plans a speed limit of 0 means that there is no limit, and the flier keeps going;
// without them it brings the speed to 0.
TEST_F(MotionItems, FlightWithoutMaximumSpeedStopsOnlyWithTheShippedPlans) {
    for (bool fixed : {true, false}) {
        g_FixedPlans = fixed;
        M().position = Vec3{0.0f, 0.0f, -20.0f};
        M().velocity = Vec3{1.0f, 0.0f, 0.0f};
        M().speedLimit = 0.0f;
        auto* item = Take<CProjectAndBounce>();
        Tick();
        EXPECT_EQ(M().speed == 0.0f, !fixed);
        item->Remove();
    }
}

TEST_F(MotionItems, BungeePullsLikeASpringAndAPointBungeeLasts77Ticks) {
    Place(0, 0.0f, 0.0f);
    Place(1, 0.0f, 30.0f);
    // Place gives each its own floor height; levelling them keeps the pull along y, where 30 units
    // times a spring of 0.2 make 6.
    M(1).position.z = M().position.z;
    auto* b = Take<CBungeeToward>();
    b->target = objects[1];
    b->spring = 0.2f;
    b->pullValue = -1.0f;
    Tick();
    EXPECT_NEAR(M().accelerationVector.y, 6.0f, 1e-4);

    // The point form (id -1) aims at entry 6 and ends on its 77th tick.
    Owner().SetAgendaHead(nullptr);
    auto point = in::Node(plan::kAgendaClass | plan::kAddAgendaItem, CBungeeToward::kKind, -1, 0, 50);
    auto* p = static_cast<CBungeeToward*>(FindAgendaPool(CBungeeToward::kKind)->Acquire());
    p->InitFromInstruction(&Owner(), nullptr, point.get(), 0);
    p->Add();
    EXPECT_EQ(p->targetPoint, motion::PlanPositionEntry(6));
    EXPECT_FLOAT_EQ(p->targetPoint->y, 50.0f);
    int ticks = 0;
    while (Owner().GetAgendaHead() && ticks < 200) {
        // Put back every tick so that the pull never brings the owner nearer and only the tick
        // count can end the bungee. The bound of 200 keeps a bungee that fails to end from hanging
        // the test.
        Place(0, 0.0f, 0.0f);
        Tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 77);

    // Picking up the rok ends it at once, and the target hears of it.
    b = Take<CBungeeToward>();
    b->target = objects[1];
    b->pullValue = -1.0f;
    GiveRok(0);
    Tick();
    EXPECT_EQ(Owner().GetAgendaHead(), nullptr);
    EXPECT_EQ(Count(16, 1), 1);
}

TEST_F(MotionItems, BurstBuildsUpHoldsAndDecaysToExactlyOne) {
    Owner().ratings.values[kRatingBurstReserve] = 1.0f;
    M().steeringScale = 1.05f;
    auto* burst = Take<CSpeedBurst>();
    burst->peakSpeedFactor = 3.0f;
    int ticks = 0;
    while (M().steeringScale < 3.0f) {
        Tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 59);
    // The plateau lasts while the reserve does, then the factor decays.
    float last = M().steeringScale;
    int plateau = 0;
    while (Owner().GetAgendaHead() && ticks < 2000) {
        Tick();
        ++ticks;
        if (M().steeringScale == last) ++plateau;
        EXPECT_LE(M().steeringScale, last);
        last = M().steeringScale;
    }
    EXPECT_GT(plateau, 10);
    EXPECT_EQ(Owner().GetAgendaHead(), nullptr);
    // Compared exactly, because this factor multiplies the glide's speed cap and any remainder
    // would outlast the burst.
    EXPECT_EQ(M().steeringScale, 1.0f);

    // Holding the rok drains the reserve 1.5 times as fast; a release mid-burst drops the factor.
    Owner().ratings.values[kRatingBurstReserve] = 1.0f;
    GiveRok(0);
    M().steeringScale = 1.05f;
    burst = Take<CSpeedBurst>();
    burst->peakSpeedFactor = 3.0f;
    Tick();
    // One tick takes 1.5 / 30 = 0.05 from the reserve, leaving 0.95.
    EXPECT_FLOAT_EQ(Owner().ratings.values[kRatingBurstReserve], 1.0f - 1.5f * kT);
    burst->Remove();
    EXPECT_EQ(M().steeringScale, 1.0f);
}

// One random number is drawn in each tick whether or not a push results, and also after arrival,
// so the draws of later users do not depend on where the goal lies. Four ticks therefore make four
// draws.
TEST_F(MotionItems, SurfaceSteerersDrawOncePerTickPushSidewaysAndAnnounceArrival) {
    SetRandomSeed(7);
    Place(0, 0.0f, 0.0f, {0.0f, 1.0f, 0.0f}, 0.5f);
    auto* steer = Take<CSteerToPosition>();
    const float goal[3] = {50.0f, 0.0f, 0.0f};
    steer->SetPoint(goal);
    Tick();
    EXPECT_EQ(g_RandomDrawCount, 1u);
    // Goal to the right: pushed along +x.
    EXPECT_GT(M().sideForce.x, 0.0f);

    // Straight ahead: no push.
    M().sideForce = Vec3{};
    const float ahead[3] = {0.0f, 60.0f, 0.0f};
    steer->SetPoint(ahead);
    Tick();
    EXPECT_EQ(g_RandomDrawCount, 2u);
    EXPECT_FLOAT_EQ(M().sideForce.x, 0.0f);

    // Arriving posts 44 once.
    const float here[3] = {0.0f, 5.0f, 0.0f};
    steer->SetPoint(here);
    Tick();
    Tick();
    EXPECT_EQ(Count(44), 1);
    EXPECT_EQ(g_RandomDrawCount, 4u);
}

// The arrival limits apply to the squared distance: 1.3 gives 1.69, below 2, while 1.5 gives 2.25.
// At 7 units the square is 49, which is within 50 for a resting dromer but not within 25 for a
// moving one.
TEST_F(MotionItems, SteerToTargetLeadsAMovingTargetAndArrivesByItsKind) {
    const struct {
        float distance;
        float targetSpeed;
        int targetId;
        bool arrives;
    } cases[] = {
        {40.0f, 1.0f, 1, false},  // leads by 5 ticks
        {1.3f, 0.0f, 6, true},    // the rok: below 2
        {1.5f, 0.0f, 6, false},   // 2.25 is not below 2
        {7.0f, 0.0f, 1, true},    // a resting dromer: below 50
        {7.0f, 1.0f, 1, false},   // a moving one: below 25, and it is led away
    };
    for (const auto& c : cases) {
        Owner().posted.clear();
        Place(0, 0.0f, 0.0f, {0.0f, 1.0f, 0.0f}, 0.5f);
        Place(c.targetId, 0.0f, c.distance, {1.0f, 0.0f, 0.0f}, c.targetSpeed);
        // Levels the two heights so that the distance is exactly the one in the table.
        M(c.targetId).position.z = M().position.z;
        auto* steer = Take<CSteerToTarget>();
        steer->SetTarget(c.targetId);
        Tick();
        EXPECT_EQ(Count(44), c.arrives ? 1 : 0) << c.distance << " " << c.targetId;
        Owner().SetAgendaHead(nullptr);
        steer->Release();
    }
}

// The point to reach lies at (0, 60) whatever the fraction, since A and B are the same object. Its
// 60 units along y count as 12, near enough to post 44, although the owner is far from it in plain
// distance.
TEST_F(MotionItems, BetweenFacingCountsTheLengthwiseDistanceAtAFifth) {
    BehObj_GlideBetweenFacing behaviour;
    behaviour.objectA = behaviour.objectB = objects[1];
    behaviour.objectC = objects[2];
    behaviour.fraction = 0.5f;
    Place(0, 0.0f, 0.0f, {0.0f, 1.0f, 0.0f}, 0.5f);
    Place(1, 0.0f, 60.0f);
    Place(2, 10.0f, 0.0f);
    Take<CSteerBetweenFacing>(0, &behaviour);
    Tick();
    EXPECT_EQ(Count(44), 1);
    EXPECT_EQ(Count(70), 0);
    // Facing C to the right of the heading: a negative offset.
    EXPECT_NEAR(M().headingAngle, -std::acos(0.0f), 1e-4);
}

// The rok flies at a dromer 7 units away and is caught within one tick. Message 21 carries the
// catcher's id, and the rok takes over the catcher's speed of 0.3.
TEST_F(MotionItems, CatchingPutsTheRokInHandAndStepsTheListTwiceWithTheShippedPlans) {
    for (bool fixed : {true, false}) {
        g_FixedPlans = fixed;
        Place(1, 0.0f, 10.0f, {0.0f, 1.0f, 0.0f}, 0.3f);
        M(6).position = Vec3{0.0f, 17.0f, M(1).position.z};
        M(6).speed = 2.0f;
        auto* steer = static_cast<CSteerToward*>(FindAgendaPool(CSteerToward::kKind)->Acquire());
        steer->Init(objects[6], nullptr);
        steer->target = objects[1];
        CountingItem counter;
        counter.kind = 30;
        // Linked by hand, with the steerer set as the head, so that the counter directly follows
        // it and sees how often the steerer forwards.
        steer->next = &counter;
        objects[6]->SetAgendaHead(steer);
        objects[6]->posted.clear();
        Tick(6);
        EXPECT_EQ(counter.ticks, fixed ? 1 : 2);
        ASSERT_EQ(objects[6]->posted.size(), 1u);
        EXPECT_EQ(objects[6]->posted[0].message, 21);
        EXPECT_EQ(objects[6]->posted[0].value, 1);
        EXPECT_FLOAT_EQ(M(6).speed, 0.3f);
        // The counter dies at the end of this round, so it is unlinked before the steerer goes
        // back to its pool.
        steer->next = nullptr;
        objects[6]->SetAgendaHead(nullptr);
        steer->Release();
    }

    // Caught by an object that is no dromer: message 68, and the flier stays where it is.
    Place(2, 0.0f, 0.0f);
    M(2).position = Vec3{0.0f, 0.0f, -80.0f};
    M(2).speed = 1.0f;
    auto* steer = static_cast<CSteerToward*>(FindAgendaPool(CSteerToward::kKind)->Acquire());
    steer->Init(objects[2], nullptr);
    steer->target = objects[6];
    M(6).position = Vec3{0.0f, -3.0f, -80.0f};
    M(6).heading = Vec3{0.0f, 1.0f, 0.0f};
    objects[2]->SetAgendaHead(steer);
    Tick(2);
    EXPECT_EQ(Messages(2), (std::vector<int>{68}));
    EXPECT_FLOAT_EQ(M(2).position.y, 0.0f);
}

TEST_F(MotionItems, AvoiderPushesOnlyWithinItsRadiusAndReadsItsOperands) {
    const struct {
        float dx, dy;
        bool pushed;
    } cases[] = {{60.0f, 30.0f, false}, {50.0f, 25.0f, true}};
    for (const auto& c : cases) {
        Place(0, 0.0f, -40.0f, {0.0f, 1.0f, 0.0f}, 1.0f);
        Place(1, c.dx * 0.5f, -40.0f + c.dy);
        // Place took the floor height at half this x, and only x is changed afterwards, so for 60
        // the object keeps the height belonging to 30.
        M(1).position.x = c.dx;
        // The acceleration is what the check reads, so a push left from the other case must not
        // remain.
        M().accelerationVector = Vec3{};
        auto* avoider = Take<CAvoidObjects>();
        avoider->avoided[0] = objects[1];
        Tick();
        EXPECT_EQ(M().accelerationVector.x != 0.0f, c.pushed) << c.dx;
        avoider->Remove();
    }

    // Three operands: the defaults only with the fixed plans.
    for (bool fixed : {true, false}) {
        g_FixedPlans = fixed;
        auto node = in::Node(plan::kAgendaClass | plan::kAddAgendaItem, CAvoidObjects::kKind, 1, 2);
        auto* avoider = static_cast<CAvoidObjects*>(FindAgendaPool(CAvoidObjects::kKind)->Acquire());
        avoider->InitFromInstruction(&Owner(), nullptr, node.get(), 0);
        EXPECT_EQ(avoider->avoided[0], objects[1]);
        EXPECT_EQ(avoider->avoided[1], objects[2]);
        EXPECT_FLOAT_EQ(avoider->radius, fixed ? 80.0f : 0.0f);
        EXPECT_FLOAT_EQ(avoider->strength, fixed ? -6.5f : 0.0f);
        avoider->Release();
    }
}

// A single tick applies the whole angle and ends the item. An angle of zero turns nothing but
// still posts 23; the messages are not cleared between rounds, hence the count of 2.
TEST_F(MotionItems, RelaxYawTurnsOnceThenEndsWithItsMessage) {
    for (float angle : {0.05f, 0.0f}) {
        // Without the reset the second round would still show the sine of the first angle.
        Owner().GetOrientation()->Reset();
        auto* relax = Take<CRelaxYaw>();
        relax->turnAngle = angle;
        Tick();
        EXPECT_NEAR(Owner().GetOrientation()->GetMatrix()[4], std::sin(angle), 1e-6) << angle;
        EXPECT_EQ(Owner().GetAgendaHead(), nullptr);
        EXPECT_EQ(Count(23), angle == 0.0f ? 2 : 1);
    }
}

// Each tick covers the gain's share of the remaining way, limited by the speed limit. From 0
// toward 100 that is 4.83; the next step would be about 4.6 but is cut to 1, giving 5.83. A table
// index that is too large leaves the owner where it is.
TEST_F(MotionItems, RelaxToPositionMovesItsGainAndRefusesAnIndexPastTheTable) {
    EXPECT_FLOAT_EQ(CRelaxToPosition::Gain(kT), 0.0483f);
    Place(0, 0.0f, 0.0f);
    M().speedLimit = 100.0f;
    auto* relax = Take<CRelaxToPosition>();
    relax->target = Vec3{0.0f, 100.0f, M().position.z};
    Tick();
    EXPECT_NEAR(M().position.y, 4.83f, 1e-3);
    M().speedLimit = 1.0f;
    Tick();
    EXPECT_NEAR(M().position.y, 5.83f, 1e-3);
    Owner().SetAgendaHead(nullptr);
    relax->Release();

    auto bad = in::Node(plan::kAgendaClass | plan::kAddAgendaItem, CRelaxToPosition::kKind, 0, 10, 1);
    relax = static_cast<CRelaxToPosition*>(FindAgendaPool(CRelaxToPosition::kKind)->Acquire());
    relax->InitFromInstruction(&Owner(), nullptr, bad.get(), 0);
    relax->Add();
    const Vec3 before = M().position;
    Tick();
    EXPECT_FLOAT_EQ(M().position.y, before.y);
}

TEST_F(MotionItems, AttitudeOnTheFlatFloorIsTheIdentity) {
    Place(0, 0.0f, 0.0f, {0.0f, 1.0f, 0.0f});
    Take<CSetAttitude>();
    Tick();
    const float* m = Owner().GetOrientation()->GetMatrix();
    EXPECT_NEAR(m[0], 1.0f, 1e-6);
    EXPECT_NEAR(m[5], 1.0f, 1e-6);
    EXPECT_NEAR(m[10], 1.0f, 1e-6);
}

// The point moves from the target's x of 10 to 5, and its height is taken again from the floor at
// the new place. The item writes into the caller's array, so that array has to live as long as the
// item is on a list. Entry 99 leaves the item with no target point.
TEST_F(MotionItems, RelativePositionTowardTheCentreLineAndAnEntryPastTheTable) {
    Owner().focusId = 2;
    Place(0, 0.0f, 0.0f);
    Place(1, 10.0f, 0.0f);
    Place(2, 0.0f, 0.0f);
    float point[3] = {};
    auto* rel = Take<CSetPositionRelative>();
    rel->SetTarget(1);
    rel->SetTargetPoint(point);
    Tick();
    EXPECT_FLOAT_EQ(point[0], 5.0f);
    EXPECT_FLOAT_EQ(point[1], 0.0f);
    EXPECT_FLOAT_EQ(point[2], g_ArenaEllipsoid.SurfaceHeight(5.0f, 0.0f));
    Owner().SetAgendaHead(nullptr);
    rel->Release();

    auto bad = in::Node(plan::kAgendaClass | plan::kAddAgendaItem, CSetPositionRelative::kKind, 1, 99, 0);
    rel = static_cast<CSetPositionRelative*>(FindAgendaPool(CSetPositionRelative::kKind)->Acquire());
    rel->InitFromInstruction(&Owner(), nullptr, bad.get(), 0);
    EXPECT_EQ(rel->targetPoint, nullptr);
    rel->Release();
}

// The rail is an ellipse with half axes 105 and 187.5 at height -1. The starting velocity has
// length 1 but the speed is 1.5, and the speed wins: the velocity takes that length and keeps it
// along the curve. Forty ticks cover about 60 units, enough to pass y = 30.
TEST_F(MotionItems, RailKeepsItsSpeedLevelAndNormal) {
    M().position = Vec3{105.0f, 0.0f, 0.0f};
    M().velocity = Vec3{0.0f, 1.0f, 0.0f};
    M().speed = 1.5f;
    Take<CSlideOnRail>();
    for (int i = 0; i < 40; ++i) {
        Tick();
        const Vec3& p = M().position;
        EXPECT_FLOAT_EQ(p.z, -1.0f);
        EXPECT_NEAR(p.x * p.x / (105.0f * 105.0f) + p.y * p.y / (187.5f * 187.5f), 1.0f, 1e-3);
    }
    EXPECT_FLOAT_EQ(M().speed, 1.5f);
    EXPECT_NEAR(motion::Length(M().velocity), 1.5f, 1e-5);
    EXPECT_FLOAT_EQ(M().surfaceNormal.z, 1.0f);
    EXPECT_GT(M().position.y, 30.0f);
}

// The position is the holder's frame plus the grip's offset, 10 + 1 = 11, and the velocity is the
// change since the last tick. Moving the frame by 2 along y afterwards therefore gives a velocity
// and a speed of 2.
TEST_F(MotionItems, AHeldObjectRidesItsHoldersFrameAndTakesTheCarriedMotion) {
    TransformObject frame;
    frame.SetTranslation(10.0f, 20.0f, -50.0f);
    BubbleAttach grip;
    grip.ownerWord = 1;
    grip.x = 1.0f;
    grip.transform = &frame;
    M().position = Vec3{10.0f, 20.0f, -50.0f};
    M().attachment = &grip;
    objects[1]->SetObjectFlags(0);
    Take<CBeAttached>();
    Tick();
    EXPECT_FLOAT_EQ(M().position.x, 11.0f);
    EXPECT_FLOAT_EQ(M().velocity.x, 1.0f);
    EXPECT_FLOAT_EQ(M().heading.x, 1.0f);
    EXPECT_EQ(objects[1]->transformUpdates, 1);
    // A holder already updated this tick is not updated again.
    objects[1]->SetObjectFlags(kFlagTransformUpdated);
    frame.SetTranslation(10.0f, 22.0f, -50.0f);
    Tick();
    EXPECT_EQ(objects[1]->transformUpdates, 1);
    EXPECT_FLOAT_EQ(M().velocity.y, 2.0f);
    EXPECT_FLOAT_EQ(M().speed, 2.0f);
}

// One tick at -4 would take the flier from -103 to about -107, through the floor. It must end
// inside the arena, moving upward, with one message 58.
TEST_F(MotionItems, AFlightThroughTheFloorBouncesBackInside) {
    M().position = M().previousPosition = Vec3{0.0f, 0.0f, -103.0f};
    M().velocity = Vec3{0.5f, 0.0f, -4.0f};
    M().speedLimit = 10.0f;
    M().restitution = 1.0f;
    Take<CProjectAndBounce>();
    Tick();
    EXPECT_EQ(Count(58), 1);
    EXPECT_TRUE(g_ArenaEllipsoid.Contains(M().position));
    EXPECT_GT(M().velocity.z, 0.0f);
}

// At height 10 the flier is above the floor's rim, and 104 + 3 would pass the wall at 105. The
// wall reverses x only, so the vertical speed loses nothing but one tick of gravity.
TEST_F(MotionItems, AFlightPastTheRimMeetsAVerticalWall) {
    M().position = M().previousPosition = Vec3{104.0f, 0.0f, 10.0f};
    M().velocity = Vec3{3.0f, 0.0f, 1.0f};
    M().speedLimit = 10.0f;
    M().restitution = 1.0f;
    Take<CProjectAndBounce>();
    Tick();
    EXPECT_NEAR(M().position.x, 105.0f, 1e-3);
    EXPECT_LT(M().velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(M().velocity.z, 1.0f - M().gravity);
}

// The dive of about -0.447 is raised to -0.3 and the heading brought back to unit length, which
// gives about -0.318. The matrix is still built from the old heading, so the change shows one tick
// later.
TEST_F(MotionItems, DampedAttitudeRaisesADivingHeadingForTheNextTick) {
    Place(0, 0.0f, 0.0f, motion::Unit(Vec3{0.0f, 1.0f, -0.5f}));
    const Vec3 before = M().heading;
    auto* attitude = Take<CSetAttitude>();
    attitude->damping = 1;
    Tick();
    EXPECT_NEAR(M().heading.z, -0.3f / std::sqrt(before.y * before.y + 0.09f), 1e-5);
    EXPECT_FLOAT_EQ(Owner().GetOrientation()->GetMatrix()[9], before.z);
}

// No tick is run: setting the target itself turns heading and velocity, keeping the speed of 2.
// The previous position moves to one step behind along the new heading, so the motion history
// agrees with the turn.
TEST_F(MotionItems, AimingAtAnObjectTurnsTheOwnerAtOnce) {
    Place(0, 0.0f, 0.0f, {0.0f, 1.0f, 0.0f}, 2.0f);
    Place(1, 30.0f, 0.0f);
    auto* steer = Take<CSteerToPosition>();
    steer->SetTargetObject(1);
    EXPECT_GT(M().heading.x, 0.95f);
    EXPECT_FLOAT_EQ(M().heading.y, 0.0f);
    EXPECT_NEAR(M().velocity.x, 2.0f * M().heading.x, 1e-5);
    EXPECT_NEAR(M().previousPosition.x, M().position.x - 2.0f * M().heading.x, 1e-5);
    EXPECT_EQ(M().headingAngle, 0.0f);
}

// There are two slots. Naming an object again uses none, but a third object ends the process,
// which arrives here as an exception.
TEST_F(MotionItems, AnAvoiderTakesTwoObjectsOnceEachAndNoThird) {
    testsupport::ReporterCapture capture;
    auto* avoider = Take<CAvoidObjects>();
    avoider->AddTarget(1);
    avoider->AddTarget(2);
    EXPECT_EQ(avoider->avoided[0], objects[1]);
    EXPECT_EQ(avoider->avoided[1], objects[2]);
    // Already avoided: ignored.
    avoider->AddTarget(1);
    EXPECT_THROW(avoider->AddTarget(4), testsupport::ProcessEnded);
    ASSERT_FALSE(capture.Shown().empty());
    EXPECT_EQ(capture.Shown().back(), "Can't avoid more than a coupla things.");
}

TEST_F(MotionItems, RelativePositionAtAnOffsetAndFarAlongTheArena) {
    Place(1, 10.0f, 0.0f);
    // Place sets only the motion record, while this mode works from the world transform: 10 - 7 =
    // 3 and 0 + 3 = 3.
    objects[1]->GetWorldTransform().SetTranslation(10.0f, 0.0f, -100.0f);
    float point[3] = {};
    auto* rel = Take<CSetPositionRelative>();
    rel->SetTarget(1);
    rel->SetTargetPoint(point);
    rel->mode = CSetPositionRelative::kAtOffset;
    const float offset[3] = {-7.0f, 3.0f, 0.0f};
    rel->SetOffset(offset);
    Tick();
    EXPECT_FLOAT_EQ(point[0], 3.0f);
    EXPECT_FLOAT_EQ(point[1], 3.0f);

    // Toward the centre line, 25 units or more along y from the owner: message 70 every tick.
    rel->mode = CSetPositionRelative::kTowardCentre;
    Owner().focusId = 2;
    // Puts the owner 40 units along y from the target, beyond the limit of 25, so both ticks post
    // the message.
    Place(0, 0.0f, -40.0f);
    Place(2, 0.0f, 0.0f);
    Tick();
    Tick();
    EXPECT_EQ(Count(70), 2);
}

}  // namespace
