/*
 * Checks how the front end moves between application states. Escape is sent through a screen's key
 * routing, which must store the state it left and enter a pause menu, and a second Escape must
 * read that state back. The tournament redirect is called directly with a wanted and a previous
 * state, and its unlock is observed through the settings file. The inputs are globals, so the
 * tests set those they depend on before each call.
 */
#include "tests/frontend/FrontEndFixture.h"

namespace {

using namespace fetest;

class FrontEndFlowTest : public FrontEndTest {};

TEST_F(FrontEndFlowTest, EscapeOpensThePauseMenuOfTheStateAndComesBack) {
    struct Case {
        int state, tournament, menu;
    };
    // State 16 is the one whose menu depends on the mode here: 18 in a tournament, 20 outside it.
    // State 17 gives 20 either way.
    const Case cases[] = {{3, 0, 19},  {4, 1, 19},  {7, 0, 19},  {12, 0, 19}, {16, 1, 18},
                          {16, 0, 20}, {17, 0, 20}, {17, 1, 20}, {28, 0, 19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state * 10 + c.tournament);
        g_AppContext.appState = c.state;
        g_TournamentMode = c.tournament;
        g_PauseReturnStates[0] = g_PauseReturnStates[1] = g_PauseReturnStates[2] = g_PauseReturnStates[3] = 0;
        auto* s = MakeCurrent(new RecordingScreen);
        std::fill(std::begin(FrontEndFrameBuffer), std::end(FrontEndFrameBuffer), 5u);
        s->RouteKey(256, 27);
        EXPECT_EQ(Pixel(0, 0), 0u);  // the frame is cleared first
        EXPECT_EQ(g_AppContext.appState, c.menu);
        EXPECT_EQ(g_PauseReturnStates[0], c.state);
        // Slot 0 holds the state left, whichever menu opens, and each menu also has its own slot:
        // 18 uses 1, 19 uses 2 and 20 uses 3.
        EXPECT_EQ(g_PauseReturnStates[c.menu - 17], c.state);
        EXPECT_TRUE(s->commands.empty());
        // Escape in the pause menu goes back.
        s->RouteKey(256, 27);
        EXPECT_EQ(g_AppContext.appState, c.state);
    }
}

TEST_F(FrontEndFlowTest, TournamentEndsAreRedirected) {
    struct Case {
        int state, previous, tournament, arena;
        int expected;
        int unlocked;
    };
    // Difficulty is 0 without a scene.
    const Case cases[] = {
        {16, 9, 1, 2, 28, 0},  {16, 11, 1, 2, 28, 0}, {16, 9, 1, 8, 16, 0},  {16, 9, 1, -1, 26, 1},
        {16, 9, 0, -1, 16, 0}, {16, 7, 1, -1, 16, 0}, {14, 9, 1, -1, 14, 0}, {16, 9, 1, 5, 16, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " from " << c.previous << " arena " << c.arena);
        g_TournamentMode = c.tournament;
        g_SelectedArena = c.arena;
        // The file is removed before each case, so finding it afterwards can only be the work of
        // this call.
        std::filesystem::remove(tmp.Path() / "Data" / "quobe.ini");
        EXPECT_EQ(RedirectTournamentEntry(c.state, c.previous), c.expected);
        // The unlock is remembered in the settings file.
        EXPECT_EQ(std::filesystem::exists(tmp.Path() / "Data" / "quobe.ini"), c.unlocked == 1);
    }
    g_SelectedArena = 0;
}

TEST_F(FrontEndFlowTest, ResetMatchModeClearsTheLoungeChoices) {
    g_LoungeMenuLevel = 1;
    g_GameType = 5;
    g_TournamentMode = 1;
    g_SetupReturnState = 4;
    ResetMatchMode();
    EXPECT_EQ(g_LoungeMenuLevel, 0);
    EXPECT_EQ(g_GameType, 0);
    EXPECT_EQ(g_TournamentMode, 0);
    EXPECT_EQ(g_SetupReturnState, 4);
    EXPECT_EQ(OpenMatchInfo(), kAppStateLobby);
    EXPECT_EQ(g_AppContext.appState, 7);
}

}  // namespace
