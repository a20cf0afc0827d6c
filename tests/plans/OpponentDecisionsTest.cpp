// The opponent decisions: who is near or ahead, passes, checks and their
// outcome, shots and fighting moves, with the draws they take.
#include "behaviours/BehObj_GlideBetweenFacing.h"
#include "behaviours/CBungeeToward.h"
#include "behaviours/CSetPositionRelative.h"
#include "behaviours/MotionSupport.h"
#include "scene/GameplayGeometry.h"
#include "tests/plans/DecisionFixture.h"
#include "tests/support/ReporterCapture.h"

using namespace plantest;
using instructions::Node;

namespace {

// Puts six dromers and the rok into a known layout and asks one decision at a time through As.
// Dromers 0 and 2 are partners, 1 and 3 their opponents; where the answer names an opponent, 0 is
// dromer 1, 1 is dromer 3 and 2 is usually neither. Each dromer runs a plan of its own, so a test
// can rename one plan or give it a behaviour without touching the others. Within a test, places
// and ratings stay as the last step left them, so the steps depend on their order.
class OpponentDecisions : public DecisionTest {
protected:
    void SetUp() override {
        DecisionTest::SetUp();
        for (int id = 0; id < 6; ++id) {
            dromers[id] = &Dromer(id);
            plans[id].owner = dromers[id];
            dromers[id]->Run(&plans[id]);
        }
        rok = &Rok();
        // Owner 0 at the centre heading +y; partner 2 beside it, opponents 1
        // and 3 far behind. The owner has no immunity.
        Place(*dromers[0], {0, 0, 0}, {0, 1, 0});
        Place(*dromers[2], {-100, 0, 0});
        Place(*dromers[1], {100, -100, 0});
        Place(*dromers[3], {-100, -100, 0});
        SetRating(*dromers[0], 10, 0.0f);
        Place(*dromers[4], {0, -150, 0});
        Place(*dromers[5], {0, 150, 0});
    }
    // Asks the decision with number slot on behalf of dromer id. Only the message's owner is set
    // here; a sender has to be set by the test beforehand. No test expects the default incoming
    // value 99, so an answer merely passed through would show up.
    int16_t As(int id, int slot, uint32_t value = 0, int count = 6, int16_t incoming = 99) {
        message.owner = scene->GetObject(id);
        return Decide(slot, value, count, incoming);
    }

    // Gives every item of the owner's agenda back to its pool.
    static void ClearAgenda(EngineObject& object) {
        while (AgendaItem* item = object.GetAgendaHead()) item->Remove();
    }
    static int AgendaLength(EngineObject& object) {
        int n = 0;
        for (AgendaItem* item = object.GetAgendaHead(); item; item = item->next) ++n;
        return n;
    }

