// The three pause menus: which buttons each has, what each does, and how
// Return and Escape find the state that was left.
#include "frontend/PauseActions.h"
#include "frontend/PauseMenuFullScreen.h"
#include "frontend/PauseMenuMinimalScreen.h"
#include "frontend/PauseMenuNoSaveScreen.h"
#include "scene/Match.h"
#include "tests/frontend/ScreensFixture.h"

namespace fetest {
namespace {

// Opens the pause menus the way the game does, so that the choice of menu is tested together with
// its buttons.
class PauseMenusTest : public ScreensTest {
protected:
    // Opens the menu as Escape does from the state given, and shows it.
    Screen* OpenFrom(int state) {
        g_AppContext.appState = state;
        // This call picks the menu from the state set above and from g_TournamentMode, so a test
        // has to set the mode before calling OpenFrom.
        EscapeToPauseMenu();
        switch (State()) {
            case kAppStatePauseFull:
                return Show(new PauseMenuFullScreen);
            case kAppStatePauseMinimal:
                return Show(new PauseMenuMinimalScreen);
            // Any other state lands here too, so a caller that cares which menu was opened has to
            // check State() itself.
            default:
                return Show(new PauseMenuNoSaveScreen);
        }
    }
};

TEST_F(PauseMenusTest, EachButtonOfEachMenu) {
    // No real state but a mark in the table; the check at the end of the loop puts the row's own
    // starting state in its place.
    constexpr int kReturn = -1;  // the state the menu was opened from
    struct Case {
        int from, tournament;
        int menu, button;
        int state;
    } const cases[] = {
        // The full menu, before a tournament match.
        {kAppStateDromeExterior, 1, kAppStatePauseFull, 0, kAppStateSaveLoad},
        {kAppStateDromeExterior, 1, kAppStatePauseFull, 1, kAppStateGameConfig},
        {kAppStateDromeExterior, 1, kAppStatePauseFull, 2, kAppStateMainMenu},
        {kAppStateDromeExterior, 1, kAppStatePauseFull, 3, kReturn},
        {kAppStateDromeExterior, 1, kAppStatePauseFull, 4, kAppStateQuitConfirm},
        // The minimal menu anywhere else.
        {kAppStateLobby, 0, kAppStatePauseMinimal, 0, kReturn},
        {kAppStateMainMenu, 0, kAppStatePauseMinimal, 1, kAppStateQuitConfirm},
        // The no-save menu before an exhibition match and between periods.
        {kAppStateDromeExterior, 0, kAppStatePauseNoSave, 0, kAppStateGameConfig},
        {kAppStateJumbotron, 0, kAppStatePauseNoSave, 1, kAppStateMainMenu},
        {kAppStateJumbotron, 1, kAppStatePauseNoSave, 2, kReturn},
        {kAppStateDromeExterior, 0, kAppStatePauseNoSave, 3, kAppStateQuitConfirm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " button " << c.button);
        // Clears what the button of the row before left behind, and so has to come before the mode
        // is set.
        ResetGlobals();
        g_TournamentMode = c.tournament;
        Screen* menu = OpenFrom(c.from);
        // Button numbers mean different things in each menu: 0 saves in the full one, returns in
        // the minimal one and opens the options in the no-save one. With the wrong menu open, the
        // click would prove nothing.
        ASSERT_EQ(State(), c.menu);
        ClickWidget(menu, c.button);
        EXPECT_EQ(State(), c.state == kReturn ? c.from : c.state);
    }
}

TEST_F(PauseMenusTest, MenusHaveTheirButtonsInAColumn) {
    const struct {
        int from, tournament;
        int count;
    } menus[] = {{kAppStateDromeExterior, 1, 5}, {kAppStateLobby, 0, 2}, {kAppStateDromeExterior, 0, 4}};
    for (const auto& m : menus) {
        g_TournamentMode = m.tournament;
        Screen* menu = OpenFrom(m.from);
        // Widgets count from zero, so five buttons end at index 4. This also shows that the menu
        // holds nothing besides its buttons.
        EXPECT_EQ(menu->LastIndex(), m.count - 1);
        for (int i = 0; i < m.count; ++i) {
            EXPECT_EQ(menu->GetWidget(i)->GetX(), 163);
            EXPECT_EQ(menu->GetWidget(i)->FramesAdded(), 3);
        }
    }
}

TEST_F(PauseMenusTest, EscapeInAMenuGoesBackAndOnlyClicksPress) {
    Screen* menu = OpenFrom(kAppStateLobby);
    Key(menu, 13);  // nothing has the focus
    // Neither the key before nor this command may press a button, so the state is still the
    // menu's.
    menu->OnCommand(514, 100);
    EXPECT_EQ(State(), kAppStatePauseMinimal);
    Key(menu, 27);
    EXPECT_EQ(State(), kAppStateLobby);
}

TEST_F(PauseMenusTest, SaveKeepsTheMenuForTheReturnAndExitAbandonsTheMatch) {
    g_TournamentMode = 1;
    OpenFrom(kAppStateDromeExterior);
    SaveFromPause();
    // The save screen is to return to the pause menu and not to the match behind it.
    EXPECT_EQ(g_SetupReturnState, kAppStatePauseFull);

    Match* match = MakeMatch();
    // This and the globals below get values other than the ones expected after the exit, so that
    // each reset can be seen.
    match->SetPeriod(3);
    g_LoungeMenuLevel = 1;
    g_GameType = 5;
    Screen* menu = OpenFrom(kAppStateJumbotron);
    // From the jumbotron the no-save menu opens even in a tournament, and its button 1 leads to
    // the main menu.
    ClickWidget(menu, 1);
    EXPECT_EQ(State(), kAppStateMainMenu);
    EXPECT_EQ(match->GetPeriod(), 1);
    EXPECT_EQ(g_LoungeMenuLevel, 0);
    EXPECT_EQ(g_GameType, 0);
    EXPECT_EQ(g_TournamentMode, 0);
}

}  // namespace
}  // namespace fetest
