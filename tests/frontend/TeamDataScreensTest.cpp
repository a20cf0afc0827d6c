#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "frontend/ChampionshipSetupUIScreen.h"
#include "frontend/LeagueSetupUIScreen.h"
#include "tests/frontend/ScreenSceneFixture.h"

namespace {

using namespace fetest;

// The browsing indices, open to the test.
class LeagueProbe : public LeagueSetupUIScreen {
public:
    using TeamSetupUIScreen::playerIndex;
    using TeamSetupUIScreen::teamIndex;
};

class TeamDataTest : public ScreenSceneTest {};

// Team 3 has no card; teams 2 and 8 are the ladder's locked ones.
TEST_F(TeamDataTest, PickersStepPastTeamsWithoutCardAndLockedTeams) {
    MakeScene(14);
    WriteCards(14, 3);
    auto* s = MakeCurrent(new LeagueProbe);
    struct Case {
        const char* label;
        bool players;
        int from, direction, to;
    };
    const Case cases[] = {
        {"team forward", false, 3, 1, 4},
        {"team backward past the locked 2", false, 3, 0, 1},
        {"a team with its card stays", false, 5, 1, 5},
        {"player forward ends on slot 0 of team 4", true, 13, 1, 16},
        {"player backward ends on slot 3 of team 1", true, 13, 0, 7},
        {"player of a team with its card stays", true, 21, 0, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.players) {
            s->playerIndex = c.from;
            s->SkipPlayersWithoutCard(c.direction);
            EXPECT_EQ(s->playerIndex, c.to);
        } else {
            s->teamIndex = c.from;
            s->SkipTeamsWithoutCard(c.direction);
            EXPECT_EQ(s->teamIndex, c.to);
        }
    }
    // Once the ladder is unlocked, team 2 is a team like any other.
    SetGauntletUnlocked(1);
    s->teamIndex = 3;
    s->SkipTeamsWithoutCard(0);
    EXPECT_EQ(s->teamIndex, 2);
}

TEST_F(TeamDataTest, ArrowsOnTheArenaPageSkipLockedAndCardlessTeams) {
    MakeScene(6);
    WriteCards(6, 3);
    auto* s = MakeCurrent(new LeagueProbe);
    Click(s, 10);  // arena page
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        Click(s, 17);
        seen.push_back(s->teamIndex);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 4, 5, 0, 1}));
}

TEST_F(TeamDataTest, WithoutAnyCardThePickersGiveUpAfterTheirSteps) {
    MakeScene(4);
    auto* s = MakeCurrent(new LeagueProbe);
    s->teamIndex = 1;
    s->SkipTeamsWithoutCard(1);  // four steps: 3 (2 is locked), 0, 1, 3
    EXPECT_EQ(s->teamIndex, 3);
}

// The texts of one statistics row for the four players and its total.
TEST(StatisticsTexts, RowsFormatTimesPercentagesAndCounts) {
    struct Case {
        const char* label;
        int row;
        float values[4];
        const char* cells[5];
    };
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"times", 5, {61500, 130000, 0, 9000}, {" 1:01", " 2:10", " 0:00", " 0:09", " 3:20"}},
        {"counts", 0, {3, 12.9f, -2, 0}, {" 3", "12", "-2", " 0", "13"}},
        {"16-bit wrap", 1, {40000, 1, 0, 0}, {"-25536", " 1", " 0", " 0", "-25535"}},
        {"beyond 32 bits, held then narrowed", 3, {1e12f, -1e12f, kNaN, 0}, {"-1", " 0", " 0", " 0", "-1"}},
        {"percentages", 2, {50, 33.333f, 0, 100}, {"50.00%", "33.33%", "0.00%", "100.00%", "0.00%"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        float blocks[4][49] = {};
        for (int k = 0; k < 4; ++k) blocks[k][39 + c.row] = c.values[k];
        const float* rows[4] = {blocks[0], blocks[1], blocks[2], blocks[3]};
        const StatRow row = StatisticsRow(c.row, rows);
        for (int col = 0; col < 5; ++col) EXPECT_EQ(row.cells[col], c.cells[col]) << col;
    }
    // The percentage total is goals (36) over shots (40) of the four players.
    float blocks[4][49] = {};
    blocks[0][36] = 1;
    blocks[0][40] = 3;
    blocks[2][36] = 2.7f;
    blocks[2][40] = 5;
    const float* rows[4] = {blocks[0], blocks[1], blocks[2], blocks[3]};
    EXPECT_EQ(StatisticsRow(2, rows).cells[4], "37.50%");
}

