#include <string>
#include <vector>

#include "frontend/HeadToHeadSetupUIScreen.h"
#include "frontend/TournamentSetupUIScreen.h"
#include "tests/frontend/ScreenSceneFixture.h"

namespace {

using namespace fetest;

class SetupTest : public ScreenSceneTest {
protected:
    void SetUp() override {
        ScreenSceneTest::SetUp();
        g_SetupReturnState = kAppStateMainMenu;
    }
};

// The arrows of the three pages: the home team and the visitor never meet,
// both wrap round, the arena does not care.
TEST_F(SetupTest, ExhibitionArrowsKeepHomeAndVisitorApart) {
    MakeScene(14);
    WriteCards(14);
    SetGauntletUnlocked(1);
    struct Case {
        const char* label;
        int home, away, arena, page, control;  // control 16 previous, 17 next
        int wantHome, wantAway, wantArena;
    };
    const Case cases[] = {
        {"visitor wraps onto home, one further", 0, 13, 0, 10, 17, 0, 1, 0},
        {"home wraps onto visitor, one back", 0, 13, 0, 8, 16, 12, 13, 0},
        {"home steps over the visitor", 4, 5, 0, 8, 17, 6, 5, 0},
        {"visitor steps back over home", 4, 5, 0, 10, 16, 4, 3, 0},
        {"home wraps forward past a visitor at 0", 13, 0, 0, 8, 17, 1, 0, 0},
        {"the arena may be either team", 4, 5, 3, 9, 17, 4, 5, 4},
        {"the arena wraps", 4, 5, 0, 9, 16, 4, 5, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        g_SelectedHomeTeam = c.home;
        g_SelectedAwayTeam = c.away;
        g_SelectedArena = c.arena;
        auto* s = MakeCurrent(new HeadToHeadSetupUIScreen);
        EXPECT_EQ(s->Page(), 8);
        Click(s, c.page);
        Click(s, c.control);
        EXPECT_EQ(g_SelectedHomeTeam, c.wantHome);
        EXPECT_EQ(g_SelectedAwayTeam, c.wantAway);
        EXPECT_EQ(g_SelectedArena, c.wantArena);
    }
}

// While the ladder is locked its teams 2 and 8 are never chosen; a team
// without a card is stepped past; numbers outside the catalog move into it.
TEST_F(SetupTest, ExhibitionSkipsLockedTeamsTeamsWithoutCardsAndTeamsOutsideTheCatalog) {
    MakeScene(10);
    WriteCards(10, 5);
    g_SelectedHomeTeam = 0;
    g_SelectedAwayTeam = 9;
    g_SelectedArena = 0;
    auto* s = MakeCurrent(new HeadToHeadSetupUIScreen);
    std::vector<int> homes, visitors, arenas;
    for (int i = 0; i < 9; ++i) {
        Click(s, 8);
        Click(s, 17);
        homes.push_back(g_SelectedHomeTeam);
        Click(s, 9);
        Click(s, 17);
        arenas.push_back(g_SelectedArena);
    }
    EXPECT_EQ(homes, (std::vector<int>{1, 3, 4, 6, 7, 0, 1, 3, 4}));  // 9 is the visitor
    EXPECT_EQ(arenas, (std::vector<int>{1, 3, 4, 6, 7, 9, 0, 1, 3}));
    for (int i = 0; i < 4; ++i) {
        Click(s, 10);
        Click(s, 16);
        visitors.push_back(g_SelectedAwayTeam);
    }
    EXPECT_EQ(visitors, (std::vector<int>{7, 6, 3, 1}));  // home is 4

    // The selections from before the catalog shrank (the defaults 5, 10, 1).
    MakeScene(2);
    WriteCards(2);
    g_SelectedHomeTeam = 5;
    g_SelectedAwayTeam = 10;
    g_SelectedArena = 1;
    MakeCurrent(new HeadToHeadSetupUIScreen);
    EXPECT_EQ(g_SelectedHomeTeam, 0);
    EXPECT_EQ(g_SelectedAwayTeam, 1);
    EXPECT_EQ(g_SelectedArena, 1);
}

// Each page shows its team's pictures; the arena page shows none of them and
// the profile buttons switch the profile picture.
TEST_F(SetupTest, ExhibitionPagesShowTheirTeams) {
    MakeScene(2);
    WriteCards(2);
    WriteArt("chi_cb", 4, 4, 0x000101);
    WriteArt("chi_cc", 4, 4, 0x000102);
    WriteArt("hou_ab", 4, 4, 0x000201);
    WriteArt("DrmpHou", 4, 4, 0x000301);
    WriteArt("Chipl01", 30, 40, 0x000401);
    g_SelectedHomeTeam = 0;
    g_SelectedAwayTeam = 1;
    g_SelectedArena = 1;
    auto* s = MakeCurrent(new HeadToHeadSetupUIScreen);
    int32_t w = 0, h = 0;
    s->GetWidget(23)->GetSize(&w, &h);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(s->GetWidget(23)->FramesAdded(), 20);
    EXPECT_EQ(FrameColour(s->GetWidget(23), 1), 0x000401u);  // each slide twice
    EXPECT_EQ(FrameColour(s->GetWidget(25)), 0x000101u);
    Click(s, 27);
    EXPECT_EQ(FrameColour(s->GetWidget(25)), 0x000102u);
    Click(s, 10);
    EXPECT_EQ(FrameColour(s->GetWidget(25)), 0x000201u);
    Click(s, 9);
    EXPECT_EQ(FrameColour(s->GetWidget(22)), 0x000301u);
    for (int i = 23; i <= 29; ++i) EXPECT_TRUE(s->GetWidget(i)->IsHidden()) << i;
    Click(s, 15);  // Cancel keeps what was chosen
    EXPECT_EQ(g_AppContext.appState, kAppStateMainMenu);
}

TEST_F(SetupTest, TournamentArrowsAlwaysMoveAndOkayStartsTheLadder) {
    std::vector<std::vector<int>> ladders(6);
    ladders[4] = {3, 0, 1};
    MakeScene(6, ladders);
    WriteCards(6, 1);
    g_SelectedHomeTeam = 0;
    auto* s = MakeCurrent(new TournamentSetupUIScreen);
    EXPECT_TRUE(s->GetWidget(8)->IsHidden());
    EXPECT_TRUE(s->GetWidget(1)->IsHidden());
    std::vector<int> homes;
    for (int i = 0; i < 4; ++i) {
        Click(s, 17);
        homes.push_back(g_SelectedHomeTeam);
    }
    EXPECT_EQ(homes, (std::vector<int>{3, 4, 5, 0}));  // 1 has no card, 2 is locked
    Click(s, 16);
    EXPECT_EQ(g_SelectedHomeTeam, 5);
    Click(s, 16);
    EXPECT_EQ(g_SelectedHomeTeam, 4);

    SetLadderPosition(7);
    Click(s, 15);  // Cancel leaves the ladder alone
    EXPECT_EQ(GetLadderPosition(), 7);
    Click(s, 14);
    EXPECT_EQ(GetLadderPosition(), 0);
    EXPECT_EQ(g_SelectedAwayTeam, 3);
    EXPECT_EQ(g_SelectedArena, 3);
    EXPECT_EQ(g_AppContext.appState, kAppStateMainMenu);
}

}  // namespace
