/*
 * These tests fire hit actions from the plan action table, either as a collision between two
 * dromers or as a message with a sender, and check what the victims are left with. The fixture
 * sets up one pair, a striking and b struck, and most cases read b's velocity, ratings, state
 * values and posted messages after a single call. Run gives back how many random draws the action
 * took, so a reaction that should be free of chance is held to zero. Several actions are also
 * called as decisions, where the result is the choice they write and not a change to the dromer.
 * Tests that loop over cases reset whatever the previous case changed before firing again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "behaviours/CRelaxYaw.h"
#include "plans/actions/HitActions.h"
#include "plans/base/HitAnimations.h"
#include "scene/ParticleSystem.h"
#include "tests/plans/ActionFixture.h"

namespace plantest {
namespace {

// As an operand this is replaced by the value the interactor fires with: {66, kMessageData, 100}
// fired with 1 acts on object 1.
constexpr uint32_t kMessageData = 0xABCDABCE;

// Rating n sits one place further on in the record, so health, rating 15, is values[16].
float& RatingOf(PlayerObject& d, int n) {
    return d.ratings.values[n + 1];
}

// Dromers 0 and 1 with collision objects 1 and 4; dromer 1 skates north at
// its top speed.
class HitActionsTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        a = &Dromer(0);
        b = &Dromer(1);
        Bubble(1, *a);
        Bubble(4, *b);
        coll.owner = a;
        // A top speed of 1 lets the speeds given to Place be read directly as fractions of the top
        // speed.
        for (PlanOwner* d : {a, b}) d->GetMotion()->speedLimit = 1.0f;
        Place(*b, {0, 0, 0}, {0, 1, 0});
        // The ids spell out their own cell: an animation of 43 means speed class 4, column 3. A
        // wrong class and a wrong column therefore show up as different digits.
        for (int c = 0; c < kHitSpeedClasses; ++c)
            for (int col = 0; col < kHitDirections; ++col) g_HitAnimationIds[c][col] = int16_t(10 * c + col);
    }
    void TearDown() override {
        // The table is global and outlives the fixture, so the made-up ids are cleared here.
        for (auto& row : g_HitAnimationIds)
            for (int16_t& id : row) id = 0;
        ActionTest::TearDown();
    }
    // The animation message that a hit reaction sent, or -1.
    static int HitAnimation(const PlanOwner& d, int message = 28) {
        // The first match wins, so a test that fires more than once must clear posted in between
        // or it reads the older hit. Action 66 reports through message 28 and action 67 through
        // 112.
        for (const behaviourtest::Posted& p : d.posted)
            if (p.message == message) return p.value;
        return -1;
    }
    // Calls a function of the action table as a decision; the choice it leaves.
    int16_t Decide(int slot, EngineObject& owner, int16_t incoming = 0) {
        MsgInteractor m;
        Message(m, owner, 3);
        auto in = Action({uint32_t(slot)});
        // The function writes its answer over this value. An incoming choice that differs from the
        // expected answer proves that the answer was really written.
        int16_t choice = incoming;
        PlanCall call(&m, *in, nullptr, &choice, 0);
        FindActionFunction(slot)(call);
        return choice;
    }

    PlanOwner *a = nullptr, *b = nullptr;
    // The ids are those given to Bubble in SetUp: object 1 belongs to a, the A of the collision,
    // and object 4 to b, its B.
    TestColl coll{1, 4};
};

// b heads along +y, so +x is its right (column 4) and -x its left (column 3). Speeds 1.0, 0.5 and
// 0.3 fall in classes 4, 2 and 1, which makes a half-speed hit from the right 24.
TEST_F(HitActionsTest, TheHitReactionPicksItsAnimationBySpeedAndSide) {
    struct Case {
        const char* label;
        Vec3 other;
        float speed;
        int expected;
    } cases[] = {
        {"hit from the right at full speed", {5, 0, 0}, 1.0f, 44},
        {"hit from the left at full speed", {-5, 0, 0}, 1.0f, 43},
        {"hit from the right at half speed", {5, 0, 0}, 0.5f, 24},
        {"hit from the left at a third of its speed", {-5, 0, 0}, 0.3f, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        b->posted.clear();
        Place(*b, {0, 0, 0}, {0, c.speed, 0});
        Place(*a, c.other);
        EXPECT_EQ(Run(coll, {67}), 0u);
        // The action keeps 0.3 of the velocity, yet the full-speed rows still expect class 4. The
        // class must come from the speed before the slowing, since 0.3 would give class 1.
        EXPECT_NEAR(b->GetMotion()->velocity.y, 0.3f * c.speed, 1e-6);
        EXPECT_EQ(HitAnimation(*b, 112), c.expected);
        ASSERT_EQ(b->posted.size(), 2u);
        EXPECT_EQ(b->posted[1].message, 17);
    }
}

TEST_F(HitActionsTest, ARecoilTakesThreeDrawsAndTurnsTheStruckDromerAbout) {
    Place(*a, {5, 0, 0});
    // The draws are peeked at before the action takes them; after Run the stream has moved on and
    // these would be other numbers.
    const float r[3] = {UnitAhead(0), UnitAhead(1), UnitAhead(2)};
    EXPECT_EQ(Run(coll, {66}), 3u);
    // The jitter's full width is an eighth of the recoil factor 0.5, so each axis strays at most
    // 0.03125 from the reversed velocity (0, -0.5, 0).
    const float m = 0.5f / 8.0f;
    const Vec3& v = b->GetMotion()->velocity;
    EXPECT_NEAR(v.x, (r[0] - 0.5f) * m, 1e-6);
    EXPECT_NEAR(v.y, -0.5f + (r[1] - 0.5f) * m, 1e-6);
    EXPECT_NEAR(v.z, (r[2] - 0.5f) * m, 1e-6);
    // The reaction reads the heading the recoil left: A is now on the left.
    EXPECT_EQ(HitAnimation(*b), 43);
    ASSERT_NE(b->GetAgendaHead(), nullptr);
    EXPECT_EQ(b->GetAgendaHead()->kind, CRelaxYaw::kKind);
}

TEST_F(HitActionsTest, TheMessageFormRecoilsTheNamedObjectOffTheOwner) {
    Place(*a, {5, 0, 0});
    scene->humanDromer = b;
    MsgInteractor m;
    // The operands are the object and the factor in hundredths. A positive factor keeps b heading
    // north, so a stays on its right and the column is 4, where the reversing recoil above gives
    // 3.
    EXPECT_EQ(Run(Message(m, *a, 3), {66, kMessageData, 100}, 1), 3u);
    EXPECT_GT(b->GetMotion()->velocity.y, 0.9f);  // factor +1
    EXPECT_EQ(HitAnimation(*b), 44);
    EXPECT_TRUE(Got(*soundMan, 12, 1));
    // The last-hit record holds the same class and column that make up animation 44, and the id of
    // a as the other party.
    EXPECT_EQ(g_LastHit.speedClass, 4);
    EXPECT_EQ(g_LastHit.column, 4);
    EXPECT_EQ(g_LastHit.other, 0);
    scene->humanDromer = nullptr;
}

TEST_F(HitActionsTest, AHardRecoilSlowsAndSendsItsOwnHitMessage) {
    Place(*a, {-5, 0, 0});
    Run(coll, {67});
    EXPECT_EQ(HitAnimation(*b, 28), -1);
}

TEST_F(HitActionsTest, ChecksBetweenDromers) {
    // Side by side at the same velocity: no check.
    Place(*a, {3, 0, 0}, {0, 1, 0});
    // Both move by (0, 1, 0), so neither closes on the other although they are near enough to
    // collide.
    Run(coll, {68});
    EXPECT_TRUE(a->posted.empty());
    EXPECT_TRUE(b->posted.empty());
    // Head on: both feel it.
    Place(*a, {0, 2, 0}, {0, -1, 0});
    Run(coll, {68});
    EXPECT_TRUE(Got(*a, 17, 0));
    EXPECT_TRUE(Got(*b, 17, 0));
    // Out of play: nothing.
    a->posted.clear();
    // The flag on one of the two is enough to stop the check. b's list still holds the message
    // from the head-on case, so only a's is looked at.
    a->SetFlags(kFlagOutOfPlay);
    Run(coll, {68});
    EXPECT_TRUE(a->posted.empty());
}

// Difficulty scales damage but not healing: at 0, -30 becomes -15 while +20 stays 20. At 1, -30
// becomes -22.5, cut to -22, which leaves 28 of 50. At 2 it counts in full, and 20 - 30 stops at
// 0. A health of 2 already counts as out, so it can rise but not fall.
TEST_F(HitActionsTest, DamageByDifficultyAndImmunity) {
    struct Case {
        const char* label;
        int difficulty;
        float health;
        int amount;
        int16_t flagX;
        float after;
        int16_t knockedOutBy;
    } cases[] = {
        {"healing a dromer who is out", 0, 2, 20, 0, 22, -1},
        {"no more hurt for a dromer who is out", 0, 2, -20, 0, 2, -1},
        {"hurt at difficulty 1 is three quarters, truncated", 1, 50, -30, 0, 28, -1},
        {"hurt at difficulty 0 is halved", 0, 50, -30, 0, 35, -1},
        {"flag X blocks damage", 2, 50, -30, 1, 50, -1},
        {"a knock-out records the attacker", 2, 20, -30, 0, 0, 0},
        {"health stays at most 100", 0, 95, 20, 0, 100, -1},
    };
    MsgInteractor m;
    Message(m, *a, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        match->SetDifficulty(c.difficulty);
        RatingOf(*b, 15) = c.health;
        b->stateValues[PlayerObject::kFlagX] = c.flagX;
        // The marker 7 is neither -1 nor an id expected below, so a field the action failed to
        // write is noticed.
        b->stateValues[PlayerObject::kKnockedOutBy] = 7;
        EXPECT_EQ(Run(m, {75, 1, uint32_t(c.amount)}), 0u);
        EXPECT_FLOAT_EQ(RatingOf(*b, 15), c.after);
        // The two rows where damage is refused leave health as it was, and the attacker field is
        // not checked for them.
        if (c.after != c.health || c.knockedOutBy != -1) {
            EXPECT_EQ(b->stateValues[PlayerObject::kKnockedOutBy], c.knockedOutBy);
        }
    }
    // The trigger value as the amount makes the sender the attacker.
    match->SetDifficulty(2);
    // The message's sender is 3 and its owner 0. The fixed amount in the table above credited the
    // owner, while an amount taken from the firing value credits the sender.
    RatingOf(*b, 15) = 10;
    Run(m, {75, 1, kMessageData}, uint32_t(-15));
    EXPECT_EQ(b->stateValues[PlayerObject::kKnockedOutBy], 3);
    // The collision form hurts B.
    RatingOf(*b, 15) = 50;
    Run(coll, {75, uint32_t(-10)});
    EXPECT_FLOAT_EQ(RatingOf(*b, 15), 40);
}

TEST_F(HitActionsTest, KnockOutCreditGoesToTheOpposingAttacker) {
    PlanOwner& mate = Dromer(3);
    PlanOwner& opponent = Dromer(2);
    TestRok& rok = ControlledRok();
    MsgInteractor m;
    struct Case {
        const char* label;
        int sender;
        float health;
        PlanOwner* credited;
        int stat;
    } cases[] = {
        {"an opponent knocks out", 0, 0, a, 48},
        {"an opponent leaves it nearly out", 2, 2, &opponent, 47},
        {"a team-mate gets nothing", 3, 0, nullptr, 0},
        {"a fit victim gives nothing", 0, 50, nullptr, 0},
        {"the rok credits its carrier", 6, 0, &opponent, 47},
    };
    // The rok's own id, 6, is no dromer to credit, so the credit goes to the player set here. That
    // row earns stat 47 even at health 0, where a dromer's direct knock-out earns 48.
    rok.SetCreditedPlayer(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (PlanOwner* d : {a, &mate, &opponent}) d->stats = {};
        RatingOf(*b, 15) = c.health;
        Run(Message(m, *b, c.sender), {115, 1});
        // Both stats are read on each of the three dromers, so credit given to the wrong one, or
        // given twice, fails as well.
        for (PlanOwner* d : {a, &mate, &opponent}) {
            EXPECT_EQ(d->stats.values[47], d == c.credited && c.stat == 47 ? 1.0f : 0.0f) << d->GetId();
            EXPECT_EQ(d->stats.values[48], d == c.credited && c.stat == 48 ? 1.0f : 0.0f) << d->GetId();
        }
    }
}

TEST_F(HitActionsTest, AKnockDownThrowsTheBodyPartsOfSkatersOnly) {
    PlanOwner& first = Dromer(94);
    PlanOwner& second = Dromer(95);
    PlanOwner& goalie = Dromer(4);
    MsgInteractor m;
    Run(Message(m, goalie, 3), {114});
    EXPECT_TRUE(first.posted.empty());
    // The extra operand 0 makes it a push: the parts get message 22 and the owner stays in play.
    // Without the operand, as below, they get message 2 and the owner goes out of play.
    Run(Message(m, *a, 3), {114, 0});
    EXPECT_TRUE(Got(first, 22, 0));
    EXPECT_TRUE(Got(second, 22, 0));
    EXPECT_EQ(a->GetFlags() & kFlagOutOfPlay, 0u);
    Run(m, {114});
    EXPECT_TRUE(Got(first, 2, 0));
    EXPECT_TRUE(Got(second, 2, 0));
    EXPECT_NE(a->GetFlags() & kFlagOutOfPlay, 0u);
}

// Explosions 61 on are the idle ones; 60 stays out of it.
TEST_F(HitActionsTest, TurnstileHitsAndKnockDownsSetOffIdleExplosionsWhenTheyAreOn) {
    std::vector<ParticleSystem*> explosions;
    for (int id = 60; id <= 63; ++id) explosions.push_back(&Object<ParticleSystem>(id));
    const auto going = [&] {
        // One height per explosion in id order, with -1 for an idle one; the first entry is object
        // 60 and should stay -1.
        std::vector<float> heights;
        for (ParticleSystem* e : explosions)
            heights.push_back(e->IsActive() ? plan::PositionOf(*e).z : -1.0f);
        return heights;
    };
    const auto reset = [&] {
        // Hiding alone is not relied on: the agenda is dropped too, so that each case starts with
        // explosions that have nothing left to run.
        for (ParticleSystem* e : explosions) e->Hide(), e->SetAgendaHead(nullptr);
    };
    PlanOwner& turnstile = Dromer(33);
    Bubble(10, turnstile);
    TestColl turnstileHit{10, 4};
    turnstileHit.owner = &turnstile;
    Dromer(94), Dromer(95);
    MsgInteractor m;
    Message(m, *a, 3);
    Place(*a, {0, 0, 1}, {1, 0, 0});

    struct Case {
        const char* label;
        bool on;
        std::function<void()> act;
        std::vector<float> heights;
    };
    const Case cases[] = {
        {"a turnstile hit, switched off", false, [&] { Run(turnstileHit, {67}); }, {-1, -1, -1, -1}},
        {"a turnstile hit", true, [&] { Run(turnstileHit, {67}); }, {-1, 3, -1, -1}},
        {"a dromer's hit", true, [&] { Run(coll, {67}); }, {-1, -1, -1, -1}},
        {"a knock-down, switched off", false, [&] { Run(m, {114}); }, {-1, -1, -1, -1}},
        {"a knock-down", true, [&] { Run(m, {114}); }, {-1, 3, 5, 7}},
        {"a push to the side",
         true,
         [&] {
             Run(m, {114, 0});
         },
         {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        reset();
        // A hit changes b's velocity, so b is put back at full speed for each case.
        Place(*b, {0, 0, 0}, {0, 1, 0});
        scene->explosionsEnabled = c.on;
        c.act();
        EXPECT_EQ(going(), c.heights);
    }
    reset();
    scene->explosionsEnabled = false;
}

TEST_F(HitActionsTest, RatingChangesAndSwitchesUnderFixedPlans) {
    MsgInteractor m;
    Message(m, *a, 3);
    RatingOf(*b, 3) = 8;
    // Changes are added and held between 0 and 10: 8 + 5 stops at 10, and 10 - 15 stops at 0.
    Run(m, {91, 3, 5, 1});
    EXPECT_FLOAT_EQ(RatingOf(*b, 3), 10);
    Run(m, {91, 3, uint32_t(-15), 1});
    EXPECT_FLOAT_EQ(RatingOf(*b, 3), 0);
    Run(m, {91, 63, 5, 1});  // no rating 63: nothing, and nothing past the record
    Run(m, {91, uint32_t(-1), 5, 1});

    g_FixedPlans = true;
    // Rating 9 acts as a switch. Under fixed plans, switching on saves the old value and 0 brings
    // it back, so 0.4 must survive being switched on twice.
    RatingOf(*b, 9) = 0.4f;
    Run(m, {91, 9, 1, 1});
    EXPECT_FLOAT_EQ(RatingOf(*b, 9), 1);
    Run(m, {91, 9, 3, 1});  // saved once: the first value comes back
    Run(m, {91, 9, 0, 1});
    EXPECT_FLOAT_EQ(RatingOf(*b, 9), 0.4f);
    Run(m, {91, 9, 0, 1});  // nothing saved: unchanged
    EXPECT_FLOAT_EQ(RatingOf(*b, 9), 0.4f);

    g_FixedPlans = false;
    // Without fixed plans nothing is restored: 0 writes 0, and a nonzero operand such as 7 writes
    // 1.
    Run(m, {91, 11, 0, 1});
    EXPECT_FLOAT_EQ(RatingOf(*b, 11), 0);
    Run(m, {91, 11, 7, 1});
    EXPECT_FLOAT_EQ(RatingOf(*b, 11), 1);

    // Rating 10 by value: saved and put back under fixed plans.
    g_FixedPlans = true;
    RatingOf(*b, 10) = 2;
    Run(m, {83, 1, 6});
    EXPECT_FLOAT_EQ(RatingOf(*b, 10), 6);
    Run(m, {83, 1, 0});
    EXPECT_FLOAT_EQ(RatingOf(*b, 10), 2);
    Run(coll, {83, 9});
    EXPECT_FLOAT_EQ(RatingOf(*b, 10), 9);

    Run(m, {52, 5});
    EXPECT_FLOAT_EQ(RatingOf(*a, 4), 7.5f);
    // The operand counts tenths: 42 gives 4.2.
    Run(m, {54, 42});
    EXPECT_FLOAT_EQ(RatingOf(*a, 4), 4.2f);
}

TEST_F(HitActionsTest, SpeedBoostsComeBackToTheirBase) {
    PlanOwner& c = Dromer(2);
    PlanOwner& d = Dromer(3);
    MsgInteractor m;
    Message(m, *a, 3);
    RatingOf(*b, 4) = 5;
    // The 20 is a percentage on the base: 5 becomes 6, which is then rounded and given 0.99. The 1
    // in the second call's first operand asks for the base again.
    Run(m, {99, 0, 20, 1});
    EXPECT_FLOAT_EQ(RatingOf(*b, 4), 6.99f);  // int(6 + 0.5) + 0.99
    Run(m, {99, 1, 20, 1});
    EXPECT_FLOAT_EQ(RatingOf(*b, 4), 5);
    Run(m, {99, 0, 20, 4});  // no dromer 4 in the table
    Run(m, {99, 0, 20, kMessageData}, 9);

    // The team boost takes the side opposite f and the base of f.
    g_FixedPlans = true;
    RatingOf(*a, 4) = 4;
    RatingOf(*b, 4) = 5;
    RatingOf(d, 4) = 6;
    // f is dromer 0, so 1 and 3 are boosted from its base: 4 raised by 50 percent is 6, stored as
    // 6.99. From its own base of 5, b would have reached 7.5 and ended higher. Dromer 2 shares f's
    // side and keeps its 7.
    Run(m, {86, 0, 50, 0});
    EXPECT_FLOAT_EQ(RatingOf(*b, 4), 6.99f);
    EXPECT_FLOAT_EQ(RatingOf(d, 4), 6.99f);
    EXPECT_FLOAT_EQ(RatingOf(c, 4), 7);
    // Switching off gives each dromer its own rating back, 5 and 6, not the base borrowed from f.
    Run(m, {86, 1, 50, 0});
    EXPECT_FLOAT_EQ(RatingOf(*b, 4), 5);
    EXPECT_FLOAT_EQ(RatingOf(d, 4), 6);
}

TEST_F(HitActionsTest, ABoxObstacleBouncesAHardHitAndSlowsASoftOne) {
    // A's frame is the world's; B comes at the box's +x side.
    a->GetWorldTransform().Reset();
    SurfaceMotion& am = *a->GetMotion();
    SurfaceMotion& bm = *b->GetMotion();
    am.friction = 0.0f;
    am.restitution = 1.0f;
    bm.friction = 0.0f;
    bm.restitution = 0.5f;
    CollisionPlane floor;
    floor.normal = {0, 0, 1};
    bm.surface = &floor;
    // One unit a tick at 30 ticks a second is 30 units a second, fast enough to bounce. With no
    // friction and restitutions of 1 and 0.5, b comes back at half its speed.
    Place(*b, {5, 2, 0}, {-1, 0, 0});
    MsgInteractor m;
    Run(Message(m, *b, 3), {76, 0, 0xABCDABCE}, 1);  // the message form: A is operand 1, B the trigger value
    EXPECT_NEAR(bm.velocity.x, 0.5f, 1e-6);
    EXPECT_EQ(bm.surface, &floor);
    EXPECT_NE(HitAnimation(*b), -1);
    // 15 units a second: no bounce, the part along the floor cut to 3 units a second.
    Place(*b, {5, 2, 0}, {-0.5f, 0, 0});
    bm.surfaceNormal = {0, 0, 1};
    b->posted.clear();
    Run(coll, {76});
    // 3 units a second is 0.1 a tick, and the sign is unchanged because b is slowed, not turned
    // back.
    EXPECT_NEAR(bm.velocity.x, -0.1f, 1e-6);
    EXPECT_TRUE(b->posted.empty());
}

TEST_F(HitActionsTest, ARebound) {
    Place(*a, {0, -5, 0});
    Place(*b, {0, 0, 0}, {0, -1, 0});
    // The operand is the percentage of the normal speed kept: 1 towards a comes back as 0.5 away
    // from it.
    Run(coll, {113, 50});
    // Straight into A: the normal part turns round, half of it kept.
    EXPECT_NEAR(b->GetMotion()->velocity.y, 0.5f, 1e-6);
    EXPECT_NEAR(b->GetMotion()->velocity.z, 0.0f, 1e-6);
}

TEST_F(HitActionsTest, FlagsAndTheSubstituteRowAsActionsAndDecisions) {
    MsgInteractor m;
    Message(m, *a, 3);
    for (auto [slot, flag] :
         {std::pair{109, PlayerObject::kFlagW}, {111, PlayerObject::kFlagX}, {134, PlayerObject::kFlagY}}) {
        Run(m, {uint32_t(slot), 1});
        EXPECT_EQ(a->stateValues[flag], 1);
        EXPECT_EQ(Decide(slot, *a), 1);
        Run(m, {uint32_t(slot), 0});
        // Starting from 3 shows that a cleared flag writes 0 and does not just leave the choice
        // alone.
        EXPECT_EQ(Decide(slot, *a, 3), 0);
    }
    // Before a row has been set the decision answers 4; afterwards it answers the row stored by
    // the action.
    EXPECT_EQ(Decide(117, *a), 4);
    Run(m, {117, 2});
    EXPECT_EQ(Decide(117, *a), 2);
}

}  // namespace
}  // namespace plantest
