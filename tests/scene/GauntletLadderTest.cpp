/*
 * Checks the gauntlet, in which a home team climbs a ladder of opponents read from gauntlet.cfg.
 * Tests write the data files, let MakeScene load them, then report match results through
 * AdvanceGauntlet and look at the ladder position, the next away team and arena, and the award
 * flags. Two teams stay locked until a setting in the ini file frees them, and team selection
 * steps over them until then. The selected teams and arena are globals that these calls change, so
 * TearDown puts them back.
 */
#include <string>
#include <vector>

#include "app/core/IniFile.h"
#include "scene/GauntletLadder.h"
#include "scene/Match.h"
#include "tests/scene/SceneFixture.h"

using namespace scenetest;

namespace {

// Column of a ratings row that decides whether a team counts as knocked out.
constexpr int kHealth = 15;

class GauntletTest : public SceneTest {
protected:
    void TearDown() override {
        g_SelectedHomeTeam = 5;
        g_SelectedAwayTeam = 10;
        g_SelectedArena = 1;
        SceneTest::TearDown();
    }

    // Looked up on each call because a test may run MakeScene again, and the ladder belongs to the
    // current match.
    GauntletLadder& Ladder() { return *TheMatch()->GetLadder(); }

    // There is no range check: team and count must stay within the table's twenty rows and twenty
    // columns.
    std::vector<int> Row(int team, int count = 4) {
        std::vector<int> row;
        for (int c = 0; c < count; ++c) row.push_back(Ladder().table[team][c]);
        return row;
    }

    // A match between the sample teams, home team 0 on a ladder of 1, 0, 1.
    Sceneman& MakeMatch() {
        Sceneman& scene = MakeScene();
        scene.InitSceneman("game.cfg");
        const int16_t row[] = {1, 0, 1};
        // Fills three cells and leaves the rest as loaded. The win from position 2 relies on
        // finding -1 in the fourth.
        std::copy(std::begin(row), std::end(row), Ladder().table[0]);
        g_SelectedHomeTeam = 0;
        return scene;
    }

