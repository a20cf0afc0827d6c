/*
 * Checks the statistics of a MatchStatBlock, addressed by number: counting with AddMatchStat,
 * which also refreshes derived percentages, and timing with GetStatTimeOrNow and StampStatTime,
 * which turn a start and a stop stamp into a total. Time comes from the fixed clock, which the
 * tests move by hand. The open flag of the fifth interval is a global outside the block, so SetUp
 * clears it before every test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <optional>
#include <tuple>
#include <utility>

#include "app/core/GameClock.h"
#include "scene/MatchStats.h"
#include "tests/support/PortOverride.h"

namespace {

// An alias and not a copy: setting it moves the game clock itself and the time that TestTime
// reports.
int32_t& g_now = g_FixedClockMs;

// Without a match the statistics stamp with the game clock, here the fixed one.
class MatchStatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_loop.emplace(GameSingletons::GameLoopPort);
        g_StatIntervalOpen = 0;
        g_now = 0;
    }
    void TearDown() override { m_loop.reset(); }
    MatchStatBlock s;

private:
    struct TestTime : InertGameLoop {
        int32_t MatchTimeMs() override { return g_now; }
    };
    std::optional<PortOverride<GameLoop, TestTime>> m_loop;
};

TEST_F(MatchStatsTest, DerivedValues) {
    struct Case {
        const char* label;
        std::initializer_list<std::pair<int, float>> before;
        int counted;
        std::initializer_list<std::pair<int, float>> after;
    };
    // The derived values are percentages: with 5 at 2, counting 6 raises it from 1 to 2 and gives
    // 4 = 100 * 2 / 2. Counting 42 adds 2 to 39 and 1 to 36, so 41 = 100 * 2 / 1 = 200.
    const Case cases[] = {
        {"0 gives 3 from 0 and 1", {{1, 4}}, 0, {{0, 1}, {3, 25}}},
        {"6 gives 4 from 6 and 5", {{5, 2}, {6, 1}}, 6, {{6, 2}, {4, 100}}},
        {"12 gives 10 from 6 and 5, not from 12", {{5, 4}, {6, 1}}, 12, {{12, 1}, {10, 25}}},
        {"15 gives 10 from 15 and 14", {{14, 2}}, 15, {{15, 1}, {10, 50}}},
        {"18 gives 10 from 18 and 17", {{17, 4}}, 18, {{18, 1}, {10, 25}}},
        {"35 weighs 1", {{40, 2}}, 35, {{35, 1}, {39, 1}, {36, 1}, {41, 50}}},
        {"42 weighs 2", {{40, 1}, {39, 1}, {36, 1}}, 42, {{42, 1}, {39, 3}, {36, 2}, {41, 200}}},
        {"43 weighs 4", {{40, 4}}, 43, {{43, 1}, {39, 4}, {36, 1}, {41, 25}}},
        {"40 gives 41 from 36 and 40", {{36, 3}, {40, 1}}, 40, {{40, 2}, {41, 150}}},
        {"any other number counts", {{20, 2}}, 20, {{20, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ClearMatchStats(s);
        for (auto [n, v] : c.before) SetMatchStat(s, n, v);
        AddMatchStat(s, c.counted);
        for (auto [n, v] : c.after) EXPECT_FLOAT_EQ(GetMatchStat(s, n), v) << n;
    }
}

TEST_F(MatchStatsTest, ADivisorOfZeroGivesWhatTheDivisionGives) {
    EXPECT_FLOAT_EQ(AddMatchStat(s, 0), 1.0f);
    // Statistic 1 is still 0, so the percentage is a float division by zero and comes out
    // infinite.
    EXPECT_TRUE(std::isinf(GetMatchStat(s, 3)));
    AddMatchStat(s, 40);
    ClearMatchStats(s);
    AddMatchStat(s, 35);
    EXPECT_TRUE(std::isinf(GetMatchStat(s, 41)));
}

TEST_F(MatchStatsTest, CountingTwoLooksAtTheFirstTriplesStopStamp) {
    struct Case {
        float stop;
        int32_t now;
        float s2, s30;
    };
    // 14900 ms after the stop still counts for 2 but not for 30, while 500 ms counts for both.
    for (const Case c : {Case{20000, 34900, 1, 0}, Case{20000, 20500, 1, 1}, Case{0, 16000, 0, 0}}) {
        ClearMatchStats(s);
        SetMatchStat(s, 9, c.stop);
        g_now = c.now;
        AddMatchStat(s, 2);
        EXPECT_FLOAT_EQ(GetMatchStat(s, 2), c.s2) << c.now;
        EXPECT_FLOAT_EQ(GetMatchStat(s, 30), c.s30) << c.now;
    }
}

TEST_F(MatchStatsTest, TimeTriplesAccumulateIntervals) {
    for (auto [total, start, stop] : {std::tuple{7, 8, 9}, {23, 24, 25}, {27, 28, 29}, {32, 33, 34}}) {
        ClearMatchStats(s);
        g_now = 1000;
        EXPECT_FLOAT_EQ(GetStatTimeOrNow(s, start), 1000);
        g_now = 1500;
        EXPECT_FLOAT_EQ(GetStatTimeOrNow(s, start), 1000) << "a start already taken stays";
        g_now = 3000;
        EXPECT_FLOAT_EQ(StampStatTime(s, stop), 3000);
        EXPECT_FLOAT_EQ(GetMatchStat(s, total), 2000);
        EXPECT_FLOAT_EQ(GetMatchStat(s, start), 0);
        g_now = 4000;
        // The first stop added 3000 - 1000 = 2000 and set the start back to 0, so a new start can
        // be taken; the second adds 500.
        GetStatTimeOrNow(s, start);
        g_now = 4500;
        StampStatTime(s, stop);
        EXPECT_FLOAT_EQ(GetMatchStat(s, total), 2500);
    }
}

TEST_F(MatchStatsTest, TheFifthIntervalOpensAndClosesOnce) {
    AddMatchStat(s, 38);
    EXPECT_FLOAT_EQ(GetMatchStat(s, 38), 0) << "no interval was open";
    g_now = 1000;
    AddMatchStat(s, 37);
    g_now = 2000;
    AddMatchStat(s, 37);  // restarts the interval
    g_now = 2600;
    // Unlike in the triples, a second start replaces the first: the interval runs from 2000 to
    // 2600 and adds 600. The 38 at 5000 finds none open and adds nothing.
    EXPECT_FLOAT_EQ(AddMatchStat(s, 38), 2600);
    EXPECT_FLOAT_EQ(GetMatchStat(s, 44), 600);
    g_now = 5000;
    AddMatchStat(s, 38);
    EXPECT_FLOAT_EQ(GetMatchStat(s, 44), 600);
}

TEST_F(MatchStatsTest, NumbersOutsideTheBlockAreIgnored) {
    for (int n : {-1, 49, 1000}) {
        EXPECT_EQ(AddMatchStat(s, n), 0.0f);
        SetMatchStat(s, n, 5.0f);
        EXPECT_EQ(GetMatchStat(s, n), 0.0f);
        EXPECT_EQ(StampStatTime(s, n), 0.0f);
        EXPECT_EQ(GetStatTimeOrNow(s, n), 0.0f);
    }
    // A call that had mapped one of these numbers onto a place inside the block would show up
    // here.
    for (float v : s.values) EXPECT_EQ(v, 0.0f);
}

}  // namespace
