// The decisions that follow the rok: who holds it, where it is, whether it is
// in reach, the pass chooser's stamps and the throw's draws.
#include <cmath>

#include "behaviours/MotionSupport.h"
#include "geometry/CollisionShape.h"
#include "plans/Interpreter.h"
#include "tests/plans/DecisionFixture.h"

using namespace plantest;

namespace {

// A test arranges holder, positions, health or ratings and then asks Decide for the choice a
// decision slot makes. The owner is dromer 0 until message.owner is pointed at another object.
// Even ids play against odd ids, with 4 and 5 as the goalies, and many expected values below rest
// on that split.
class PossessionDecisions : public DecisionTest {
protected:
    void SetUp() override {
        DecisionTest::SetUp();
        for (int id = 0; id < 6; ++id) dromers[id] = &Dromer(id);
        rok = &Rok();
        scene->humanDromer = dromers[1];
        // Far apart and standing still unless a test moves them.
        for (int id = 0; id < 6; ++id) Place(*dromers[id], {100.0f * id - 250.0f, 300.0f, 0.0f});
        // With the rok at the origin the nearest dromers, 2 and 3 at x -50 and 50, are about 304
        // units off, so no radius check succeeds until a test moves somebody closer.
        Place(*rok, {0.0f, 0.0f, 0.0f});
        rok->holderRecord[0] = -1;
    }