    // Writes all rows, since one player left with health would keep the team from being out.
    static void SetHealth(TeamRecord& team, float health) {
        for (auto& row : team.ratings) row[kHealth] = health;
    }
};

// Comment lines take no row, and tabs or repeated spaces separate numbers alike. "Two " with its
// trailing space gives an empty ladder without an error, unlike the bare "B" in the next test.
TEST_F(GauntletTest, ReadsOneLadderPerDataLine) {
    writers::WriteSampleGameConfig(dataDir);
    std::string text = "# ladders\r\nZero 3 4\r\n#  skipped\r\nOne\t7  8 -1\r\nTwo \r\n";
    text += "Long";
    for (int i = 0; i < 25; ++i) text += " " + std::to_string(i);
    text += "\r\n";
    // The four lines above fill rows 0 to 3, so these make 22 lines. Team19 lands in row 19, the
    // last one, and the final two are dropped.
    for (int i = 4; i < 22; ++i) text += "Team" + std::to_string(i) + " 9\r\n";
    writers::WriteFileText(dataDir / "gauntlet.cfg", text);
    MakeScene();
    EXPECT_EQ(Row(0), (std::vector<int>{3, 4, -1, -1}));
    EXPECT_EQ(Row(1), (std::vector<int>{7, 8, -1, -1}));
    EXPECT_EQ(Row(2), (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_EQ(Row(3, 20)[19], 19);  // the twenty first opponents only
    EXPECT_EQ(Row(19), (std::vector<int>{9, -1, -1, -1}));
    // A team or position outside the table gives -1, the same answer as an empty cell.
    EXPECT_EQ(Ladder().Opponent(20, 0), -1);
    EXPECT_EQ(Ladder().Opponent(3, 20), -1);
    EXPECT_EQ(Ladder().Opponent(-1, 0), -1);
    EXPECT_EQ(Ladder().unlocked, 0);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(GauntletTest, LineWithoutOpponentsEndsTheReading) {
    writers::WriteSampleGameConfig(dataDir);
    writers::WriteFileText(dataDir / "quobe.ini", "[Misc]\r\nPotatoe=1\r\n");
    writers::WriteFileText(dataDir / "gauntlet.cfg", "# c\r\nA 1\r\n# c\r\nB\r\nC 5\r\n");
    MakeScene();
    ASSERT_EQ(Shown().size(), 1u);
    // The message gives two numbers: 1 is the data line counted from 0 with comments left out, 4
    // the line in the file counted from 1. Reading stops there, so C never fills row 2.
    EXPECT_EQ(Shown()[0], "Gauntlet Error--Opponent Team errors on line: 1! (in \"" + dataDir.string() +
                              "/gauntlet.cfg\", line 4)");
    EXPECT_EQ(Row(0)[0], 1);
    EXPECT_EQ(Row(2)[0], -1);
    EXPECT_EQ(Ladder().unlocked, 0);  // not read after an error

    // With a good file the same ini setting is now read and unlocks the teams.
    writers::WriteFileText(dataDir / "gauntlet.cfg", "A 1\r\n");
    MakeScene();
    EXPECT_EQ(Ladder().unlocked, 1);

    std::filesystem::remove(dataDir / "gauntlet.cfg");
    EXPECT_EQ(FatalOf([&] { MakeScene(); }),
              "ERROR OPENING GAUNTLET TEAM FILE " + dataDir.string() + "/gauntlet.cfg");
}

TEST_F(GauntletTest, LockedTeamsAreSteppedOver) {
    // The two arguments are the locked team numbers.
    GauntletLadder ladder(8, 2);
    struct Case {
        int n, direction, count, expected;
    };
    // The given number has already been stepped to, so an unlocked 5 comes back unchanged.
    // Direction 1 moves on upwards, 0 or -1 downwards. With 9 teams, 8 steps to 9, which is past
    // the end and becomes 0.
    for (const Case& c : {Case{8, 1, 10, 9}, Case{2, 0, 10, 1}, Case{5, 1, 10, 5}, Case{8, 1, 9, 0},
                          Case{2, -1, 10, 1}, Case{2, 1, 10, 3}, Case{8, 0, 10, 7}}) {
        EXPECT_EQ(ladder.StepTeamSkippingLocked(c.n, c.direction, c.count), c.expected)
            << c.n << " " << c.direction << " " << c.count;
    }
    // Neighbouring locked numbers are both passed.
    GauntletLadder pair(3, 4);
    EXPECT_EQ(pair.StepTeamSkippingLocked(3, 1, 10), 5);
    EXPECT_EQ(pair.StepTeamSkippingLocked(4, 0, 10), 2);
}

TEST_F(GauntletTest, UnlockingIsKeptInTheSettings) {
    MakeScene();
    EXPECT_EQ(SelectTeam(8, 1), 0);  // two sample teams: past the end comes 0
    EXPECT_EQ(g_SelectedHomeTeam, 0);
    SetGauntletUnlocked(0);
    // Setting 0 leaves no entry in the file; setting 1 writes it.
    EXPECT_EQ(IniFile::Find(QuobeIniPath(), "Misc", "Potatoe"), std::nullopt);
    SetGauntletUnlocked(1);
    EXPECT_EQ(SelectTeam(8, 1), 8);
    EXPECT_EQ(ReadIniInt("Misc", "Potatoe", 0), 1);
}

TEST_F(GauntletTest, WinsClimbAndALossStartsOver) {
    Sceneman& scene = MakeMatch();
    EXPECT_EQ(GetLadderOpponent(), 1);
    // The win moves from position 0 to 1, where the row 1, 0, 1 names team 0. The arena follows
    // the away team's number.
    AdvanceGauntlet(*TheMatch(), scene, 1, 0);
    EXPECT_EQ(GetLadderPosition(), 1);
    EXPECT_EQ(g_SelectedAwayTeam, 0);
    EXPECT_EQ(g_SelectedArena, 0);

    // A drawn match counts as won only when the whole away team is out.
    AdvanceGauntlet(*TheMatch(), scene, 2, 2);
    EXPECT_EQ(GetLadderPosition(), 0);
    EXPECT_EQ(g_SelectedAwayTeam, 1);
    EXPECT_EQ(g_SelectedArena, 1);
    SetHealth(*scene.GetAwayTeam(), 0.0f);
    AdvanceGauntlet(*TheMatch(), scene, 2, 2);
    EXPECT_EQ(GetLadderPosition(), 1);
    SetLadderPosition(1);
    // A 0:0 draw starts over, although the 2:2 draw above climbed in the same scene.
    AdvanceGauntlet(*TheMatch(), scene, 0, 0);
    EXPECT_EQ(GetLadderPosition(), 0);

    SetLadderPosition(2);
    EXPECT_EQ(TheMatch()->GetAwardFlag(5), 0);
    // Winning at position 2 finishes this ladder: no opponent or arena is left, and flag 5 is set.
    AdvanceGauntlet(*TheMatch(), scene, 3, 1);
    EXPECT_EQ(g_SelectedAwayTeam, -1);
    EXPECT_EQ(g_SelectedArena, -1);
    EXPECT_EQ(TheMatch()->GetAwardFlag(5), 1);

    // The ladder's last column: the next position lies past the table.
    std::fill(std::begin(Ladder().table[0]), std::end(Ladder().table[0]), int16_t(1));
    SetLadderPosition(19);
    EXPECT_EQ(NextLadderOpponent(), -1);
    EXPECT_EQ(GetLadderPosition(), 20);

    // A home team beyond the table has no opponents.
    g_SelectedHomeTeam = 25;
    ResetLadderPosition();
    EXPECT_EQ(GetLadderOpponent(), -1);
    EXPECT_EQ(GetHomeTeamIndex(), scene.loadedHomeTeam);
}

// Flag 1 is a knock-out with health exactly 0, 2 a shut-out, 3 a perfect shot record, 4 a high
// score, and flag 0 needs all four. A team without a shot also earns flag 3. Flag 5 belongs to the
// finished ladder and is not compared here.
TEST_F(GauntletTest, AwardsOfAWonMatch) {
    struct Case {
        const char* label;
        int home, away;
        float awayHealth;
        float shots, percent;  // of every home row
        bool flags[6];
    };
    const Case cases[] = {
        {"plain win", 2, 1, 50.0f, 4.0f, 50.0f, {0, 0, 0, 0, 0, 0}},
        {"thirty goals", 30, 1, 50.0f, 4.0f, 50.0f, {0, 0, 0, 0, 1, 0}},
        {"shut-out", 2, 0, 50.0f, 4.0f, 50.0f, {0, 0, 1, 0, 0, 0}},
        {"away team knocked out", 2, 1, 0.0f, 4.0f, 50.0f, {0, 1, 0, 0, 0, 0}},
        {"below zero is not exactly zero", 2, 1, -1.0f, 4.0f, 50.0f, {0, 0, 0, 0, 0, 0}},
        {"every shot scored", 2, 1, 50.0f, 4.0f, 100.0f, {0, 0, 0, 1, 0, 0}},
        {"no shots at all", 2, 1, 50.0f, 0.0f, 0.0f, {0, 0, 0, 1, 0, 0}},
        {"all four", 31, 0, 0.0f, 0.0f, 0.0f, {1, 1, 1, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Sceneman& scene = MakeMatch();
        SetHealth(*scene.GetAwayTeam(), c.awayHealth);
        for (auto& row : scene.GetHomeTeam()->statistics) {
            row[40] = c.shots;
            row[41] = c.percent;
        }
        AdvanceGauntlet(*TheMatch(), scene, c.home, c.away);
        for (int n = 0; n < 5; ++n) EXPECT_EQ(TheMatch()->GetAwardFlag(n), c.flags[n]) << n;
    }
}

// All six flags go, including the one for a finished ladder.
TEST_F(GauntletTest, LossClearsTheAwards) {
    Sceneman& scene = MakeMatch();
    for (int n = 0; n < 6; ++n) TheMatch()->SetAwardFlag(n, 1);
    AdvanceGauntlet(*TheMatch(), scene, 0, 3);
    for (int n = 0; n < 6; ++n) EXPECT_EQ(TheMatch()->GetAwardFlag(n), 0) << n;
}

}  // namespace
