/*
 * Runs single actions on the rok, the mine, dromers and other objects, and checks the velocity,
 * holder records, messages and random draws they leave behind. Message fills an interactor with an
 * owner and a sender, and Run takes it with a list holding the action number and its operands,
 * plus a trigger value, and returns the number of draws used. The fixture starts with dromer 0
 * carrying the rok, so tests of a loose rok detach it first. Expected random results are computed
 * from draws read ahead, which has to happen before the action runs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "plans/actions/RokActions.h"
#include "scene/ParticleSystem.h"
#include "tests/plans/ActionFixture.h"
#include "tests/support/ReporterCapture.h"

namespace plantest {
namespace {

// An operand with this value makes the action use the trigger value instead: {103, 9,
// kMessageData} with value 2 marks dromer 2.
constexpr uint32_t kMessageData = 0xABCDABCE;

// Packs power into bits 16 to 23, side into 8 to 15 and height into 0 to 7. The uint8_t casts stop
// a negative number from spilling into its neighbours: a power of -1 gives 0xFF0000.
uint32_t ShotValue(int power, int side, int height) {
    return (uint32_t(uint8_t(power)) << 16) | (uint32_t(uint8_t(side)) << 8) | uint8_t(height);
}

// Dromer 0 carries the rok toward the north goal (7) with its goalie (4) in
// it; the rok hangs on dromer 0's collision object 1.
class RokActionsTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        carrier = &Dromer(0);
        receiver = &Dromer(2);
        goalie = &Dromer(4);
        goal = &Dromer(7);
        rok = &ControlledRok();
        rok->SetControlState(1);
        carrier->focusId = 7;
        Place(*carrier, {0, 0, 0}, {0, 1, 0});
        Place(*rok, {0, 0, 2});
        rok->GetMotion()->speedLimit = 3.0f;
        // The bubbles must exist before HoldRok, which reads the attach record of collision object
        // 1.
        Bubble(1, *carrier, 0);
        Bubble(7, *receiver, 2);
        HoldRok(1);
    }
    // Sets the attachment and the holder record from the same bubble, so that both name the same
    // carrier.
    void HoldRok(int16_t bubble) {
        rok->GetMotion()->attachment = scene->GetColObjPtr(bubble)->attach.get();
        rok->holderRecord[0] = scene->GetColObjPtr(bubble)->attach->ownerWord;
    }
    uint32_t Shoot(uint32_t value, int sender = 0) {
        MsgInteractor m;
        return Run(Message(m, *rok, sender), {3}, value);
    }

    PlanOwner *carrier = nullptr, *receiver = nullptr, *goalie = nullptr, *goal = nullptr;
    TestRok* rok = nullptr;
};

// The cone is 60 degrees at a distance of 250 and grows by 0.004 of that for each unit closer: at
// 40 it is 60 x 1.84, about 110 degrees.
TEST(PassCone, WidensAsTheGoalNears) {
    EXPECT_NEAR(PassConeAngle(40.0f), 210.0f * (M_PI / 3) * 0.004 + M_PI / 3, 1e-5);
    EXPECT_NEAR(PassConeAngle(250.0f), M_PI / 3, 1e-6);
}

TEST_F(RokActionsTest, AnAimedShotFliesAtTheGoalAndWarnsItsGoalie) {
    Place(*goal, {0, 40, 0});
    Place(*rok, {0, 100, 2});
    carrier->ratings.values[10] = 0.0f;  // no long-shot rating (9)
    EXPECT_EQ(Shoot(ShotValue(20, 50, 50)), 0u);
    // The target lies at the arena's half axis b, not at the goal object's y of 40.
    const Vec3 aim{0.0f, g_ArenaEllipsoid.b - 100.0f, -12.0f};
    const float j = std::sqrt(aim.y * aim.y + aim.z * aim.z);
    ASSERT_LE(j, 150.0f);  // close enough to be lobbed
    // For power 20 the bracket is 195 x 0.5 x 0.015 + 0.1 = 1.5625; times the speed limit of 3
    // that is 4.6875 units a tick. Dividing by the distance j gives the fraction of the way
    // covered in a tick, and its inverse is the flight time.
    const float m = ((20 + 175) * 0.5f * 0.015f + 0.1f) * 3.0f / j;
    const float ticks = 1.0f / m;
    const Vec3& v = rok->GetMotion()->velocity;
    EXPECT_NEAR(v.x, 0.0f, 1e-5);
    EXPECT_NEAR(v.y, aim.y * m, 1e-4);
    // The lob adds lift in proportion to the flight time, on top of the straight line to the
    // target.
    EXPECT_NEAR(v.z, aim.z * m + ticks * match->tickTime2 * 16.0f, 1e-4);
    EXPECT_TRUE(Got(*carrier, 80, 0));
    // The goalie is told the flight time in whole ticks.
    EXPECT_TRUE(Got(*goalie, 80, static_cast<int>(ticks)));
    // The long-shot rating makes the shot five times as fast.
    carrier->ratings.values[10] = 1.0f;
    HoldRok(1);
    Shoot(ShotValue(20, 50, 50));
    // v refers to the rok's own velocity, so it already shows the second shot. Only y is compared,
    // because the shorter flight also changes the lift in z.
    EXPECT_NEAR(v.y, aim.y * m * 5.0f, 1e-3);
}

TEST_F(RokActionsTest, SideAndHeightAimMoveTheTarget) {
    Place(*goal, {0, 40, 0});
    Shoot(ShotValue(0, 100, 0));
    const Vec3& v = rok->GetMotion()->velocity;
    // Full side aim is 8 units right of the centre, no height aim 8 units up.
    EXPECT_NEAR(v.x / v.y, 8.0f / g_ArenaEllipsoid.b, 1e-4);
}

// A power byte of 0xFF asks for the blind shot. With rating 8 at 4, a first draw of 0 gives 95
// units a second and one near 1 gives almost 115, before scaling by the tick time.
TEST_F(RokActionsTest, ABlindShotTakesThreeDrawsAndTellsTheGoalieNothing) {
    Place(*goal, {0, 40, 0});
    carrier->ratings.values[9] = 4.0f;  // rating 8
    const float r = UnitAhead(0);
    EXPECT_EQ(Shoot(ShotValue(-1, 0, 0)), 3u);
    const float speed = (4.0f * (0.5f + 0.5f * r) * 10.0f + 75.0f) * match->tickTime;
    EXPECT_NEAR(rok->GetMotion()->speed, speed, 1e-4);
    EXPECT_NEAR(VectorLength(&rok->GetMotion()->velocity), speed, 1e-4);
    // The goalie still gets message 80, but with 0 in place of a flight time.
    EXPECT_TRUE(Got(*goalie, 80, 0));
}

TEST_F(RokActionsTest, WithTheGoalBehindTheCarrierKicksAlongItsHeading) {
    Place(*goal, {0, -100, 0});
    Place(*carrier, {0, 0, 0}, {0, 0.8f, -0.6f});
    rok->GetMotion()->speed = 2.0f;
    EXPECT_EQ(Shoot(ShotValue(20, 50, 50)), 1u);
    const Vec3& h = carrier->GetMotion()->heading;
    // The carrier's own heading is raised by half its downward part, from -0.6 to -0.3, and the
    // rok then leaves along that changed heading.
    EXPECT_NEAR(h.z, 0.6f * 0.5f - 0.6f, 1e-6);
    const Vec3& v = rok->GetMotion()->velocity;
    EXPECT_NEAR(v.y / v.z, h.y / h.z, 1e-5);
    EXPECT_TRUE(goalie->posted.empty());
}

// A blind shot would use three draws, so a count of 0 shows that nothing ran. The first sender is
// not the carrier; the second is, but the rok is no longer attached.
TEST_F(RokActionsTest, OnlyTheCarrierOrTheRokItselfShoots) {
    Place(*goal, {0, 40, 0});
    EXPECT_EQ(Shoot(ShotValue(-1, 0, 0), 3), 0u);
    rok->GetMotion()->attachment = nullptr;
    EXPECT_EQ(Shoot(ShotValue(-1, 0, 0), 0), 0u);
    EXPECT_TRUE(goalie->posted.empty());
}

TEST_F(RokActionsTest, APassGoesToTheChosenReceiverAtTheCarriersSpeed) {
    Place(*receiver, {30, 60, 0});
    carrier->ratings.values[6] = 5.0f;  // rating 5
    MsgInteractor m;
    EXPECT_EQ(Run(Message(m, *rok, 0), {4}, 2), 0u);
    const SurfaceMotion& rm = *rok->GetMotion();
    const float speed = (GetScaledRating(carrier->ratings, 5) * 0.02f + 0.9f) * 100.0f * match->tickTime;
    EXPECT_NEAR(rm.speed, speed, 1e-5);
    // The receiver is at (30, 60), so x is half of y whatever the speed.
    EXPECT_NEAR(rm.velocity.x / rm.velocity.y, 0.5f, 1e-5);
    // A receiver named by the trigger value must be a skater.
    testsupport::ReporterCapture capture;
    // Id 5 is a goalie, which ends in the fatal report instead of a pass.
    EXPECT_EQ(testsupport::ReporterCapture::FatalOf([&] { Run(m, {4}, 5); }),
              "Fatal failure to initialize the receiver of a pass!");
}

TEST_F(RokActionsTest, AnyOtherObjectPassesAtItsOwnTopSpeed) {
    PlanOwner& thrower = Dromer(55);
    thrower.GetMotion()->speedLimit = 0.0f;
    Place(*receiver, {0, -50, 0});
    MsgInteractor m;
    // The receiver comes from the operand 2 here, not from the trigger value.
    Run(Message(m, thrower, 0), {4, 2});
    // No speed at all becomes 10.
    EXPECT_NEAR(thrower.GetMotion()->velocity.y, -10.0f, 1e-5);
}

// Collision object 7 belongs to dromer 2. The old carrier gets message 2, the new one message 3
// and the sound man 11, while the old carrier's id moves to holderRecord[1].
TEST_F(RokActionsTest, AttachingTheRokHandsItOverAndTellsBothCarriers) {
    MsgInteractor m;
    Run(Message(m, *rok, 2), {0, 7});
    EXPECT_TRUE(Got(*carrier, 2, 0));
    EXPECT_TRUE(Got(*receiver, 3, 0));
    EXPECT_TRUE(Got(*soundMan, 11, 0));
    EXPECT_EQ(rok->CarrierId(), 2);
    EXPECT_EQ(rok->holderRecord[1], 0);
    EXPECT_EQ(rok->GetMotion()->attachment, scene->GetColObjPtr(7)->attach.get());
    // A message interactor without an operand takes dromer v's collision object.
    PlanOwner& away = Dromer(1);
    Bubble(4, away, 1);
    Run(m, {0}, 1);
    EXPECT_EQ(rok->CarrierId(), 1);
    // This entry holds the new carrier's id; a plain shift of the records would have put 0 here.
    EXPECT_EQ(rok->holderRecord[2], 1);
}

TEST_F(RokActionsTest, AHandOverThrowsTheRokAndPuffsWhenExplosionsAreOn) {
    auto& first = Object<ParticleSystem>(60);
    auto& idle = Object<ParticleSystem>(61);
    MsgInteractor m;
    Message(m, *rok, 0);
    // The pass with explosions off comes first, while idle is still inactive. Each pass clears the
    // velocity and attaches the rok again, because the hand-over changes both.
    for (bool on : {false, true}) {
        scene->explosionsEnabled = on;
        rok->GetMotion()->velocity = {};
        HoldRok(1);
        Run(m, {105}, 0);
        EXPECT_EQ(rok->GetMotion()->attachment, nullptr);
        // (heading + velocity) x 2 with z raised by 2.
        EXPECT_FLOAT_EQ(rok->GetMotion()->velocity.y, 4.0f);
        EXPECT_FLOAT_EQ(rok->GetMotion()->velocity.z, 2.0f);
        EXPECT_FALSE(first.IsActive());
        EXPECT_EQ(idle.IsActive(), on);
    }
    EXPECT_EQ(plan::PositionOf(idle).z, plan::PositionOf(*rok).z);
    // Only the rok is handed over, and only to a dromer or goalie.
    idle.Hide();
    // Explosions are still enabled from the last pass, so a puff would show if one of these calls
    // were accepted.
    for (uint32_t v : {6u, 50u}) Run(m, {105}, v);
    Run(Message(m, *carrier, 0), {105}, 2);
    EXPECT_FALSE(idle.IsActive());
    idle.SetAgendaHead(nullptr);
    scene->explosionsEnabled = false;
}

// The former holder 3 moves to previousHolderBubbleId before 2 takes its place, and the credit
// goes to 2 as well.
TEST_F(RokActionsTest, AttachingTheMineRecordsItsHolderAndMessagesNoCarrier) {
    auto& mine = Object<WeaponObject>(54);
    mine.holderBubbleId = 3;
    MsgInteractor m;
    Run(Message(m, mine, 2), {0, 7});
    EXPECT_EQ(mine.previousHolderBubbleId, 3);
    EXPECT_EQ(mine.holderBubbleId, 2);
    EXPECT_EQ(mine.GetCreditedPlayer(), 2);
    EXPECT_TRUE(receiver->posted.empty());
    EXPECT_TRUE(soundMan->posted.empty());
}

TEST_F(RokActionsTest, AThrowLeadsTheTargetByHalfASecond) {
    rok->GetMotion()->attachment = nullptr;
    rok->GetMotion()->speedLimit = 100.0f;
    Place(*receiver, {10, 20, 0}, {0.5f, 0, 0});
    MsgInteractor m;
    EXPECT_EQ(Run(Message(m, *rok, 0), {37, 2}), 0u);
    // The receiver will be 0.5 x 30 ticks x 0.5 further on; the rok gets there in 15 ticks.
    const Vec3& v = rok->GetMotion()->velocity;
    EXPECT_NEAR(v.x, (10.0f + 7.5f) / 15.0f, 1e-5);
    EXPECT_NEAR(v.y, 20.0f / 15.0f, 1e-5);
    EXPECT_NEAR(v.z, -2.0f / 15.0f, 1e-5);
}

// The rok's own throw above uses no draws, while a goalie's uses six.
TEST_F(RokActionsTest, AGoaliesThrowTakesSixDrawsForItsAimingError) {
    rok->GetMotion()->attachment = nullptr;
    goalie->GetMotion()->speedLimit = 100.0f;
    Place(*rok, {0, 50, 0}, {0, 1, 0});
    MsgInteractor m;
    EXPECT_EQ(Run(Message(m, *goalie, 3), {37, 6}), 6u);
    EXPECT_GT(VectorLength(&goalie->GetMotion()->velocity), 0.0f);
}

// Kind 7 steps the level up, 1 to 2 and 2 to 4, and kind 8 steps it down, 0 to -2. No message goes
// out when 4 stays at 4, when -3 becomes -4 or when kind 0 resets the level. Taken from the
// trigger value, 2 acts like kind 7 and 3 like kind 8.
TEST_F(RokActionsTest, MultiplierLevels) {
    struct Case {
        int16_t level;
        uint32_t kind, value;
        int16_t after;
        int message;  // the sound man's message value, -1 none
    } cases[] = {
        {4, 7, 0, 4, -1},           {1, 7, 0, 2, 0},  {2, 7, 0, 4, 0},  {-3, 8, 0, -4, -1},
        {0, 8, 0, -2, 1},           {4, 0, 0, 0, -1}, {2, 5, 0, 2, -1}, {0, kMessageData, 3, -2, 1},
        {0, kMessageData, 2, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " kind " << c.kind);
        rok->multiplierLevel = c.level;
        soundMan->posted.clear();
        MsgInteractor m;
        Run(Message(m, *rok, 0), {73, c.kind}, c.value);
        EXPECT_EQ(rok->multiplierLevel, c.after);
        EXPECT_EQ(Got(*soundMan, 73, c.message), c.message >= 0);
        // The count also rules out any further message; the list is cleared for every case to make
        // that hold.
        EXPECT_EQ(soundMan->posted.size(), c.message >= 0 ? 1u : 0u);
    }
}

TEST_F(RokActionsTest, TeamLightCreditsTheCarrier) {
    MsgInteractor m;
    Run(Message(m, *rok, 0), {74, 1});
    EXPECT_EQ(rok->side, 0);
    EXPECT_EQ(rok->GetCreditedPlayer(), 0);
    EXPECT_TRUE(Got(*soundMan, 47, 1));
    Run(m, {74, uint32_t(-1)});
    EXPECT_EQ(rok->side, -1);
    EXPECT_TRUE(Got(*soundMan, 47, 0));
}

TEST_F(RokActionsTest, ALobTakesTwoDraws) {
    rok->GetMotion()->attachment = nullptr;
    // The lowest bit of the first raw draw picks the direction along x. Both draws are read before
    // Run, which moves the draw count on.
    const bool right = (RandomHashAt(g_RandomSeed, g_RandomDrawCount) >> 1) & 1;
    const uint32_t k = RandomHashAt(g_RandomSeed, g_RandomDrawCount + 1) >> 1;
    MsgInteractor m;
    EXPECT_EQ(Run(Message(m, *rok, 0), {46}), 2u);
    const Vec3& v = rok->GetMotion()->velocity;
    // The remainder gives a speed from 50 to 99 units a second: a draw of 1234 leaves 34 and so
    // 84.
    EXPECT_NEAR(VectorLength(&v), float(k % 50 + 50) * match->tickTime, 1e-4);
    EXPECT_EQ(v.x > 0, right);
    EXPECT_NEAR(v.z / std::fabs(v.x), 0.75f, 1e-5);
}

TEST_F(RokActionsTest, DropHeldWarnsWhatTheDromerHolds) {
    MsgInteractor m;
    Run(Message(m, *carrier, 3), {97});
    PlanOwner& swarf = Dromer(55);
    // Collision object 1 belongs to dromer 0, so the swarf is now held by the carrier; dromer 2
    // holds nothing, and its call further down sends no message.
    swarf.GetMotion()->attachment = scene->GetColObjPtr(1)->attach.get();
    Run(m, {97});
    EXPECT_TRUE(Got(swarf, 59, 0));
    swarf.posted.clear();
    Run(Message(m, *receiver, 3), {97});
    EXPECT_TRUE(swarf.posted.empty());
}

TEST_F(RokActionsTest, ContactAndHoldFlags) {
    MsgInteractor m;
    Message(m, *carrier, 3);
    // Ids 3 and 5 are stored as they are. 0, which is the carrier's own id, 6 and -2 all become
    // -1.
    for (auto [id, expected] : {std::pair{3, 3}, {0, -1}, {6, -1}, {-2, -1}, {5, 5}}) {
        Run(m, {98, uint32_t(id)});
        EXPECT_EQ(carrier->contactId, expected) << id;
    }
    Run(m, {103, 7});
    EXPECT_EQ(carrier->markerValue, 7);
    Run(m, {103, 9, kMessageData}, 2);
    EXPECT_EQ(receiver->markerValue, 9);
}

}  // namespace
}  // namespace plantest