    PlanOwner* dromers[6] = {};
    RokObject* rok = nullptr;
};

constexpr int kNotHeld = -1;
constexpr int kHeldHigh = 8;  // an attach record of id 6 or more holds nothing

// Each row asks one slot with one value, and choice[h] is the answer expected while holders[h] has
// the rok. The first and last columns agree in every row, because a holder id of 8 is treated like
// no holder.
TEST_F(PossessionDecisions, WhoHoldsTheRokAsEachSlotSeesIt) {
    // Owner 0: partner 2, opponents 1 and 3, goalie 4; dromer 1 is the human.
    const int holders[] = {kNotHeld, 0, 1, 2, 3, 4, kHeldHigh};
    struct Row {
        int slot;
        uint32_t value;
        int16_t choice[7];
    };
    // Slot 18 shows the side split: 0 for holders 0, 2 and 4, and 1 for an opponent or a loose
    // rok. Slot 31 keeps the loose rok apart with 2. Slots 14 and 25 appear twice because the
    // value selects the pair of answers: slot 14 gives 0 or 1 for value 0, but 2 or 3 for value 5.
    const Row rows[] = {
        {12, 0, {1, 1, 0, 1, 1, 1, 1}}, {30, 0, {1, 1, 0, 1, 1, 1, 1}},  {18, 0, {1, 0, 1, 0, 1, 0, 1}},
        {29, 0, {2, 1, 2, 0, 2, 2, 2}}, {31, 0, {2, 0, 1, 0, 1, 0, 2}},  {130, 0, {0, 1, 3, 2, 4, 9, 0}},
        {60, 3, {1, 1, 1, 1, 0, 1, 1}}, {25, 22, {1, 1, 0, 1, 1, 1, 1}}, {25, 5, {3, 3, 2, 3, 3, 3, 3}},
        {15, 0, {0, 2, 0, 3, 0, 0, 0}}, {14, 5, {3, 2, 3, 3, 3, 3, 3}},  {14, 0, {1, 0, 1, 1, 1, 1, 1}},
    };
    for (int h = 0; h < 7; ++h) {
        Hold(holders[h]);
        for (const Row& r : rows)
            EXPECT_EQ(Decide(r.slot, r.value, 6, 9), r.choice[h])
                << "slot " << r.slot << " holder " << holders[h];
    }
}

// When a collision triggers the decision, the dromer compared with the holder is the one owning
// the second collision object, not message data or the owner. Both slots therefore answer 0 while
// dromer 1 holds the rok and 1 once dromer 3 does.
TEST_F(PossessionDecisions, CollisionFormTakesTheHolderFromBubbleB) {
    CollInteractor contact;
    contact.owner = dromers[0];
    contact.firstColObj = 0;
    contact.secondColObj = 4;  // a bubble of dromer 1
    Hold(1);
    EXPECT_EQ(Decide(14, contact), 0);
    EXPECT_EQ(Decide(60, contact), 0);
    Hold(3);
    EXPECT_EQ(Decide(14, contact), 1);
    EXPECT_EQ(Decide(60, contact), 1);
}

// The checks are stacked to show their priority: holding gives 2, the flag overrides that with 4,
// and low health overrides both with 5. Nothing is reset between the steps, so their order
// matters.
TEST_F(PossessionDecisions, OwnerStateCountsHealthAndFlagXFirst) {
    Hold(0);
    EXPECT_EQ(Decide(15), 2);
    dromers[0]->stateValues[PlayerObject::kFlagX] = 1;
    EXPECT_EQ(Decide(15), 4);
    SetHealth(*dromers[0], 3.0f);  // at the threshold of Difficulty 0
    EXPECT_EQ(Decide(15), 5);
    ASSERT_TRUE(match->SetDifficulty(2));
    // Health 9.5 is not low at difficulty 2, so the flag decides again and the answer falls back
    // from 5 to 4.
    SetHealth(*dromers[0], 9.5f);
    EXPECT_EQ(Decide(15), 4);
    // The flag was set on dromer 0 alone, so it plays no part here. For a loose rok an odd owner
    // gets 1, where the table above gives owner 0 a 0.
    PlanOwner& away = *dromers[3];
    message.owner = &away;
    Hold(kNotHeld);
    EXPECT_EQ(Decide(15), 1);
}

// Distances are compared squared against 600, measured from the rok at the origin. Answer 4 means
// either goalie 4 or nobody in range, so the checks that expect 2 or 5 are the ones that tell
// dromers apart.
TEST_F(PossessionDecisions, NearestDromerSkipsTheOutAndPrefersTheEarlierId) {
    EXPECT_EQ(Decide(101, 0, 6, 9), 4) << "nobody within sqrt(600), goalie 4 or not";
    Place(*dromers[2], {10.0f, 0.0f, 0.0f});
    // Dromers 2 and 4 are now both at a squared distance of 100.
    Place(*dromers[4], {0.0f, -10.0f, 0.0f});
    EXPECT_EQ(Decide(101), 2) << "a tie keeps the earlier id";
    Place(*dromers[1], {5.0f, 0.0f, 0.0f});
    SetHealth(*dromers[1], 2.0f);
    EXPECT_EQ(Decide(101), 2) << "an out skater does not count";
    Place(*dromers[5], {1.0f, 0.0f, 0.0f});
    SetHealth(*dromers[5], 0.0f);
    EXPECT_EQ(Decide(101), 5) << "a goalie counts whatever its health";
    // 24.5 squared is 600.25, just outside. Dromer 1 still stands 5 units away, but its health of
    // 2 keeps it out of the search, so nobody qualifies.
    for (int id : {2, 4, 5}) Place(*dromers[id], {0.0f, 24.5f, 0.0f});
    EXPECT_EQ(Decide(101, 0, 6, 9), 4) << "24.5^2 is not below 600";
}

// The chooser remembers the last request and the last answer in the global g_DecisionStamps, so
// each step depends on those before it and the times must rise. Value 24 is the request; value 0
// asks for the decision.
TEST_F(PossessionDecisions, PassChooserAnswersFromItsTwoStamps) {
    // Human 1, its partner 3.
    struct Step {
        int32_t now;
        int holder;
        uint32_t value;
        bool switched;
        int16_t choice;
        const char* what;
    };
    Place(*dromers[1], {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    Place(*dromers[3], {0.0f, 40.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    // A repeated request renews its stamp: at 1300 the 200 ms count from 1100, while counting from
    // 1000 would give 300 and pass the 299 limit. The 1100 ms at 3100 count from the answer at
    // 2000, so the 7 at 2200 is taken not to move the answer stamp.
    const Step steps[] = {
        {1000, kNotHeld, 24, false, 2, "request, nobody holds it"},
        {1100, kNotHeld, 24, false, 2, "request again"},
        {1300, kNotHeld, 0, false, 6, "200 ms after the request"},
        {1300, kNotHeld, 0, true, 7, "the same with control switched"},
        {1401, kNotHeld, 0, false, 7, "more than 299 ms after the request"},
        {2000, 1, 24, false, 0, "request while the human holds it"},
        {2000, 1, 0, false, 3, "the partner is ahead of the human"},
        {2100, 3, 24, false, 1, "request while the partner holds it"},
        {2200, 3, 0, false, 7, "answered 200 ms ago"},
        {3000, 3, 24, false, 1, ""},
        {3100, 3, 0, false, 6, "answered 1100 ms ago"},
        {3500, 3, 0, false, 4, "long after the request, the human is behind the partner"},
        {3600, 0, 0, false, 7, "another dromer holds it, long after the request"},
        {3700, 0, 24, false, 2, ""},
        {3800, 0, 0, true, 7, "just answered"},
    };
    for (const Step& s : steps) {
        SetMatchTime(s.now);
        Hold(s.holder);
        match->controlSwitch = s.switched ? 1 : 0;
        EXPECT_EQ(Decide(24, s.value, 9), s.choice) << s.now << ": " << s.what;
    }
    // The request stamp keeps the time of the last step with value 24. The final step stamps an
    // answer at 3800 although its choice is 7.
    EXPECT_EQ(plan::g_DecisionStamps.passRequest, 3700u);
    EXPECT_EQ(plan::g_DecisionStamps.passAnswer, 3800u);

    // The human holds it and cannot pass: the partner benched, out, or behind.
    match->controlSwitch = 0;
    Hold(1);
    // Each obstacle is undone before the next is set, so every 4 below has a single cause.
    dromers[3]->stateValues[PlayerObject::kSubstituteRow] = 2;
    EXPECT_EQ(Decide(24), 4);
    dromers[3]->stateValues[PlayerObject::kSubstituteRow] = -1;
    SetHealth(*dromers[3], 1.0f);
    EXPECT_EQ(Decide(24), 4);
    SetHealth(*dromers[3], 100.0f);
    // Turning the human toward -y puts the partner, still at y 40, behind it.
    Place(*dromers[1], {0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    EXPECT_EQ(Decide(24), 4);
}

// The decision also acts: when the value names the holder, it replaces the rok's velocity with
// four times the holder's plus random spread. Otherwise it must leave both the velocity and the
// random sequence untouched.
TEST_F(PossessionDecisions, ThrowDrawsOnlyForItsHolder) {
    PlanOwner& holder = *dromers[2];
    Place(holder, {0.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 0.0f});
    Place(*rok, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 8.0f});
    Attach(*rok, 2);
    message.owner = rok;
    const uint32_t before = g_RandomDrawCount;
    EXPECT_EQ(Decide(45, 3, 6, 9), 1);
    EXPECT_EQ(g_RandomDrawCount, before) << "a value that is not the holder draws nothing";
    EXPECT_FLOAT_EQ(rok->GetMotion()->velocity.z, 8.0f);

    // The coming draws are read ahead, before Decide uses them up, and scaled by 2^-31 into the
    // range 0 to 1.
    const double u[3] = {NextRawDraw(0) * 0x1p-31, NextRawDraw(1) * 0x1p-31, NextRawDraw(2) * 0x1p-31};
    EXPECT_EQ(Decide(45, 2, 6, 9), 0);
    EXPECT_EQ(g_RandomDrawCount, before + 3);
    // The spread is 0.5 a tick. For the holder's velocity (1, 2, 0), x lands between 3.5 and 4.5,
    // y between 7.5 and 8.5 and z between 1.5 and 2, so the rok's earlier z of 8 does not carry
    // over.
    const float j = 15.0f / 30.0f;
    const Vec3& v = rok->GetMotion()->velocity;
    EXPECT_NEAR(v.x, 4.0f + (2.0 * u[0] - 1.0) * j, 1e-5);
    EXPECT_NEAR(v.y, 8.0f + (2.0 * u[1] - 1.0) * j, 1e-5);
    EXPECT_NEAR(v.z, 1.0f + (u[2] + 1.0) * j, 1e-5);
    // The stored speed has to be updated together with the velocity vector.
    EXPECT_NEAR(rok->GetMotion()->speed, VectorLength(&v), 1e-5);

    Attach(*rok, kHeldHigh);
    EXPECT_EQ(Decide(45, kHeldHigh), 1) << "a holder of 6 or more is none";
}

// The rok's heading is refreshed from its velocity even when no opponent is found: (3, 4, 0) has
// length 5 and becomes (0.6, 0.8, 0).
TEST_F(PossessionDecisions, OpponentAheadOfTheHolderTurnsTheOwnerFirst) {
    // The rok, held by dromer 0 heading +y, looks for opponents 1 and 3.
    message.owner = rok;
    Place(*dromers[1], {0, -30, 0});
    Place(*dromers[3], {0, -30, 0});
    EXPECT_EQ(Decide(56), 4) << "not attached";
    Attach(*rok, 0);
    Place(*rok, {0.0f, 0.0f, 0.0f}, {3.0f, 4.0f, 0.0f});
    // This stale heading, at odds with the velocity, makes the refresh visible.
    rok->GetMotion()->heading = {1.0f, 0.0f, 0.0f};
    Place(*dromers[0], {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    EXPECT_EQ(Decide(56), 4) << "nobody ahead";
    EXPECT_FLOAT_EQ(rok->GetMotion()->heading.x, 0.6f);
    EXPECT_FLOAT_EQ(rok->GetMotion()->heading.y, 0.8f);
    Place(*dromers[3], {0.0f, 30.0f, 0.0f});
    EXPECT_EQ(Decide(56), 3);
    // Squared distances are now 401 for dromer 1 and 900 for dromer 3.
    Place(*dromers[1], {1.0f, 20.0f, 0.0f});
    EXPECT_EQ(Decide(56), 1) << "the nearer of two";
    SetHealth(*dromers[1], 0.0f);
    EXPECT_EQ(Decide(56), 3) << "an out opponent counts 0";
    // Dromer 1 is still ahead but out, and dromer 3 is behind again, so nobody is left to find.
    Place(*dromers[3], {0.0f, -30.0f, 0.0f});
    EXPECT_EQ(Decide(56), 4);
}

TEST_F(PossessionDecisions, RowsOfPositionHealthAndRatings) {
    PlanOwner& owner = *dromers[0];
    PlanOwner& partner = *dromers[2];
    struct Case {
        const char* what;
        std::function<void()> setUp;
        int slot;
        uint32_t value;
        int16_t choice;
    };
    // The cases run in order on one scene, and each setUp changes only what differs from the case
    // before, so moving or removing one alters those after it. The rok stays at y 5 from the
    // second case, and the nearness cases measure from there. Slots 102 and 99 compare only the
    // low 16 bits of the value: 0x10003 counts as 3 and 0xFFFF as -1.
    const Case cases[] = {
        {"rok on the home half",
         [&] {
             Place(*rok, {0, -5, 0});
         },
         9, 0, 1},
        {"rok on the away half",
         [&] {
             Place(*rok, {0, 5, 0});
         },
         9, 0, 0},
        {"partner nearer the rok",
         [&] {
             Place(partner, {0, 5, 0});
         },
         57, 0, 1},
        {"partner nearer but out", [&] { SetHealth(partner, 1.0f); }, 57, 0, 0},
        {"partner out, owner holds", [&] { Hold(0); }, 57, 0, 1},
        {"owner nearer",
         [&] {
             Hold(kNotHeld);
             // The owner is 1 unit from the rok and the partner 25.
             Place(owner, {0, 4, 0});
             Place(partner, {0, -20, 0});
         },
         57, 0, 0},
        {"owner nearer, not leading: LoseCloseFreeRok", [&] { SetRating(owner, 34, 2.7f); }, 68, 0, 2},
        {"leading: WinCloseFreeRok",
         [&] {
             match->SetHomeScore(1);
             match->SetAwayScore(0);
             // Leading switches slot 68 from rating 34 to rating 33. The choice is the rating cut
             // to a whole number: 2.7 gave 2 and 3.0 gives 3, while 4.0 in the next case is out of
             // range and gives 0.
             SetRating(owner, 33, 3.0f);
         },
         68, 0, 3},
        {"a rating past 3", [&] { SetRating(owner, 33, 4.0f); }, 68, 0, 0},
        {"partner nearer: WinFarFreeRok",
         [&] {
             // The owner is now 45 units from the rok against the partner's 25, so rating 35 is
             // consulted instead.
             Place(owner, {0, 50, 0});
             SetRating(owner, 35, 1.0f);
         },
         68, 0, 1},
        {"both opponents out",
         [&] {
             SetHealth(*dromers[1], 0);
             // Rating 35 still stands at 1, so the 0 comes from the opponents alone; a health of 2
             // already counts as out.
             SetHealth(*dromers[3], 2);
         },
         68, 0, 0},
        {"carrier is the value", [&] { rok->holderRecord[0] = 3; }, 102, 0x10003, 0},
        {"999", [] {}, 102, 999, 1},
        {"another carrier, attached", [&] { Hold(1); }, 102, 2, 0},
        {"another carrier, loose", [&] { Hold(kNotHeld); }, 102, 2, 1},
        {"carriers 3 and 0 differ", [&] { rok->holderRecord[1] = 0; }, 118, 0, 1},
        {"carriers 3 and 1 share", [&] { rok->holderRecord[1] = 1; }, 118, 0, 0},
        {"-1 is a side of its own", [&] { rok->holderRecord[0] = -1; }, 118, 0, 1},
        {"carrier outside 0-3", [] {}, 138, 0, 1},
        {"carrier 3 focused on the owner",
         [&] {
             // The carrier must be one of 0 to 3 and have its focus on the owner, id 0, for the
             // answer to be 0.
             rok->holderRecord[0] = 3;
             dromers[3]->focusId = 0;
         },
         138, 0, 0},
        {"carrier 3 focused elsewhere", [&] { dromers[3]->focusId = 7; }, 138, 0, 1},
        {"the rok attached", [&] { Hold(kHeldHigh); }, 32, 0, 2},
        {"focus and contact set", [&] { Hold(kNotHeld); }, 32, 0, 0},
        {"focus and contact 0",
         [&] {
             owner.focusId = 0;
             owner.contactId = 0;
         },
         32, 0, 1},
        {"owner attached to 2", [&] { Attach(owner, 2); }, 99, 2, 1},
        {"holder is not the value", [] {}, 99, 0x10003, 0},
        {"holder of 6 or more is -1", [&] { Attach(owner, kHeldHigh); }, 99, 0xFFFF, 1},
        {"swarf held by the owner",
         [&] {
             Object<WeaponObject>(55);
             Attach(*scene->GetObject(55), 0);
         },
         87, 4, 0},
        {"nothing held", [&] { scene->GetObject(55)->GetMotion()->attachment = nullptr; }, 87, 4, 5},
        {"rok held, no team light",
         [&] {
             Hold(0);
             // A held rok counts for slot 87 only while its side is set; at -1 the answer is the
             // same 5 as for holding nothing.
             rok->side = -1;
         },
         87, 4, 5},
        {"rok held with a team light", [&] { rok->side = 0; }, 87, 4, 0},
    };
    for (const Case& c : cases) {
        c.setUp();
        EXPECT_EQ(Decide(c.slot, c.value, 6, 9), c.choice) << c.what;
    }
}

TEST_F(PossessionDecisions, FocusAndConditionRows) {
    PlanOwner& owner = *dromers[0];
    PlanOwner& partner = *dromers[2];
    Place(owner, {0, 0, 0});
    Place(partner, {0, 30, 0});
    Hold(0);
    owner.focusId = 7;
    EXPECT_EQ(Decide(2), 0) << "the partner is 20 units further toward the North goal";
    owner.focusId = 8;
    EXPECT_EQ(Decide(2), 2);
    // This 49 turns the answer to 1 although the focus is still 8, and it is also the starting
    // condition of the cases below.
    owner.ratings.values[0] = 49.0f;
    EXPECT_EQ(Decide(2), 1);

    // Heading up a slope leaves the condition; otherwise a holder recovers 50.
    struct Case {
        float z, headingZ;
        int16_t choice;
        float condition;
    };
    // The condition carries from case to case: 49 is kept, then 49 + 50 gives 99, then 99 + 50 is
    // capped at 100.
    const Case cases[] = {{0.0f, 0.5f, 1, 49.0f}, {0.0f, 0.75f, 0, 99.0f}, {-2.0f, 0.5f, 2, 100.0f}};
    for (const Case& c : cases) {
        Place(owner, {0, 0, c.z});
        owner.GetMotion()->heading = {0.0f, 0.0f, c.headingZ};
        EXPECT_EQ(Decide(3), c.choice) << c.z << " " << c.headingZ;
        EXPECT_FLOAT_EQ(owner.ratings.values[0], c.condition);
    }
    Hold(2);
    owner.ratings.values[0] = 10.0f;
    EXPECT_EQ(Decide(3), 2);
    EXPECT_FLOAT_EQ(owner.ratings.values[0], 10.0f) << "only a holder recovers";
}

// The reach test is of the WITH form: its argument comes from a data block.
TEST_F(PossessionDecisions, ReachReadsOnlyARealDataBlock) {
    using instructions::Node;
    PlanOwner& owner = *dromers[0];
    Place(owner, {0, 0, 0}, {1, 0, 0});
    // The rok is 9 units away, so a squared reach above 81 is needed.
    Place(*rok, {0, 9, 0});
    // Health 100 and handling 10 scale the reach by ((10 + 10) x 0.5 - 7) x 0.05 + 1 = 1.15.
    SetRating(owner, 13, 10.0f);
    // Wraps the argument in a data block node ahead of the choices 1, 2 and 3. An answer of 1
    // means the rok is in reach and 2 that it is not.
    auto reach = [&](uint32_t value, int32_t argument) {
        auto in = Node(kDecideWithAmong, 104, Node(0x20000000, argument), 1, 2, 3);
        return Call(104, message, *in, value);
    };
    EXPECT_EQ(reach(80, 0), 1) << "92 reaches 81";
    EXPECT_EQ(reach(70, 0), 2) << "80.5 does not";
    EXPECT_EQ(reach(70, 1), 1) << "(sqrt 70 + 1)^2 x 1.15 does";
    EXPECT_EQ(reach(1000, 0), 1);
    // 12.3 squared is 151.29, just past the cap of 150, however large the value is.
    Place(*rok, {0, 12.3f, 0});
    EXPECT_EQ(reach(1000, 0), 2) << "the reach stops at 150";
    Place(*rok, {0, 9, 0});
    Place(owner, {0, 0, 0}, {0, 1, 0});
    EXPECT_EQ(reach(80, 0), 2) << "skating straight at it";
    // Restoring the sideways velocity, which reached the rok before, leaves the carrier record as
    // the only cause of the refusal.
    Place(owner, {0, 0, 0}, {1, 0, 0});
    rok->holderRecord[0] = 0;
    EXPECT_EQ(reach(80, 0), 2) << "the owner carries it";

    // Calls the decision function directly to catch its PlanError. The choice starts at 5 and must
    // still be 5 after the throw, so a refused instruction leaves no half-made decision behind.
    auto refused = [&](PlanOperand operand) {
        auto in = Node(kDecideWithAmong, 104);
        in->operands.push_back(std::move(operand));
        in->operands.push_back(instructions::Operand(1));
        int16_t choice = 5, path = -1;
        PlanCall call(&message, *in, &path, &choice, 4);
        try {
            FindDecisionFunction(104)(call);
        } catch (const PlanError& e) {
            EXPECT_EQ(choice, 5);
            return std::string(e.what());
        }
        return std::string();
    };
    // A plain number and a node with another tag are both turned down; only the 0x20000000 node is
    // accepted as data.
    EXPECT_EQ(refused(instructions::Operand(1)), kInvalidBodyInstruction);
    EXPECT_EQ(refused(instructions::Operand(Node(0x40000000, 1))), kInvalidBodyInstruction);

    // Through a firing, the interpreter reports the refusal and runs nothing.
    auto body = Node(kEnable, Node(kDecideAmong, 104, 0, Node(kDoAction, 0, 1)));
    message.body = body.get();
    message.armed = 1;
    uint16_t aux = 0xFFFF;
    message.Deliver(4, aux, 0);
    ASSERT_FALSE(Shown().empty());
    EXPECT_EQ(Shown().back(), kInvalidBodyInstruction);
    // The tree belongs to the local variable body, so the message must let go of it before the
    // test returns.
    message.body = nullptr;
}

// Entries 2 to 9 form four pairs, the even index north and the odd one south. Pair 4, entries 8
// and 9, lies at 0.8 of the half axis b and serves as the goal points.
TEST(PlanPositions, PairsAlongTheLongAxisEndingInTheGoalPoints) {
    motion::DerivePlanPositions();
    const float b = g_ArenaEllipsoid.b;
    for (int pair = 1; pair <= 4; ++pair) {
        const Vec3& north = *motion::PlanPositionEntry(2 * pair);
        const Vec3& south = *motion::PlanPositionEntry(2 * pair + 1);
        EXPECT_FLOAT_EQ(north.y, 0.2f * pair * b) << pair;
        EXPECT_FLOAT_EQ(south.y, -north.y) << pair;
        EXPECT_EQ(north.x, 0.0f);
        EXPECT_EQ(south.x, 0.0f);
        EXPECT_FLOAT_EQ(north.z, g_ArenaEllipsoid.SurfaceHeight(0.0f, north.y)) << "on the floor";
        EXPECT_FLOAT_EQ(south.z, north.z);
    }
    EXPECT_GT(motion::PlanPositionEntry(8)->y, 0.0f) << "the even goalie keeps the North end";
    EXPECT_EQ(motion::PlanPositionEntry(10), nullptr);
    EXPECT_EQ(motion::PlanPositionEntry(-1), nullptr);
}

// Slot 133 divides the rok's distance from the goal point by the owner's speed and adds a delay
// for shot accuracy. 30 units at 1 a tick take 1 s, plus 0.5 s makes 1.5 s, which is soon enough;
// at half the speed it is 2.5 s and the answer is 0. Slot 135 gives 1 when the rok is no farther
// from the goal point than the owner, so a tie at 20 counts for the rok.
TEST_F(PossessionDecisions, GoalPointRows) {
    motion::DerivePlanPositions();
    struct Case {
        const char* what;
        int owner;
        float rokFromGoal, ownerFromGoal;  // along the axis, toward the centre
        float speed;                       // units a tick, toward the goal
        int16_t shotTime, rokNearer;
    };
    // Shot accuracy 5 adds half a second; a tick is 1/30 s.
    const Case cases[] = {
        {"a second to go, far from the goal", 0, 30, 40, 1.0f, 1, 1},
        {"a second to go, at the goal", 0, 30, 10, 1.0f, 2, 0},
        {"two seconds to go", 0, 30, 40, 0.5f, 0, 1},
        {"standing still", 0, 30, 40, 0.0f, 0, 1},
        {"standing still with the rok on the goal point", 0, 0, 10, 0.0f, 2, 1},
        {"level with the rok", 0, 20, 20, 1.0f, 1, 1},
        {"the away side keeps the South end", 1, 30, 40, 1.0f, 1, 1},
        {"the away side, the rok farther out", 1, 30, 10, 1.0f, 2, 0},
    };
    for (const Case& c : cases) {
        // Entry 8 belongs to owner 0 and entry 9 to owner 1.
        const Vec3 p = *motion::PlanPositionEntry(8 + c.owner);
        const float in = p.y > 0.0f ? -1.0f : 1.0f;  // toward the centre
        Place(*rok, {p.x, p.y + in * c.rokFromGoal, p.z});
        // The velocity points opposite to the offset, so a positive speed carries the owner toward
        // its goal point at either end.
        Place(*dromers[c.owner], {p.x, p.y + in * c.ownerFromGoal, p.z}, {0, -in * c.speed, 0});
        SetRating(*dromers[c.owner], 6, 5.0f);
        message.owner = dromers[c.owner];
        EXPECT_EQ(Decide(133, 0, 6, 9), c.shotTime) << c.what;
        EXPECT_EQ(Decide(135, 0, 6, 9), c.rokNearer) << c.what;
    }
    const Vec3 p = *motion::PlanPositionEntry(8);
    Place(*rok, {p.x, p.y - 30.0f, p.z});
    // This repeats the first case's placement, so accuracy alone moves the answer from 1 to 0: 1 s
    // + 1.6 s is 2.6 s instead of 1.5 s.
    Place(*dromers[0], {p.x, p.y - 40.0f, p.z}, {0, 1, 0});
    SetRating(*dromers[0], 6, 16.0f);
    message.owner = dromers[0];
    EXPECT_EQ(Decide(133, 0, 6, 9), 0) << "accuracy 16 adds 1.6 s to the way's 1 s";
}

}  // namespace
