/*
 * Runs numbered plan actions on a game object and checks what they leave in its motion, agenda,
 * flags or running plan. The fixture makes object 0 the owner, sets it on the arena surface and
 * addresses message m to it; a test then calls Run with the action number first and the operands
 * after it. Plan points are shared by the whole process, so they are reset both before and after a
 * test. Several actions are also run with an index or distance that does not qualify, to show that
 * nothing changes.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "app/core/Preferences.h"
#include "behaviours/CBungeeToward.h"
#include "behaviours/CRelaxYaw.h"
#include "behaviours/CSpeedBurst.h"
#include "plans/actions/MotionActions.h"
#include "tests/plans/ActionFixture.h"

namespace plantest {
namespace {

class MotionActionsTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        owner = &Dromer(0);
        owner->GetMotion()->surface = &g_ArenaEllipsoid;
        Message(m, *owner, 3);
        ResetPlanPoints();
    }
    void TearDown() override {
        ResetPlanPoints();
        ActionTest::TearDown();
    }
    PlanOwner* owner = nullptr;
    MsgInteractor m;
};

TEST_F(MotionActionsTest, PlanPointsAreSetReadAndBounded) {
    EXPECT_FLOAT_EQ(PlanPoint(0)->x, g_PlanVectors[0].x);
    EXPECT_EQ(PlanPoint(5), nullptr);
    EXPECT_EQ(PlanPoint(-1), nullptr);
    // Operands are tenths here: 10, -20 and 5 are stored as 1.0, -2.0 and 0.5. The cast carries
    // the negative one in an unsigned word.
    Run(m, {53, 4, 10, uint32_t(-20), 5});
    EXPECT_FLOAT_EQ(PlanPoint(4)->x, 1.0f);
    EXPECT_FLOAT_EQ(PlanPoint(4)->y, -2.0f);
    EXPECT_FLOAT_EQ(PlanPoint(4)->z, 0.5f);
    Run(m, {53, 5, 10, 10, 10});  // no point 5: nothing

    // A launch by a point: velocity, the previous position behind it, heading along it.
    Place(*owner, {1, 2, 3});
    Run(m, {19, 4});
    const SurfaceMotion& om = *owner->GetMotion();
    EXPECT_FLOAT_EQ(om.velocity.y, -2.0f);
    // The previous position is the position less the velocity: 2 - (-2) = 4. The velocity's
    // squared length is 1 + 4 + 0.25 = 5.25, which the heading is divided by the root of.
    EXPECT_FLOAT_EQ(om.previousPosition.y, 4.0f);
    EXPECT_NEAR(om.heading.x, 1.0f / std::sqrt(5.25f), 1e-6);
    Run(m, {19, 9});  // no point 9: nothing
    EXPECT_FLOAT_EQ(om.velocity.y, -2.0f);
    // Three operands are the velocity itself, in whole units and not in tenths.
    Run(m, {19, 3, 0, 0});
    EXPECT_FLOAT_EQ(om.velocity.x, 3.0f);

    // A tilt by a point or by percents, normalised.
    owner->GetMotion()->heading = {0, 1, 0};
    // 100 percent of z added to (0, 1, 0) gives (0, 1, 1), so each part is sqrt(0.5) once
    // normalised. Point 7 does not exist and leaves that heading alone.
    Run(m, {56, 0, 0, 100});
    EXPECT_NEAR(om.heading.z, std::sqrt(0.5f), 1e-6);
    Run(m, {56, 7});
    EXPECT_NEAR(om.heading.z, std::sqrt(0.5f), 1e-6);
}

TEST_F(MotionActionsTest, PlacingOnTheArenaSurface) {
    Place(*owner, {0, 0, 0}, {1, 1, 0});
    Run(m, {18, 10, 20});
    const SurfaceMotion& om = *owner->GetMotion();
    EXPECT_FLOAT_EQ(om.position.x, 10.0f);
    EXPECT_FLOAT_EQ(om.position.z, g_ArenaEllipsoid.SurfaceHeight(10.0f, 20.0f));
    // The previous position moves along with the position and the velocity is cleared, so the
    // placing itself does not count as movement.
    EXPECT_EQ(om.previousPosition.y, 20.0f);
    EXPECT_EQ(om.velocity.x, 0.0f);
    Run(m, {18, 1, 2, 3});
    EXPECT_FLOAT_EQ(om.position.z, 3.0f);
}

TEST_F(MotionActionsTest, TheRandomizerCountStaysWithinEight) {
    PlanOwner& randomizer = Dromer(80);
    // The sum is clamped at both ends: 1 - 3 = -2 becomes 0 and 7 + 4 = 11 becomes 8, while 2 + 3
    // = 5 stands. The count is kept in object 80's thrust, although the message is addressed to
    // object 0.
    for (auto [count, delta, after] : {std::tuple{1.0f, -3, 0.0f}, {7.0f, 4, 8.0f}, {2.0f, 3, 5.0f}}) {
        randomizer.GetMotion()->thrust = count;
        Run(m, {92, uint32_t(delta)});
        EXPECT_FLOAT_EQ(randomizer.GetMotion()->thrust, after);
    }
}

TEST_F(MotionActionsTest, ASwerveTurnsAwayFromTheOtherObjectsPath) {
    PlanOwner& other = Dromer(1);
    Place(other, {0, 10, 0}, {1, 0, 0});
    EXPECT_EQ(Run(m, {104}, 1), 0u);
    ASSERT_NE(owner->GetAgendaHead(), nullptr);
    EXPECT_EQ(owner->GetAgendaHead()->kind, CRelaxYaw::kKind);
}

TEST_F(MotionActionsTest, LocalRealsWithinThePlanOnly) {
    ObjectPlan running;
    running.localReals = {0.0f, 0.0f};
    owner->Run(&running);
    // A real travels as its raw bits, so 2.5 arrives without rounding.
    Run(m, {70, 1, std::bit_cast<uint32_t>(2.5f)});
    EXPECT_FLOAT_EQ(running.localReals[1], 2.5f);
    // Index 2 is one past the end of two reals. Such a write is dropped and must not lengthen the
    // vector.
    Run(m, {70, 2, std::bit_cast<uint32_t>(1.0f)});
    Run(m, {70, 0xFFFF, std::bit_cast<uint32_t>(1.0f)});
    EXPECT_EQ(running.localReals.size(), 2u);
    // The plan is a local variable, so the owner has to let go of it before it is destroyed.
    owner->Run(nullptr);
}

TEST_F(MotionActionsTest, FrictionGravityControlsAndFlags) {
    SurfaceMotion& om = *owner->GetMotion();
    om.steeringScale = 2.0f;
    Run(m, {29, 20});
    EXPECT_FLOAT_EQ(om.friction, 0.2f);
    EXPECT_FLOAT_EQ(om.steeringScale, 2.0f);
    Run(m, {29, 26});
    EXPECT_FLOAT_EQ(om.steeringScale, 1.0f);
    Run(m, {65, 12});
    EXPECT_FLOAT_EQ(om.gravityFactor, 12.0f);
    Run(m, {72, 0});
    EXPECT_NE(owner->GetFlags() & kFlagOutOfPlay, 0u);
    Run(m, {72, 1});
    EXPECT_EQ(owner->GetFlags() & kFlagOutOfPlay, 0u);
    Run(m, {116, 0xABCDABCE}, 3);
    EXPECT_EQ(owner->GetCreditedPlayer(), 3);
    // Aiming at an object: heading toward it, one second's unit speed.
    PlanOwner& target = Dromer(2);
    Place(*owner, {0, 0, 0});
    Place(target, {0, 0, 10});
    Run(m, {47, 2});
    // The distance of 10 drops out: the unit direction (0, 0, 1) is multiplied by the tick time.
    EXPECT_FLOAT_EQ(om.velocity.z, match->tickTime);
}

TEST_F(MotionActionsTest, ABurstPeaksByItsDivisorWhileTheReserveLasts) {
    for (auto [reserve, peak] : {std::pair{0.2f, 1.0f}, {0.5f, 3.0f}}) {
        // Emptied so that the second round finds its own burst at the head and not the first
        // round's.
        owner->SetAgendaHead(nullptr);
        owner->ratings.values[kRatingBurstReserve] = reserve;
        Place(*owner, {0, 0, 0});
        owner->GetMotion()->heading = {0, 1, 0};
        Run(m, {6, 40});
        auto* burst = dynamic_cast<CSpeedBurst*>(owner->GetAgendaHead());
        ASSERT_NE(burst, nullptr);
        EXPECT_FLOAT_EQ(burst->peakSpeedFactor, peak);
        const SurfaceMotion& om = *owner->GetMotion();
        EXPECT_FLOAT_EQ(om.steeringScale, 1.05f);
        EXPECT_FLOAT_EQ(om.friction, 0.1f);
        EXPECT_FLOAT_EQ(om.velocity.y, 0.1f);
    }
}

TEST_F(MotionActionsTest, AHoldTakesAnOpponentAheadOrNothing) {
    PlanOwner& opponent = Dromer(1);
    Place(*owner, {0, 0, 0}, {0, 1, 0});
    Place(opponent, {0, 40, 0}, {0, 1, 0});
    Run(m, {17});
    EXPECT_EQ(owner->GetAgendaHead(), nullptr);
    EXPECT_TRUE(opponent.posted.empty());
    Place(opponent, {0, 20, 0}, {0, 1, 0});
    Run(m, {17});
    // The pull is the second item of the agenda, behind another one, hence the step through next.
    auto* bungee =
        dynamic_cast<CBungeeToward*>(owner->GetAgendaHead() ? owner->GetAgendaHead()->next : nullptr);
    ASSERT_NE(bungee, nullptr);
    EXPECT_EQ(bungee->target, &opponent);
    EXPECT_FLOAT_EQ(bungee->limit, 35.0f);
    EXPECT_EQ(bungee->duration, 100);
    EXPECT_TRUE(Got(opponent, 15, 2));
}

TEST_F(MotionActionsTest, PlacingInFrontOfAnAnchor) {
    PlanOwner& anchor = Dromer(52);
    Place(anchor, {1, 2, 3});
    owner->GetWorldTransform().Reset();
    // With the owner's transform reset the distance of 5 runs along +y from the anchor: 2 + 5 = 7.
    Run(m, {96, 5});
    EXPECT_FLOAT_EQ(owner->GetMotion()->position.y, 7.0f);
}

}  // namespace
}  // namespace plantest
