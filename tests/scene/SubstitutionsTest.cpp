/*
 * Checks how a four-row team puts two rows into play and rests the other two. The current numbers
 * of a playing row live in its PlayerObject, while the TeamRecord row is a store that a
 * substitution or SyncTeamLineups writes back to. The tests therefore set live values for playing
 * rows and record values for benched ones. Slot 0 is the first dromer of the home side; slots 1
 * and 3 are the first and second of the away side.
 */
#include <gtest/gtest.h>

#include "scene/Match.h"
#include "scene/PlayerObject.h"
#include "scene/Substitutions.h"
#include "tests/scene/SceneFixture.h"

using namespace scenetest;

namespace {

constexpr int kHealth = 15;

class SubstitutionsTest : public SceneTest {
protected:
    // block is 0 or 1, the place in the playing pair, and not a row number: after a substitution
    // block 0 can be playing row 2. The cast result is dereferenced unchecked, so the entry must
    // be a PlayerObject.
    static PlayerObject& Dromer(const TeamRecord& team, int block) {
        return *dynamic_cast<PlayerObject*>(team.objects[block]);
    }
    // The live array is shifted by one against a team row: rating 15 sits at values[16] here and
    // at ratings[row][15] in the record.
    static float& LiveHealth(const TeamRecord& team, int block) {
        return Dromer(team, block).ratings.values[1 + kHealth];
    }
};

TEST(SubstitutionPairTest, GivesTheTwoBenchRowsInOrder) {
    struct Case {
        int f, s, first, second;
    };
    // Bench rows come out in ascending order whichever way round the playing pair is: 1,3 and 3,1
    // both give 0,2. Equal rows, or a row outside 0 to 3, give -1,-1.
    const Case cases[] = {{0, 1, 2, 3}, {0, 2, 1, 3}, {0, 3, 1, 2},   {1, 0, 2, 3},   {1, 2, 0, 3},
                          {1, 3, 0, 2}, {2, 0, 1, 3}, {2, 1, 0, 3},   {2, 3, 0, 1},   {3, 0, 1, 2},
                          {3, 1, 0, 2}, {3, 2, 0, 1}, {2, 2, -1, -1}, {4, 0, -1, -1}, {0, -1, -1, -1}};
    for (const Case& c : cases) {
        TeamRecord team;
        team.firstPlayingRow = c.f;
        team.secondPlayingRow = c.s;
        const SubstitutionPair pair = GetSubstitutionPair(team);
        EXPECT_EQ(pair.first, c.first) << c.f << "," << c.s;
        EXPECT_EQ(pair.second, c.second) << c.f << "," << c.s;
    }
}

TEST(DifficultyFactorTest, OutOfRangeCountsAsTheEasiest) {
    EXPECT_EQ(DifficultyFactor(0), 3.0f);
    EXPECT_EQ(DifficultyFactor(1), 6.0f);
    EXPECT_EQ(DifficultyFactor(2), 9.0f);
    // Values past either end fall back to difficulty 0 instead of being clamped to the nearest
    // one, so 3 gives 3 and not 9.
    EXPECT_EQ(DifficultyFactor(3), 3.0f);
    EXPECT_EQ(DifficultyFactor(-1), 3.0f);
}

TEST_F(SubstitutionsTest, BenchedPlayerRecoversByDifficulty) {
    struct Case {
        int difficulty;
        float health;
        int32_t benchedMs;  // 0: never benched
        float expected;
    };
    // Recovery is bench time over a divisor that shrinks with difficulty: 30000 / 4500 adds 6.67,
    // 30000 / 2250 adds 13.33, and the 20 points at difficulty 2 equal 30000 / 1500. The fourth
    // row would reach 115 and stops at 100.
    const Case cases[] = {{0, 10.0f, 30000, 10.0f + 30000.0f / 4500.0f},
                          {1, 10.0f, 30000, 10.0f + 30000.0f / 2250.0f},
                          {2, 10.0f, 30000, 30.0f},
                          {2, 95.0f, 30000, 100.0f},
                          {1, 40.0f, 0, 40.0f}};
    for (const Case& c : cases) {
        Sceneman& scene = MakeMatch();
        ASSERT_TRUE(TheMatch()->SetDifficulty(c.difficulty));
        TeamRecord& home = *scene.GetHomeTeam();
        ASSERT_EQ(home.firstPlayingRow, 0);
        const int32_t now = TheMatch()->GetCurrentMatchTime();
        home.ratings[2][kHealth] = c.health;
        // The record holds the match time at which the row was benched, so a rest of 30 seconds is
        // written as a moment 30000 ms before now.
        home.benchTime[2] = c.benchedMs ? now - c.benchedMs : 0;
        // 55 is put only in the live ratings, so finding it in row 0 afterwards proves that the
        // outgoing dromer was written back.
        LiveHealth(home, 0) = 55.0f;

        ASSERT_TRUE(scene.SubstitutePlayer(0, 2));
        EXPECT_NEAR(home.ratings[2][kHealth], c.expected, 1e-3f) << "difficulty " << c.difficulty;
        EXPECT_EQ(home.benchTime[2], 0);
        EXPECT_EQ(home.firstPlayingRow, 2);
        EXPECT_EQ(home.benchTime[0], now);
        EXPECT_EQ(home.ratings[0][kHealth], 55.0f);  // the benched row keeps its health
        EXPECT_NEAR(LiveHealth(home, 0), c.expected, 1e-3f);
        EXPECT_EQ(GetCondition(Dromer(home, 0).ratings), 100.0f);
    }
}

TEST_F(SubstitutionsTest, SubstitutionRefusesSlotsAndRowsOutOfRange) {
    Sceneman& scene = MakeMatch();
    // The first element spells out its type because the list type is deduced from it; the bare
    // braces then convert to it.
    for (auto [slot, row] : {std::pair{-1, 2}, {4, 2}, {0, -1}, {0, 4}})
        EXPECT_FALSE(scene.SubstitutePlayer(slot, row)) << slot << "," << row;
    EXPECT_EQ(scene.GetHomeTeam()->firstPlayingRow, 0);
}

TEST_F(SubstitutionsTest, CanSubstituteOnlyAFitFreeBenchRow) {
    Sceneman& scene = MakeMatch();
    TeamRecord& away = *scene.GetAwayTeam();
    for (int row = 0; row < 4; ++row) away.ratings[row][kHealth] = 50.0f;
    // Fit means strictly above the factor, so health equal to it is refused.
    away.ratings[3][kHealth] = DifficultyFactor(TheMatch()->GetDifficulty());
    EXPECT_TRUE(CanSubstitute(scene, 1, 2));
    EXPECT_FALSE(CanSubstitute(scene, 1, 0));  // playing
    EXPECT_FALSE(CanSubstitute(scene, 3, 1));  // playing
    EXPECT_FALSE(CanSubstitute(scene, 1, 3));  // at the threshold
    EXPECT_FALSE(CanSubstitute(scene, 4, 2));
    EXPECT_FALSE(CanSubstitute(scene, 1, 4));
    // Slot 1 is block 0 of the away side, so the partner's request goes on block 1.
    Dromer(away, 1).stateValues[PlayerObject::kSubstituteRow] = 2;  // the partner asked for it
    EXPECT_FALSE(CanSubstitute(scene, 1, 2));
}

TEST_F(SubstitutionsTest, SideIsOutOnlyWhenEveryRowIs) {
    Sceneman& scene = MakeMatch();
    TeamRecord& home = *scene.GetHomeTeam();
    LiveHealth(home, 0) = LiveHealth(home, 1) = 0.0f;
    home.ratings[2][kHealth] = 0.0f;
    // 2.0 is low enough to count as nearly out but is not zero, which is where the two checks
    // part.
    home.ratings[3][kHealth] = 2.0f;   // only a benched row left
    home.ratings[0][kHealth] = 80.0f;  // stale: row 0 plays, its live health counts
    EXPECT_FALSE(AllPlayersKnockedOut(scene, 0));
    EXPECT_TRUE(AllPlayersNearlyOut(scene, 0));
    home.ratings[3][kHealth] = 0.0f;
    EXPECT_TRUE(AllPlayersKnockedOut(scene, 0));
    EXPECT_FALSE(AllPlayersKnockedOut(scene, 1));
    EXPECT_FALSE(AllPlayersKnockedOut(scene, 2));

    EXPECT_FALSE(AllDromersNearlyOut(scene));
    TeamRecord& away = *scene.GetAwayTeam();
    LiveHealth(away, 0) = LiveHealth(away, 1) = 1.0f;
    EXPECT_TRUE(AllDromersNearlyOut(scene));
}

TEST_F(SubstitutionsTest, DifficultyKeepsHealthAndUpdatesTheBenchedRow) {
    Sceneman& scene = MakeMatch();
    ASSERT_TRUE(TheMatch()->SetDifficulty(0));
    TeamRecord& home = *scene.GetHomeTeam();
    ASSERT_TRUE(scene.SubstitutePlayer(0, 2));
    home.ratings[0][kHealth] = 33.0f;
    LiveHealth(home, 0) = 44.0f;
    // Taken by value, so later changes to the live ratings cannot alter it.
    const PlayerRatings before = Dromer(home, 0).ratings;
    EXPECT_FALSE(TheMatch()->SetDifficulty(3));
    ASSERT_TRUE(TheMatch()->SetDifficulty(2));
    EXPECT_EQ(TheMatch()->GetDifficulty(), 2);
    EXPECT_EQ(home.ratings[0][kHealth], 33.0f);
    EXPECT_EQ(LiveHealth(home, 0), 44.0f);
    // The dromer plays row 2 now, not its own: it keeps its ratings.
    for (int i = 0; i < kPlayerRatingCount; ++i)
        EXPECT_EQ(Dromer(home, 0).ratings.values[1 + i], before.values[1 + i]);
}

TEST_F(SubstitutionsTest, RestartBringsTheStartersBack) {
    Sceneman& scene = MakeMatch();
    TeamRecord& away = *scene.GetAwayTeam();
    ASSERT_TRUE(scene.SubstitutePlayer(3, 2));
    ASSERT_EQ(away.secondPlayingRow, 2);
    TheMatch()->ResetPlayField();
    EXPECT_EQ(away.firstPlayingRow, 0);
    EXPECT_EQ(away.secondPlayingRow, 1);
    EXPECT_EQ(away.benchTime[2], TheMatch()->GetCurrentMatchTime());
}

TEST_F(SubstitutionsTest, SyncCopiesPlayingDromersIntoTheirRows) {
    Sceneman& scene = MakeMatch();
    TeamRecord& home = *scene.GetHomeTeam();
    // Set directly instead of through SubstitutePlayer, so only the sync can carry the live values
    // to row 3. Statistics have no shift: live index 5 is column 5.
    home.secondPlayingRow = 3;
    LiveHealth(home, 1) = 12.0f;
    Dromer(home, 1).stats.values[5] = 7.0f;
    SyncTeamLineups(scene);
    EXPECT_EQ(home.ratings[3][kHealth], 12.0f);
    EXPECT_EQ(home.statistics[3][5], 7.0f);
}

}  // namespace
