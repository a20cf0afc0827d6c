/*
 * Drives the match info screen and the awards screen through real clicks and checks the
 * application state each click leads to. Both screens share preloaded art: while the player moves
 * between them or on to the next match it stays cached, and on a way out that leaves this group
 * g_MatchInfoArtNeedsPreload is raised again. The globals, award flags and art files have to be in
 * place before a screen is constructed, so each test sets them first and builds a new screen for
 * each set-up.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "frontend/AwardsUIScreen.h"
#include "frontend/MatchInfoUIScreen.h"
#include "tests/frontend/ScreenSceneFixture.h"

namespace {

using namespace fetest;

class MatchInfoTest : public ScreenSceneTest {};

// Which third button the menu has, by mode, period and where it came from.
TEST_F(MatchInfoTest, SaveLoadButtonOnlyBetweenTournamentMatches) {
    struct Case {
        int tournament, previous;
        bool saveLoad;
    };
    // The match is in its first period, as before a match.
    const Case cases[] = {
        {0, kAppStateDromeExterior, false},
        {1, kAppStateJumbotron, true},
        {1, kAppStateDromeExterior, true},
    };
    MakeScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tournament << " " << c.previous);
        g_TournamentMode = c.tournament;
        g_PreviousAppState = c.previous;
        auto* s = MakeCurrent(new MatchInfoUIScreen);
        s->returnState = kAppStateJumbotron;
        EXPECT_EQ(s->ShowsSaveLoad(), c.saveLoad);
        // IsHidden() is compared with zero first, so that a flag of any non-zero value equals the
        // bool on the other side.
        EXPECT_EQ(s->GetWidget(7)->IsHidden() != 0, !c.saveLoad);
        for (int hidden : {1, 2, 3, 8, 12, 14, 21, 22})
            EXPECT_TRUE(s->GetWidget(hidden)->IsHidden()) << hidden;
        // The click of the pass before has moved the state on. The last two cases both expect
        // kAppStateSaveLoad, so without this a click that did nothing would pass in the third.
        g_AppContext.appState = kAppStateMatchInfo;
        Click(s, 6);
        EXPECT_EQ(g_AppContext.appState, c.saveLoad ? kAppStateSaveLoad : kAppStateJumbotron);
        EXPECT_TRUE(g_MatchInfoArtNeedsPreload);  // leaving the family gives the art back
    }
}

TEST_F(MatchInfoTest, InfoAndAwardsStayInTheFamilyWithTheArtCached) {
    MakeScene();
    WriteArt("info", 8, 8, 0x112233);
    for (int mode : {0, 1}) {
        g_TournamentMode = mode;
        auto* s = MakeCurrent(new MatchInfoUIScreen);
        EXPECT_FALSE(g_MatchInfoArtNeedsPreload);
        EXPECT_TRUE(s->GetWidget(4)->FrameAt(0).shared);  // from the cache
        // Cleared on each pass, or the value left by the league pass would satisfy the check in
        // the championship pass.
        g_SetupReturnState = 0;
        Click(s, 4);
        EXPECT_EQ(g_AppContext.appState, mode ? kAppStateChampionshipSetup : kAppStateLeagueSetup);
        EXPECT_EQ(g_SetupReturnState, kAppStateMatchInfo);
        Click(s, 5);
        EXPECT_EQ(g_AppContext.appState, kAppStateAwards);
        EXPECT_FALSE(g_MatchInfoArtNeedsPreload);
    }
}

class AwardsTest : public ScreenSceneTest {
protected:
    void WriteAwardArt() {
        for (const char* name : {"anvil", "crush", "rtw"}) WriteArt(name, 30, 20, 0x202020);
        for (const char* name : {"awtcrus", "awtrtw"}) WriteArt(name, 40, 10, 0x404040);
        // The colour carries the frame number, so a test can tell which file a frame came from: f
        // = 5 writes crush05 in 0x050000, f = 30 writes crush30 in 0x1E0000.
        for (int f = 0; f <= 30; ++f)
            WriteArt("crush" + std::string(f < 10 ? "0" : "") + std::to_string(f), 4, 4, 0x010000 * f);
    }
    // Ticks the screen's widgets one step.
    void Step(Screen* s) {
        Clock().milliseconds += 50;
        // Carries into the seconds so that the milliseconds stay below 1000: 980 + 50 becomes 30
        // and one second more.
        if (Clock().milliseconds >= 1000) {
            Clock().milliseconds -= 1000;
            ++Clock().seconds;
        }
        s->Tick();
    }
};

// Only earned awards show; a chosen one loops its animation with its sound on
// every pass; the title goes back to the overview; done follows the tournament.
TEST_F(AwardsTest, OverviewAwardAnimationAndDone) {
    MakeScene();
    WriteAwardArt();
    TheMatch()->SetAwardFlag(1, 1);
    TheMatch()->SetAwardFlag(2, 1);
    auto* s = MakeCurrent(new AwardsUIScreen);
    s->returnState = kAppStateJumbotron;
    EXPECT_EQ(s->LastIndex(), 36);
    EXPECT_TRUE(s->GetWidget(5)->IsHeld());
    // Each award has two widgets, at 23 + n and 29 + n. Award 2 therefore has 25 and 31, and 31 is
    // the one clicked below.
    for (int n = 0; n < 6; ++n) {
        const bool earned = n == 1 || n == 2;
        EXPECT_EQ(!s->GetWidget(23 + n)->IsHidden(), earned) << n;
        EXPECT_EQ(!s->GetWidget(29 + n)->IsHidden(), earned) << n;
    }
    EXPECT_TRUE(s->GetWidget(35)->IsHidden());
    EXPECT_TRUE(s->GetWidget(36)->IsHidden());

    Click(s, 31);  // crush
    EXPECT_EQ(s->SelectedAward(), 2);
    Widget* animation = s->GetWidget(36);
    EXPECT_FALSE(animation->IsHidden());
    EXPECT_EQ(animation->FramesAdded(), 31);
    EXPECT_EQ(FrameColour(animation, 30), 0x010000u * 30);
    EXPECT_FALSE(s->GetWidget(35)->IsHidden());
    EXPECT_EQ(FrameColour(s->GetWidget(35)), 0x404040u);
    for (int n = 0; n < 6; ++n) EXPECT_TRUE(s->GetWidget(29 + n)->IsHidden());
    Sounds().clear();
    // These are 64 steps of 50 ms: two rounds of 31 frames and two steps over, too few for a third
    // round to reach frame 8 at a frame a step.
    for (int step = 0; step < 2 * 31 + 2; ++step) Step(s);
    EXPECT_EQ(std::count(Sounds().begin(), Sounds().end(), 0), 2);  // frame 8, twice round

    Click(s, 35);
    EXPECT_TRUE(s->OverviewShown());
    EXPECT_TRUE(s->GetWidget(36)->IsHidden());
    EXPECT_FALSE(s->GetWidget(30)->IsHidden());
    EXPECT_FALSE(s->GetWidget(22)->IsHidden());

    // The flag is good for one click: the first uses it up and goes on to the match, so the second
    // click on the same button falls back to returnState.
    g_ContinueToNextMatch = true;
    Click(s, 7);
    EXPECT_EQ(g_AppContext.appState, kAppStateDromeExterior);
    EXPECT_FALSE(g_ContinueToNextMatch);
    EXPECT_FALSE(g_MatchInfoArtNeedsPreload);  // on to the next match, still in the family
    Click(s, 7);
    EXPECT_EQ(g_AppContext.appState, kAppStateJumbotron);
    EXPECT_TRUE(g_MatchInfoArtNeedsPreload);
}

TEST_F(AwardsTest, NoAwardLeavesNothingToClick) {
    MakeScene();
    auto* s = MakeCurrent(new AwardsUIScreen);
    for (int i = 23; i <= 36; ++i) EXPECT_TRUE(s->GetWidget(i)->IsHidden()) << i;
    EXPECT_EQ(s->SelectedAward(), -1);
}

}  // namespace