    PlanOwner* dromers[6] = {};
    ObjectPlan plans[6];
    RokObject* rok = nullptr;
};

TEST_F(OpponentDecisions, WhereTheOpponentsAre) {
    struct Quadrant {
        Vec3 p;
        int16_t choice;
    };
    // The owner's own place is sorted by the signs of x and y: both positive gives 0, y alone 1, x
    // alone 2, neither 3. The centre gives 3, so zero does not count as positive.
    for (const Quadrant& q :
         {Quadrant{{1, 1, 0}, 0}, Quadrant{{-1, 1, 0}, 1}, Quadrant{{1, -1, 0}, 2}, Quadrant{{0, 0, 0}, 3}}) {
        Place(*dromers[0], q.p, {0, 1, 0});
        EXPECT_EQ(As(0, 4), q.choice);
    }
    Place(*dromers[0], {0, 0, 0}, {0, 1, 0});
    // Dromers 1 and 3 are equally far away. Slot 120 answers with the first on this tie, slot 51
    // below with the second.
    EXPECT_EQ(As(0, 120), 0);
    EXPECT_EQ(As(0, 124), 2) << "nobody ahead within the cone";
    EXPECT_EQ(As(0, 51), 1) << "falls back to the plain distance: a tie takes the second";
    Place(*dromers[3], {0, 20, 0});
    EXPECT_EQ(As(0, 120), 1);
    EXPECT_EQ(As(0, 124), 1);
    EXPECT_EQ(As(0, 51), 1);
    Place(*dromers[1], {0, 10, 0});
    EXPECT_EQ(As(0, 124), 0) << "both ahead: the nearer";
    // A dromer counts as out before its health reaches 0: 1 is low enough here, and later tests
    // use 2.
    SetHealth(*dromers[1], 1.0f);
    EXPECT_EQ(As(0, 124), 1) << "the first out";
    EXPECT_EQ(As(0, 51), 1);
    SetHealth(*dromers[3], 1.0f);
    EXPECT_EQ(As(0, 124), 2);
    EXPECT_EQ(As(0, 51), 2);
    EXPECT_EQ(As(0, 22), 2) << "both out";

    SetHealth(*dromers[1], 100.0f);
    SetHealth(*dromers[3], 100.0f);
    Place(*rok, {0, 30, 0});
    // The rok is at y = 30, so dromer 3 at 20 is 10 from it and dromer 1 at 10 is 20 from it.
    EXPECT_EQ(As(0, 22), 1) << "the second nearer the rok";
    SetHealth(*dromers[3], 0.0f);
    EXPECT_EQ(As(0, 22), 0);
    EXPECT_EQ(As(0, 23), 2) << "nobody holds the rok";
    Hold(2);
    EXPECT_EQ(As(0, 23), 0) << "the second is nearer the owner but out";
    SetHealth(*dromers[3], 100.0f);
    // Dromer 3 is in again, but at 20 it is farther from the owner than dromer 1 at 10. Moved to 5
    // it becomes the nearer and the answer changes to 1.
    EXPECT_EQ(As(0, 23), 0);
    Place(*dromers[3], {0, 5, 0});
    EXPECT_EQ(As(0, 23), 1);
}

TEST_F(OpponentDecisions, PassingRows) {
    // The partner 40 ahead toward the North goal, the opponents far off.
    dromers[0]->focusId = 7;
    Place(*dromers[2], {0, 40, 0});
    EXPECT_EQ(As(0, 49), 0);
    SetHealth(*dromers[2], 0.0f);
    EXPECT_EQ(As(0, 49), 1) << "the partner is out";
    SetHealth(*dromers[2], 100.0f);
    Place(*dromers[1], {0, 45, 0});
    EXPECT_EQ(As(0, 49), 1) << "an opponent on the partner";
    Place(*dromers[1], {100, -100, 0});
    // Nobody moves here. Ahead is measured toward the goal in focusId, so the partner at y = 40 is
    // ahead with 7 and behind with 8.
    dromers[0]->focusId = 8;
    EXPECT_EQ(As(0, 49), 1) << "the partner is behind toward the South goal";

    EXPECT_EQ(As(0, 13), 0) << "the human's partner is ahead of the human";
    // Naming dromer 2 the human reverses who is ahead of whom, again without moving anyone.
    scene->humanDromer = dromers[2];
    EXPECT_EQ(As(0, 13), 1);

    Place(*dromers[2], {0, 100, 0});
    EXPECT_EQ(As(0, 21), 1) << "the opponents are more than 100 from the partner";
    Place(*dromers[3], {0, 20, 0});
    EXPECT_EQ(As(0, 21), 0) << "1.6 x 80 >= 20 + 100";
    // From (60, 60) the partner is 72.1 away, and 1.6 x 72.1 = 115.4 falls short of 84.9 + 100, so
    // this opponent does not stand in the way.
    Place(*dromers[3], {60, 60, 0});
    EXPECT_EQ(As(0, 21), 1);

    // The receiver: long passes off, far away, behind, or out.
    EXPECT_EQ(As(0, 50, 2), 0);
    // A rating of 0 rules out long passes only: the partner is refused at 170 and accepted at 100.
    SetRating(*dromers[2], 11, 0.0f);
    Place(*dromers[2], {0, 170, 0});
    EXPECT_EQ(As(0, 50, 2), 1);
    Place(*dromers[2], {0, 100, 0});
    EXPECT_EQ(As(0, 50, 2), 0);
    Place(*dromers[2], {0, -100, 0});
    EXPECT_EQ(As(0, 50, 2), 1) << "behind the owner";
    plans[2].planName = "Human";
    EXPECT_EQ(As(0, 50, 2), 0) << "the human's dromer takes it anyway";
    // Teammate mode 1 takes away the exception for the human's dromer, so being behind counts
    // again. With mode 0 restored, health 2 still refuses the receiver: the exception does not
    // cover one who is out.
    match->SetTeammateMode(1);
    EXPECT_EQ(As(0, 50, 2), 1);
    match->SetTeammateMode(0);
    SetHealth(*dromers[2], 2.0f);
    EXPECT_EQ(As(0, 50, 2), 1);
    testsupport::ReporterCapture capture;
    // The value names the receiver, and 4 is not accepted. The capture turns the fatal report into
    // a string that can be compared, so it has to exist before the call.
    EXPECT_EQ(testsupport::ReporterCapture::FatalOf([&] { As(0, 50, 4); }),
              "Fatal failure to initialize the receiver of a pass!");

    SetRating(*dromers[2], 11, 1.0f);
    EXPECT_EQ(As(0, 123), 0);
    SetRating(*dromers[2], 11, 0.0f);
    Place(*dromers[2], {0, 148, 0});
    EXPECT_EQ(As(0, 123), 0) << "148^2 < 22000";
    // The distance is still 148; the marker on the partner alone turns the answer.
    dromers[2]->markerValue = 1;
    EXPECT_EQ(As(0, 123), 1);
}

TEST_F(OpponentDecisions, PassTestFlipsOneAnswerInEight) {
    Place(*dromers[2], {0, 50, 0});
    SetRating(*dromers[0], 30, 0.0f);
    SetRating(*dromers[0], 31, 1000.0f);  // limited to 800
    SetRating(*dromers[0], 32, 0.0f);
    int flips = 0;
    for (int i = 0; i < 200; ++i) {
        const bool opponentsFar = i % 2 == 0;
        // At (10, 10) the squared distance to the owner is 200, inside the limit of 800; at (100,
        // -100) it is 20000. Dromer 3 stays far off throughout, so dromer 1 alone settles the
        // plain answer.
        Place(*dromers[1], opponentsFar ? Vec3{100, -100, 0} : Vec3{10, 10, 0});
        // Partner behind toward the South goal; opponents beyond sqrt 800 of the owner.
        const int plain = opponentsFar ? 1 : 0;
        // NextRawDraw looks at the coming draw without using it up, so it must be called before
        // As, which takes that same draw. The answer flips when the three low bits are all 0, one
        // value in eight.
        const bool flip = (NextRawDraw() & 7) == 0;
        const uint32_t before = g_RandomDrawCount;
        EXPECT_EQ(As(0, 67), flip ? 1 - plain : plain) << i;
        EXPECT_EQ(g_RandomDrawCount, before + 1);
        flips += flip;
    }
    // 200 rounds at one in eight give about 25 flips. The wide bounds catch a flip that hardly
    // happens or happens far too often.
    EXPECT_GT(flips, 10);
    EXPECT_LT(flips, 45);
    plans[2].planName = "Human";
    Place(*dromers[1], {100, -100, 0});
    EXPECT_EQ(As(0, 67), 0) << "the human's partner never gets it";
}

// In the hard check's formula w is the mean of the weight scaled by health and the plain weight.
// At health 100 and weight 5 both are 5, so w = 5 and w + 9 gives the 14 in the table.
TEST_F(OpponentDecisions, CheckStrengthFromTheSendersRatings) {
    struct Case {
        const char* what;
        int32_t sender;
        uint32_t value;
        Vec3 at;
        int difficulty;
        int16_t choice;
        // The id the owner remembers as its contact. It is set even when the answer is 7, out of
        // reach. Sender 23 is remembered as 5, the opposing goalie, and a collision leaves -1.
        int16_t contact;
    };
    // Count 9: count - 2 = 7 (out of reach), count - 3 = 6 (no check).
    const Case cases[] = {
        {"a body check from behind", 1, 0, {0, -10, 0}, 0, 2, 1},
        {"a hard check: -(w + 9) with w = (100 x 5 x 0.01 + 5) / 2", 1, 1, {0, -10, 0}, 0, 14, 1},
        {"an arm check", 1, 3, {0, -10, 0}, 0, 5, 1},
        {"kind above 5", 1, 6, {0, -10, 0}, 0, 0, 1},
        {"God sends: the opposing goalie's fixed strengths", 23, 1, {0, -10, 0}, 0, 11, 5},
        {"the rok", 6, 6, {}, 0, 6, 6},
        {"the mine", 54, 54, {}, 0, 6, 54},
        {"a turnstile", 35, 35, {}, 0, 6, 35},
        {"a turnstile with another kind", 35, 1, {}, 0, 6, 35},
        {"a collision", -1, 1, {}, 0, 6, -1},
        {"sqrt 300 away at Difficulty 0", 1, 1, {0, -17.3f, 0}, 0, 14, 1},
        {"too far at Difficulty 1", 1, 1, {0, -12.3f, 0}, 1, 7, 1},
    };
    for (const Case& c : cases) {
        // Reach shrinks with the difficulty: 17.3 away, 299.3 squared, is accepted at 0, while
        // 12.3 away, 151.3 squared, is too far at 1.
        match->SetDifficulty(c.difficulty);
        // Sender 23 acts through dromer 5, so that is the one to place. The ids of the rok, the
        // mine and the turnstile lie outside the array of six and must be kept from indexing it.
        const int other = c.sender == 23 ? 5 : c.sender;
        if (other >= 0 && other < 6) Place(*dromers[other], c.at, {0, 1, 0});
        message.senderId = c.sender;
        EXPECT_EQ(As(0, 52, c.value, 9), c.choice) << c.what;
        EXPECT_EQ(dromers[0]->contactId, c.contact) << c.what;
    }
    // An immune owner only feels kinds 6 and 7.
    match->SetDifficulty(0);
    message.senderId = 1;
    SetRating(*dromers[0], 10, 1.0f);
    // Dromer 1 is still 12.3 away from the last row, which difficulty 0 accepts, so this 7 comes
    // from the immunity and not from the distance.
    EXPECT_EQ(As(0, 52, 1, 9), 7);
    EXPECT_EQ(As(0, 52, 6, 9), 0);
    // A weightless owner takes the hardest check.
    SetRating(*dromers[0], 10, 0.0f);
    SetRating(*dromers[0], 0, 0.0f);
    EXPECT_EQ(As(0, 52, 0, 9), 20);
}

TEST_F(OpponentDecisions, CheckOutcomeAnswersOnce) {
    struct Case {
        const char* what;
        uint32_t value;
        Vec3 other;
        // Decides which side of the comparison the row is on. Weight 5 gives s = 5 + 5 = 10, below
        // the other's 12, so the check is the stronger; weight 8 gives 8 + 8 = 16 and the check is
        // the weaker.
        float ownerWeight;
        int16_t choice;
    };
    // Owner weight 5 at health 100: s = 10 against the other's 5 + 5 + 2 = 12.
    const Case cases[] = {
        {"stronger, in front", 1, {0, 10, 0}, 5, 4},
        {"stronger, ahead to the left", 1, {-10, 2, 0}, 5, 2},
        {"stronger, ahead to the right", 1, {10, 2, 0}, 5, 3},
        {"stronger, behind", 1, {0, -10, 0}, 5, 5},
        {"stronger, kind 3 behind", 3, {0, -10, 0}, 5, 7},
        {"stronger, kind 5 straight behind", 5, {0, -10, 0}, 5, 9},
        {"stronger, kind 7 ahead", 7, {0, 10, 0}, 5, 10},
        {"weaker, kind 1 to the left", 1, {-10, 2, 0}, 8, 12},
        {"weaker, kind 1 behind", 1, {0, -10, 0}, 8, 14},
        {"weaker, kind 2 behind to the left", 2, {-10, -2, 0}, 8, 16},
        {"weaker, kind 4 in front", 4, {0, 10, 0}, 8, 20},
        {"weaker, kind 4 behind", 4, {0, -10, 0}, 8, 21},
        {"kind 0", 0, {0, 10, 0}, 5, 7},
        {"kind 8", 8, {0, 10, 0}, 5, 7},
    };
    for (const Case& c : cases) {
        SetRating(*dromers[0], 0, c.ownerWeight);
        Place(*dromers[1], c.other);
        // Set again for every row because the answer uses the contact up: it goes back to -1, and
        // asking a second time gives 7.
        dromers[0]->contactId = 1;
        EXPECT_EQ(As(0, 100, c.value, 9), c.choice) << c.what;
        EXPECT_EQ(dromers[0]->contactId, -1);
        EXPECT_EQ(As(0, 100, c.value, 9), 7) << c.what << ", asked again";
    }
    // Health 2 overrides the comparison of strengths. Besides answering 6, the decision stores 33
    // under kKnockedOutBy, the state value that slot 96 in the next test decides by.
    SetHealth(*dromers[0], 2.0f);
    dromers[0]->contactId = 1;
    EXPECT_EQ(As(0, 100, 1, 9), 6);
    EXPECT_EQ(dromers[0]->stateValues[PlayerObject::kKnockedOutBy], 33);
}

TEST_F(OpponentDecisions, KnockOutTable) {
    struct Case {
        int16_t by;
        float health;
        bool brutal;
        int16_t choice;
    };
    const Case cases[] = {
        {6, 10, false, 8}, {6, 0, false, 3},   {35, 10, false, 5}, {35, 0, false, 9},
        {35, 0, true, 1},  {47, 10, false, 6}, {47, 0, false, 3},  {47, 0, true, 4},
        {54, 1, false, 7}, {54, 0, true, 2},   {1, 10, true, 0},   {-1, 0, true, 9},
    };
    for (const Case& c : cases) {
        // The answer depends on what knocked the owner out, on whether health is left and, at
        // health 0, on brutality. For the turnstile, 35, it is 5 at health 10, 9 at health 0, and
        // 1 at health 0 with brutality on. The ids 6 and 54 are the rok and the mine.
        dromers[0]->stateValues[PlayerObject::kKnockedOutBy] = c.by;
        SetHealth(*dromers[0], c.health);
        match->SetBrutality(c.brutal ? 1 : 0);
        EXPECT_EQ(As(0, 96), c.choice) << c.by << " " << c.health;
    }
}

TEST_F(OpponentDecisions, RatingRowsAndDraws) {
    SetRating(*dromers[0], 57, 1000.0f);  // above 400: 400
    match->SetHomeScore(1);
    match->SetAwayScore(0);
    // The limit of 400 is a squared distance, so it lies at 20: 19.9 squared is 396 and inside,
    // 20.1 squared is 404 and outside.
    Place(*dromers[1], {0, 19.9f, 0});
    EXPECT_EQ(As(0, 80), 0);
    Place(*dromers[1], {0, 20.1f, 0});
    EXPECT_EQ(As(0, 80), 1);
    match->SetHomeScore(0);
    // With the score level, rating 58 replaces 57. Its limit of 5 is squared too: 2.2 gives 4.84
    // and 2.3 gives 5.29.
    Place(*dromers[1], {0, 2.2f, 0});
    EXPECT_EQ(As(0, 80), 0) << "not leading: rating 58 of 5";
    Place(*dromers[1], {0, 2.3f, 0});
    EXPECT_EQ(As(0, 80), 1);

    match->SetHomeScore(1);
    SetRating(*dromers[0], 37, 1.0f);
    EXPECT_EQ(As(0, 71), 1);
    SetHealth(*dromers[1], 0.0f);
    SetHealth(*dromers[3], 0.0f);
    EXPECT_EQ(As(0, 71), 2);
    // Both opponents are still out, which gave 2 at a rating of 1; at 3 the answer is 0 all the
    // same.
    SetRating(*dromers[0], 37, 3.0f);
    EXPECT_EQ(As(0, 71), 0);

    // The rok slips when the draw beats handling and health.
    const float c = GetScaledRating(dromers[0]->ratings, 13) * 10.0f;
    // The mean of c scaled by health and c itself. At health 100 the two are equal, so the
    // threshold is c.
    const float threshold = (100.0f * c * 0.01f + c) * 0.5f;
    for (int i = 0; i < 20; ++i) {
        const uint32_t r = NextRawDraw();
        // The draw is reduced to 0 to 99 and has to exceed the threshold; a draw equal to it keeps
        // the rok.
        EXPECT_EQ(As(0, 121), static_cast<float>(r % 100) > threshold ? 1 : 0);
    }

    // Within a squared distance given by the data block.
    auto within = [&](int32_t d2, uint32_t value) {
        message.owner = dromers[0];
        // Builds the instruction by hand because the limit sits in a data block as its first
        // operand, which As has no parameter for. The 1 and 2 after it are the answers for inside
        // and outside.
        auto in = Node(kDecideWithAmong, 89, Node(kDataBlock, d2), 1, 2);
        return Call(89, message, *in, value, 9);
    };
    Place(*dromers[2], {0, 10, 0});
    // Dromer 2 is 10 away, 100 squared, so the limit itself still counts as inside and 99 does
    // not. With a value of 70 nothing is decided and the last argument, 9, comes back.
    EXPECT_EQ(within(100, 2), 1);
    EXPECT_EQ(within(99, 2), 2);
    EXPECT_EQ(within(100, 70), 9);

    Place(*dromers[5], {0, 10, 0}, {0, 1, 0});
    EXPECT_EQ(As(0, 44, 5), 0) << "on the line dromer 5 travels";
    Place(*dromers[5], {1.4f, 10, 0}, {0, 1, 0});
    EXPECT_EQ(As(0, 44, 5), 0) << "1.4^2 < 2.2";
    // Dromer 5 now travels along x at y = 10, so its line passes the owner at a distance of 10.
    // That is 100 squared, far above 2.2.
    Place(*dromers[5], {0, 10, 0}, {1, 0, 0});
    EXPECT_EQ(As(0, 44, 5), 1);
    EXPECT_EQ(As(0, 44, 77), 1);
}

TEST_F(OpponentDecisions, ShotAndFightingMoveDraws) {
    EngineObject& south = Object<EngineObject>(8);
    Place(south, {0, 100, 0});
    SetRating(*dromers[0], 54, 5.0f);  // below 10: 150
    const uint32_t before = g_RandomDrawCount;
    for (int i = 0; i < 10; ++i) {
        const double u = NextRawDraw() * 0x1p-31;
        // The goal is 100 away and the reach is drawn between half of 150 and all of it. A draw of
        // u = 0.2 reaches 90 and gives 1, u = 0.6 reaches 120 and gives 0; the change lies at a
        // third.
        EXPECT_EQ(As(0, 78), 100.0 < 75.0 + u * 75.0 ? 0 : 1);
    }
    EXPECT_EQ(g_RandomDrawCount, before + 10);
    Place(*dromers[0], {0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(As(0, 78), 1) << "not facing the goal: no draw";
    // Later decisions share the same sequence of draws, so one taken needlessly here would shift
    // their results. That is why the count is checked along with the answer.
    EXPECT_EQ(g_RandomDrawCount, before + 10);

    // Fighting moves: one draw first, whatever follows.
    Place(*dromers[0], {0, 0, 0}, {0, 1, 0});
    Place(*dromers[1], {-5, 5, 0});  // to the owner's left: k = 7
    struct Case {
        int weight;  // the one Fighting rating of 100, the others 0
        int16_t choice;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{2, 3}, Case{3, 5}, Case{4, 7}}) {
        // A single weight of 100 takes the draws 1 to 99 wherever it sits, which ties each rating
        // to its move. A draw of 0 falls to the first move and gives 1, whichever rating has the
        // weight.
        for (int i = 0; i < 5; ++i) SetRating(*dromers[0], 47 + i, i == c.weight ? 100.0f : 0.0f);
        for (int i = 0; i < 8; ++i) {
            const uint32_t g = NextRawDraw() % 100;
            const uint32_t drawn = g_RandomDrawCount;
            EXPECT_EQ(As(0, 70), g == 0 ? 1 : c.choice) << c.weight;
            EXPECT_EQ(g_RandomDrawCount, drawn + 1);
        }
    }
    Place(*dromers[1], {5, 5, 0});
    EXPECT_EQ(As(0, 70), NextRawDraw() % 100 == 0 ? 1 : 8) << "to the right";
    for (int i = 0; i < 5; ++i) SetRating(*dromers[0], 47 + i, 0.0f);
    EXPECT_EQ(As(0, 70), 1) << "no weight picks nothing, or move 0 at a draw of 0";
    Hold(0);
    rok->side = 0;
    EXPECT_EQ(As(0, 70), 0) << "holding the lit rok";
    const uint32_t drawn = g_RandomDrawCount;
    match->SetAttackMode(1);
    // The draw is spent here as well, with another dromer asking and attack mode on, so the count
    // still rises by one.
    EXPECT_EQ(As(4, 70), 1);
    EXPECT_EQ(g_RandomDrawCount, drawn + 1);
}

TEST_F(OpponentDecisions, OpponentToTakeIsTheOneThePartnerDoesNotFace) {
    Hold(2);
    BehObj_GlideBetweenFacing facing;
    plans[2].currentBehavior = &facing;
    struct Case {
        PlanOwner* faced;
        int16_t choice;
    };
    // Opponent 3 is the nearer; facing a playing dromer overrides that.
    Place(*dromers[3], {0, 5, 0});
    // With nobody faced the nearer opponent, dromer 3, is taken, which is answer 1. Facing dromer
    // 3 turns this to 0, while facing dromer 1 leads to the same 1 as the distance.
    for (const Case& c : {Case{dromers[1], 1}, Case{dromers[3], 0}, Case{dromers[0], 1}, Case{dromers[2], 0},
                          Case{dromers[4], 1}, Case{nullptr, 1}}) {
        facing.objectC = c.faced;
        EXPECT_EQ(As(0, 23), c.choice) << (c.faced ? c.faced->GetId() : -1);
    }
    facing.objectC = dromers[1];
    // Dromer 1 is still the one faced, but it is the only opponent left in play, so being faced no
    // longer rules it out.
    SetHealth(*dromers[3], 1.0f);
    EXPECT_EQ(As(0, 23), 0) << "the one not faced is out";
    // The behaviour is local to this test while the plan belongs to the fixture and outlives it,
    // so the pointer has to be cleared first.
    plans[2].currentBehavior = nullptr;
}

TEST_F(OpponentDecisions, EscortSetUpTakesTheFirstOpponentThatQualifies) {
    struct Case {
        const char* what;
        // The direction is judged by its part along the owner's, not by exact agreement: (1, 0.15)
        // has about 0.15 of its length along +y and is refused, (1, 0.25) has about 0.24 and
        // passes.
        Vec3 first, firstMove, second;
        float firstHealth;
        int16_t choice;
    };
    // The owner at the centre skating +y; the second opponent, when it is
    // used, 30 ahead skating the same way.
    const Case cases[] = {
        {"the first 20 ahead, skating along", {0, 20, 0}, {0, 1, 0}, {0, 30, 0}, 100, 0},
        {"the first 45 ahead is too far", {0, 45, 0}, {0, 1, 0}, {0, 30, 0}, 100, 1},
        {"the first behind", {0, -20, 0}, {0, 1, 0}, {0, 30, 0}, 100, 1},
        {"the first crossing", {0, 20, 0}, {1, 0.15f, 0}, {0, 30, 0}, 100, 1},
        {"the first half turned away", {0, 20, 0}, {1, 0.25f, 0}, {0, 30, 0}, 100, 0},
        {"the first out", {0, 20, 0}, {0, 1, 0}, {0, 30, 0}, 2, 1},
        {"nobody", {0, -20, 0}, {0, 1, 0}, {0, 60, 0}, 100, 2},
    };
    Place(*dromers[2], {0, 10, 0}, {0, 1, 0});  // the partner never counts
    for (const Case& c : cases) {
        // An escort left from the row before would be taken for this row's and would spoil the
        // length check.
        ClearAgenda(*dromers[0]);
        Place(*dromers[1], c.first, c.firstMove);
        Place(*dromers[3], c.second, {0, 1, 0});
        SetHealth(*dromers[1], c.firstHealth);
        EXPECT_EQ(As(0, 17), c.choice) << c.what;
        auto* escort = dynamic_cast<CSetPositionRelative*>(dromers[0]->GetAgendaHead());
        if (c.choice == 2) {
            EXPECT_EQ(escort, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(escort, nullptr) << c.what;
        EXPECT_EQ(AgendaLength(*dromers[0]), 1);
        PlanOwner* t = c.choice == 0 ? dromers[1] : dromers[3];
        EXPECT_EQ(escort->reference, t) << c.what;
        EXPECT_EQ(escort->mode, CSetPositionRelative::kAtOffset);
        // The addresses are compared, not the values: the escort has to write into the shared plan
        // position 1, where other code can read the moving point.
        EXPECT_EQ(escort->targetPoint, &motion::PlanPositionEntry(1)->x);
        const Vec3 at = plan::PositionOf(*t);
        // The offset is the owner's place less the opponent's. The owner is at the centre, so an
        // opponent at (0, 20) gives (0, -20).
        EXPECT_FLOAT_EQ(escort->offset[0], -at.x) << c.what;
        EXPECT_FLOAT_EQ(escort->offset[1], -at.y) << c.what;
    }
    // The escort point keeps the owner's offset as the opponent skates on.
    ClearAgenda(*dromers[0]);
    Place(*dromers[1], {0, 20, 0}, {0, 1, 0});
    SetHealth(*dromers[1], 100.0f);
    ASSERT_EQ(As(0, 17), 0);
    Place(*dromers[1], {3, 25, 0}, {0, 1, 0});
    // The item is stepped by hand. The opponent at (3, 25) plus the kept offset (0, -20) gives the
    // point (3, 5).
    dromers[0]->GetAgendaHead()->Process(0);
    const Vec3& point = *motion::PlanPositionEntry(1);
    EXPECT_FLOAT_EQ(point.x, 3.0f);
    EXPECT_FLOAT_EQ(point.y, 5.0f);
    ClearAgenda(*dromers[0]);
}

TEST_F(OpponentDecisions, InterceptionPullsOrTellsTheCrossing) {
    // The owner skates (1, 1); opponent 1, 10 to its right, skates (-1, 1)
    // at speed k: their paths cross at (5, 5), the owner there in 5 ticks and
    // the opponent in 5 / k. Crossing level trunc((9 + 5 / k - 5) / 3).
    PlanOwner& soundMan = Dromer(24);
    // Tells whether the last message posted to object 24 was a 15 with value 0. It empties the
    // list as well, so a call covers just what was posted since the one before.
    auto sounded = [&] {
        auto& posted = soundMan.posted;
        const bool any = !posted.empty() && posted.back().message == 15 && posted.back().value == 0;
        posted.clear();
        return any;
    };
    Place(*dromers[0], {0, 0, 0}, {1, 1, 0});
    struct Case {
        float k;
        uint32_t value;
        int16_t choice;
        // Each row expects exactly one of the two: either the owner is pulled toward the opponent,
        // or the crossing is told by a sound and an answer of 1 or 2.
        bool pull, sound;
    };
    const Case cases[] = {
        {1.0f, 16, 1, false, true},  // level 3
        {0.5f, 16, 2, false, true},  // level 4
        {1.0f, 0x21, 0, true, false},
        {0.5f, 0x0F, 0, true, false},
    };
    for (const Case& c : cases) {
        ClearAgenda(*dromers[0]);
        // Moving (-k, k) from (10, 0) leads through (5, 5) whatever k is; k changes only the time
        // of arrival and with it the level. At 0.5 the opponent needs 10 ticks: (9 + 10 - 5) / 3 =
        // 4.67, cut to 4.
        Place(*dromers[1], {10, 0, 0}, {-c.k, c.k, 0});
        EXPECT_EQ(As(0, 35, c.value), c.choice) << c.k << " " << c.value;
        EXPECT_EQ(sounded(), c.sound) << c.k << " " << c.value;
        auto* pull = dynamic_cast<CBungeeToward*>(dromers[0]->GetAgendaHead());
        ASSERT_EQ(pull != nullptr, c.pull) << c.k << " " << c.value;
        if (!pull) continue;
        EXPECT_EQ(pull->target, dromers[1]);
        EXPECT_FLOAT_EQ(pull->spring, 1.85f);
        EXPECT_FLOAT_EQ(pull->catchUpDistance, 1.0f);
        EXPECT_FLOAT_EQ(pull->pullValue, 0.7f);
        EXPECT_EQ(pull->duration, 25);
        EXPECT_FLOAT_EQ(pull->limit, 1000.0f);
    }
    // Out of reach: no pull and no sound; the level stays as last found.
    ClearAgenda(*dromers[0]);
    // From 40 to the right the paths cross only at (20, 20), 20 ticks away for both.
    Place(*dromers[1], {40, 0, 0}, {-1, 1, 0});
    EXPECT_EQ(As(0, 35, 1), 0);
    EXPECT_EQ(dromers[0]->GetAgendaHead(), nullptr);
    // The level is kept in a global between decisions. Setting it to 5 by hand shows that an
    // opponent out of reach does not replace it: the answer is 2, taken from the stored level, and
    // no sound is posted.
    g_CheckDirection = 5;
    EXPECT_EQ(As(0, 35, 0), 2);
    EXPECT_FALSE(sounded());
}

}  // namespace