TEST(StatisticsTexts, ShortsWrapAfterClamping) {
    EXPECT_EQ(StatAsShort(32767.9f), 32767);
    EXPECT_EQ(StatAsShort(32768.0f), -32768);
    EXPECT_EQ(StatAsShort(-1.5f), -1);
    EXPECT_EQ(StatAsShort(std::numeric_limits<float>::infinity()), -1);
    EXPECT_EQ(StatAsShort(-std::numeric_limits<float>::infinity()), 0);
}

// The statistics arrows cycle four views; the lifetime label shows in the
// two career views only; the cells show the shown team's numbers.
TEST_F(TeamDataTest, StatisticsViewsCycleAndTheLifetimeLabelFollows) {
    Sceneman& scene = MakeLoadedScene();
    scene.GetHomeTeam()->statistics[0][39] = 7;
    scene.GetAwayTeam()->statistics[0][39] = 4;
    auto* s = MakeCurrent(new LeagueSetupUIScreen);
    EXPECT_EQ(s->LastIndex(), 81);
    Click(s, 9);  // statistics page
    EXPECT_EQ(s->Page(), 9);
    Widget* label = s->GetWidget(81);
    struct View {
        bool home, lifetime;
        const char* firstCell;
    };
    const View views[] = {{false, false, " 4"}, {true, true, " 0"}, {false, true, " 0"}, {true, false, " 7"}};
    EXPECT_STREQ(s->GetWidget(31)->GetLabel(), " 7");
    EXPECT_TRUE(label->IsHidden());
    for (const View& v : views) {
        Click(s, 17);
        EXPECT_EQ(s->HomeShown(), v.home);
        EXPECT_EQ(s->LifetimeShown(), v.lifetime);
        EXPECT_EQ(label->IsHidden() == 0, v.lifetime);
        EXPECT_STREQ(s->GetWidget(31)->GetLabel(), v.firstCell);
        EXPECT_FALSE(s->GetWidget(80)->IsHidden());
    }
    Click(s, 16);  // backwards: visitors career
    EXPECT_FALSE(s->HomeShown());
    EXPECT_TRUE(s->LifetimeShown());
    EXPECT_EQ(std::string(label->GetLabel()).rfind("Lifetime 0-0-0, dromers", 0), 0u);
    Click(s, 8);  // the roster hides the grid
    EXPECT_TRUE(s->GetWidget(31)->IsHidden());
    EXPECT_TRUE(label->IsHidden());
}

// A page that follows the statistics paints the whole screen again: neither
// the larger statistics picture nor the cells' digits stay beside its own
// smaller picture.
TEST_F(TeamDataTest, PagesAfterTheStatisticsLeaveNothingOfThem) {
    Sceneman& scene = MakeLoadedScene();
    WriteCards(2);
    for (int k = 0; k < 4; ++k) scene.GetHomeTeam()->statistics[k][39] = 88;
    WriteArt("Hviewl", 640, 480, 0x101010);
    WriteArt("curgame", 600, 320, 0x203020);
    for (const std::string& page :
         {std::string("Pcrost"), FrontEndTeamArt(TeamArt::ArenaData, 0), std::string("objdes")})
        WriteArt(page, 320, 240, 0x0000AA);
    // Right of the smaller pictures, where the cells' numbers are.
    auto stale = [] {
        int n = 0;
        for (int y = 94; y < 300; ++y)
            for (int x = 330; x < 600; ++x) n += Pixel(x, y) != 0x101010u;
        return n;
    };
    for (int button : {8, 10, 11}) {
        SCOPED_TRACE(button);
        auto* s = MakeCurrent(new LeagueSetupUIScreen);
        s->Refresh();
        ASSERT_EQ(stale(), 0);
        Click(s, 9);
        ASSERT_GT(stale(), 0);
        Click(s, button);
        EXPECT_EQ(s->Page(), button);
        // Whatever else the arrival asks for, a redraw of what is dirty.
        s->Refresh();
        EXPECT_EQ(stale(), 0);
    }
}

