// The decisions that read the trigger value, draw at random or answer the
// same every time.
#include <set>

#include "tests/plans/DecisionFixture.h"

using namespace plantest;

namespace {

class TriggerDecisions : public DecisionTest {
protected:
    // The base set-up runs first and then player 0 is made, because the speed and halfpipe tests
    // dereference plan::DromerById(0) without a null check.
    void SetUp() override {
        DecisionTest::SetUp();
        Dromer(0);
    }
};

TEST_F(TriggerDecisions, ValueDecisionsTakeTheValueOrItsNibbles) {
    struct Case {
        int slot;
        uint32_t value;
        int16_t choice;
    };
    // Slots 8 and 34 keep the low 16 bits as a signed number, so 0xFFFF is -1. Slot 39 takes bits
    // 0 to 3, slot 40 bits 4 to 7 and slot 41 bits 16 to 19. Both slot 42 rows fit twice the high
    // nibble plus the low one: 2 x 3 + 5 = 11 and 2 x 15 + 15 = 45.
    const Case cases[] = {
        {8, 0x12345, 0x2345}, {34, 0x12345, 0x2345}, {8, 0xFFFF, -1}, {39, 0x35, 5},  {40, 0x35, 3},
        {41, 0x70000, 7},     {41, 0x70, 0},         {42, 0x35, 11},  {42, 0xFF, 45}, {39, 0, 0},
        {40, 0xABCDEF12, 1},  {41, 0xFFF0FFFF, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Decide(c.slot, c.value), c.choice) << c.slot << " " << c.value;
}

TEST_F(TriggerDecisions, FixedDecisionsAnswerTheSameAndTheEmptyOnesKeepTheChoice) {
    for (int slot : {75, 76, 77, 79}) EXPECT_EQ(Decide(slot, 9, 6, 3), 0) << slot;
    EXPECT_EQ(Decide(114, 9, 6, 3), 1);
    // Two incoming choices, 3 and 0, tell a kept choice from a fixed answer.
    for (int slot : {26, 131, 132}) {
        EXPECT_EQ(Decide(slot, 9, 6, 3), 3) << slot;
        EXPECT_EQ(Decide(slot, 9, 6, 0), 0) << slot;
    }
    EXPECT_EQ(g_RandomDrawCount, 0u);
}

TEST_F(TriggerDecisions, RandomTakesOneDrawAndSpreadsOverAllButNoAlternative) {
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        const uint32_t r = NextRawDraw();
        // The count is saved after r is read, so that only the decision's own draw shows in the
        // difference.
        const uint32_t before = g_RandomDrawCount;
        // Four alternatives give the factor 3 below, so choice 3 cannot come up.
        const int16_t c = Decide(5, 0, 4);
        EXPECT_EQ(g_RandomDrawCount, before + 1);
        // trunc(r x 3 / 2^31), so the largest draw, 2^31 - 1, still gives 2.
        EXPECT_EQ(c, static_cast<int16_t>(uint64_t{r} * 3 >> 31));
        seen.insert(c);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

TEST_F(TriggerDecisions, SpacedRandomDrawsAtMostOnceInFifteenSeconds) {
    struct Step {
        int32_t now;
        bool draws;
    };
    // The first call of the run answers the last alternative below 15000 ms.
    const Step steps[] = {{14999, false}, {15000, true},  {15000, false}, {29999, false},
                          {30000, true},  {31000, false}, {45000, true}};
    for (const Step& s : steps) {
        SetMatchTime(s.now);
        const uint32_t r = NextRawDraw();
        const uint32_t before = g_RandomDrawCount;
        const int16_t c = Decide(19, 0, 6);
        EXPECT_EQ(g_RandomDrawCount - before, s.draws ? 1u : 0u) << s.now;
        // Six alternatives give the factor 4: a drawn answer is 0 to 3, and 4 is the answer
        // between draws. The call at 29999 must leave the stamp at 15000, or the one at 30000
        // would not draw.
        EXPECT_EQ(c, s.draws ? static_cast<int16_t>(uint64_t{r} * 4 >> 31) : 4) << s.now;
    }
    EXPECT_EQ(plan::g_DecisionStamps.randomAnswer, 45000u);
}

TEST_F(TriggerDecisions, SpeedRandomPicksAmongTheFirstHalfForASlowOwner) {
    PlayerObject& owner = *plan::DromerById(0);
    struct Case {
        float unitsPerSecond;
        int count;
        uint32_t modulus;  // 0: no alternative to pick
    };
    // The modulus is the count less one, halved with truncation below 50 units per second: 7 gives
    // 6 or 3, and 2 gives 1 or 0.
    const Case cases[] = {{0.0f, 7, 3},  {49.9f, 7, 3}, {50.0f, 7, 6},
                          {90.0f, 7, 6}, {10.0f, 2, 0}, {60.0f, 2, 1}};
    for (const Case& c : cases) {
        Place(owner, {}, {c.unitsPerSecond / 30.0f, 0.0f, 0.0f});
        for (int i = 0; i < 20; ++i) {
            const uint32_t r = NextRawDraw();
            const uint32_t before = g_RandomDrawCount;
            const int16_t choice = Decide(72, 0, c.count, 9);
            EXPECT_EQ(g_RandomDrawCount, before + 1) << "one draw whatever the modulus";
            EXPECT_EQ(choice, c.modulus ? static_cast<int16_t>(r % c.modulus) : 0) << c.unitsPerSecond;
        }
    }
}

TEST_F(TriggerDecisions, HalfpipeMovePicksOnlyTheRepertoiresBits) {
    PlayerObject& owner = *plan::DromerById(0);
    struct Case {
        float rating;
        std::set<int> allowed;
    };
    // The rating is cut to a whole number and read as a bit mask: 64 is bit 6 alone, and 127.9
    // becomes 127, bits 0 to 6. For 0, -3 and 200 all seven moves are allowed; read as a mask, 200
    // would give only bits 3 and 6 of the seven.
    const Case cases[] = {{64.0f, {6}},
                          {0b0010110, {1, 2, 4}},
                          {1.0f, {0}},
                          {127.9f, {0, 1, 2, 3, 4, 5, 6}},
                          {200.0f, {0, 1, 2, 3, 4, 5, 6}},
                          {0.0f, {0, 1, 2, 3, 4, 5, 6}},
                          {-3.0f, {0, 1, 2, 3, 4, 5, 6}}};
    for (const Case& c : cases) {
        SetRating(owner, 53, c.rating);
        std::set<int> seen;
        for (int i = 0; i < 100; ++i) {
            const uint32_t r = NextRawDraw();
            const uint32_t before = g_RandomDrawCount;
            const int16_t choice = Decide(73, 0, 9);
            EXPECT_EQ(g_RandomDrawCount, before + 1);
            if (c.allowed.size() == 7) {
                EXPECT_EQ(choice, static_cast<int16_t>(r % 7)) << c.rating;
            }
            seen.insert(choice);
        }
        EXPECT_EQ(seen, c.allowed) << c.rating;
    }
    // The k-th set bit for a draw of k modulo the bit count.
    SetRating(owner, 53, 0b0010110);
    const uint32_t r = NextRawDraw();
    const int16_t bits[] = {1, 2, 4};
    EXPECT_EQ(Decide(73, 0, 9), bits[r % 3]);
}

}  // namespace