// The tree's slots show the opponents already beaten with their third picture
// and those still to come with their second.
TEST_F(TeamDataTest, TreeSlotsFollowTheLadderPosition) {
    std::vector<std::vector<int>> ladders(14);
    ladders[0] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    MakeScene(14, ladders).loadedHomeTeam = 0;
    for (int team = 0; team < 14; ++team) {
        for (int k = 1; k <= 3; ++k)
            WriteArt(FrontEndTeamArt(TeamArt::Ladder, team, k), 2, 2, uint32_t(team * 16 + k));
    }
    g_SelectedHomeTeam = 0;
    g_TournamentMode = 1;
    struct Case {
        int position, beaten;
    };
    for (const Case c : {Case{0, 0}, Case{5, 5}, Case{12, 12}, Case{14, 12}}) {
        SCOPED_TRACE(c.position);
        SetLadderPosition(c.position);
        auto* s = MakeCurrent(new ChampionshipSetupUIScreen);
        EXPECT_EQ(s->LastIndex(), 94);
        Click(s, 12);
        EXPECT_EQ(s->Page(), 12);
        EXPECT_TRUE(s->GetWidget(16)->IsHidden());  // no arrows on the tree
        EXPECT_EQ(FrameColour(s->GetWidget(31)), 0u * 16 + 1);
        for (int slot = 0; slot < 12; ++slot) {
            const int team = slot + 1;
            // Team 2's second picture is "torsta2".
            const uint32_t expected = uint32_t(team * 16 + (slot < c.beaten ? 3 : 2));
            EXPECT_EQ(FrameColour(s->GetWidget(82 + slot)), expected) << slot;
        }
        EXPECT_EQ(GetLadderPosition(), c.position);
        EXPECT_EQ(g_SelectedAwayTeam, c.position < 13 ? c.position + 1 : -1);
        Click(s, 17);  // the arrows do nothing on the tree
        EXPECT_EQ(s->Page(), 12);
    }
}

TEST_F(TeamDataTest, AfterATournamentMatchTheTreeOpensAndDoneLeadsOn) {
    MakeScene(2);
    g_TournamentMode = 1;
    g_PreviousAppState = kAppStateJumbotron;
    auto* s = MakeCurrent(new ChampionshipSetupUIScreen);
    s->returnState = kAppStateMatchInfo;
    EXPECT_EQ(s->Page(), 12);
    EXPECT_TRUE(s->GetWidget(12)->IsHeld());
    EXPECT_TRUE(g_ContinueToNextMatch);
    Click(s, 7);
    EXPECT_EQ(g_AppContext.appState, kAppStateDromeExterior);
    EXPECT_FALSE(g_ContinueToNextMatch);
    Click(s, 7);
    EXPECT_EQ(g_AppContext.appState, kAppStateMatchInfo);
}

// Slot 0 of a team shows the roster picture with the card and substitutes;
// slots 1 to 3 show the player cards; the objects page loops its animation.
TEST_F(TeamDataTest, RosterAndObjectPages) {
    MakeScene(2);
    WriteCards(2);
    WriteArt("Pcrost", 4, 4, 0x0000AA);
    for (int k = 1; k <= 3; ++k) WriteArt(FrontEndTeamArt(TeamArt::PlayerCard, 0, k), 4, 4, 0x0000B0u + k);
    WriteArt("chisub1", 4, 4, 0x00C000);
    auto* s = MakeCurrent(new LeagueSetupUIScreen);
    Click(s, 8);
    EXPECT_EQ(FrameColour(s->GetWidget(22)), 0x0000AAu);
    EXPECT_FALSE(s->GetWidget(26)->IsHidden());
    EXPECT_EQ(FrameColour(s->GetWidget(27)), 0x00C000u);
    for (int k = 1; k <= 3; ++k) {
        Click(s, 17);
        EXPECT_EQ(FrameColour(s->GetWidget(22)), 0x0000B0u + k);
        EXPECT_TRUE(s->GetWidget(26)->IsHidden());
    }
    Click(s, 11);
    EXPECT_FALSE(s->GetWidget(23)->IsHidden());
    EXPECT_EQ(s->GetWidget(23)->FramesAdded(), 15);
    s->GetWidget(23)->SetFrame(14);
    s->OnCommand(102, 23);
    EXPECT_EQ(s->GetWidget(23)->GetFrame(), 0);
    Click(s, 16);  // objects wrap backwards to the last
    EXPECT_EQ(s->ObjectIndex(), 13);
}

}  // namespace
