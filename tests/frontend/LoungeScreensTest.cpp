// The lobby, the lounge, the tournament intro and the drome exterior: what
// each control does and where it leads.
#include <algorithm>
#include <map>

#include "frontend/DromeExteriorScreen.h"
#include "frontend/GameIntroScreen.h"
#include "frontend/LobbyScreen.h"
#include "frontend/MainMenuScreen.h"
#include "tests/frontend/ScreensFixture.h"

namespace fetest {
namespace {

using LobbyTest = ScreensTest;

TEST_F(LobbyTest, EachDoorLeadsToItsStateAndTheSideDoorsReturnToTheLobby) {
    struct Case {
        int widget;
        int state;
        // The state the opened screen should go back to. The play door and its sign leave it at
        // the 0 set before the click.
        int setupReturn;
    } const cases[] = {
        {LobbyScreen::kDataDoor, kAppStateMatchInfo, kAppStateLobby},
        {LobbyScreen::kPlayDoor, kAppStateMainMenu, 0},
        {LobbyScreen::kOptionsDoor, kAppStateGameConfig, kAppStateLobby},
        {LobbyScreen::kPlaySign, kAppStateMainMenu, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widget);
        // Both globals are reset in each pass, so that a value left by the previous door cannot
        // satisfy the checks.
        g_AppContext.appState = kAppStateLobby;
        g_SetupReturnState = 0;
        auto* lobby = Show(new LobbyScreen);
        ClickWidget(lobby, c.widget);
        EXPECT_EQ(State(), c.state);
        EXPECT_EQ(g_SetupReturnState, c.setupReturn);
    }
}

TEST_F(LobbyTest, PlayDoorAndSignLightTogetherAndFadeTogether) {
    auto* lobby = Show(new LobbyScreen);
    Widget* door = lobby->GetWidget(LobbyScreen::kPlayDoor);
    Widget* sign = lobby->GetWidget(LobbyScreen::kPlaySign);
    // The play door is lit as soon as the lobby is shown, without any pointer movement.
    EXPECT_TRUE(door->IsHovered() && sign->IsHovered());
    lobby->RouteMouse(512, 5, 5);  // the background
    EXPECT_FALSE(door->IsHovered() || sign->IsHovered());
    // Positions are taken relative to the widget's corner, so the test does not depend on where
    // the art places the door.
    lobby->RouteMouse(512, door->GetX() + 30, door->GetY() + 60);
    EXPECT_TRUE(door->IsHovered() && sign->IsHovered());
    lobby->RouteMouse(512, 5, 5);
    lobby->RouteMouse(512, sign->GetX() + 5, sign->GetY() + 5);
    EXPECT_TRUE(door->IsHovered() && sign->IsHovered());
    // The door opens toward its last frame while lit.
    Ticks(lobby, 6);
    EXPECT_EQ(door->GetFrame(), 5);
    // Lighting and opening the door is only a display effect; the lobby is left by a click or by
    // Enter.
    EXPECT_EQ(g_AppContext.appState, kAppStateLobby);
}

// The lobby lists its doors right to left; the arrows go by where they stand.
TEST_F(LobbyTest, RightAndLeftMoveTheLightTheWayTheyPoint) {
    auto* lobby = Show(new LobbyScreen);
    const int play = LobbyScreen::kPlayDoor, data = LobbyScreen::kDataDoor,
              options = LobbyScreen::kOptionsDoor;
    // The expected steps rely on this order on screen: options, play, data from left to right.
    ASSERT_LT(lobby->GetWidget(options)->GetX(), lobby->GetWidget(play)->GetX());
    ASSERT_LT(lobby->GetWidget(play)->GetX(), lobby->GetWidget(data)->GetX());
    struct Step {
        int key;
        // The light starts on the play door and wraps at both ends: right from data goes to
        // options, and left from options goes to data.
        int lit;
    } const steps[] = {{39, data}, {37, play},    {37, options}, {39, play},
                       {39, data}, {39, options}, {37, data}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.lit);
        Key(lobby, step.key);
        int lit = -1;
        // The focused widget must be the lit door, because Enter acts on the focus.
        ASSERT_TRUE(lobby->FindFocusedWidget(&lit));
        EXPECT_EQ(lit, step.lit);
        for (int door : {data, play, options})
            EXPECT_EQ(lobby->GetWidget(door)->IsHovered() != 0, door == step.lit) << door;
        // The sign lights with its door and only with it.
        EXPECT_EQ(lobby->GetWidget(LobbyScreen::kPlaySign)->IsHovered() != 0, step.lit == play);
    }
}

TEST_F(LobbyTest, EnterOpensThePlayDoorAndEscapeThenReturnComesBack) {
    auto* lobby = Show(new LobbyScreen);
    // Enter works without an arrow key first, because the play door already has the focus.
    Key(lobby, 13);
    EXPECT_EQ(State(), kAppStateMainMenu);
    g_AppContext.appState = kAppStateLobby;
    Key(lobby, 27);
    EXPECT_EQ(State(), kAppStatePauseMinimal);
    // Escape records the state it came from, which lets the pause menu lead back to the lobby.
    EXPECT_EQ(g_PauseReturnStates[0], kAppStateLobby);
}

class LoungeTest : public ScreensTest {
protected:
    MainMenuScreen* ShowLounge(int level) {
        // The level is set before the screen is made, since the menu is filled for that level at
        // creation.
        g_LoungeMenuLevel = level;
        g_AppContext.appState = kAppStateMainMenu;
        auto* lounge = Show(new MainMenuScreen);
        // The buttons stay hidden and cannot be hit until the sign has run through its frames.
        // Without these ticks a later click on a menu button would do nothing.
        Ticks(lounge, MainMenuScreen::kSignEnd + 1);
        return lounge;
    }
};

TEST_F(LoungeTest, TheMenuAppearsOnlyWhenTheSignHasRolledOut) {
    g_AppContext.appState = kAppStateMainMenu;
    auto* lounge = Show(new MainMenuScreen);
    for (int i = MainMenuScreen::kFirst; i <= MainMenuScreen::kBack; ++i)
        EXPECT_TRUE(lounge->GetWidget(i)->IsHidden()) << i;
    // "tolobb" cannot be hit while hidden.
    Click(lounge, 100, 320);
    EXPECT_EQ(State(), kAppStateMainMenu);
    Ticks(lounge, MainMenuScreen::kSignEnd + 1);
    for (int i = MainMenuScreen::kFirst; i <= MainMenuScreen::kBack; ++i)
        EXPECT_FALSE(lounge->GetWidget(i)->IsHidden()) << i;
    // The same point that was dead before the roll-out now hits the way back to the lobby.
    Click(lounge, 100, 320);
    EXPECT_EQ(State(), kAppStateLobby);
}

TEST_F(LoungeTest, EachMenuButtonAtEachLevel) {
    struct Case {
        int level, widget;
        // Level 0 leads to the next level, the network notice, loading, or the lobby. Level 1
        // leads to a single game (type 4) or a tournament (type 5 with the mode set), its third
        // button does nothing, and its back button returns to level 0.
        int state, levelAfter, gameType, tournament, setupReturn;
        size_t infoBoxes;
    } const cases[] = {
        {0, MainMenuScreen::kFirst, kAppStateMainMenu, 1, 0, 0, 0, 0},
        {0, MainMenuScreen::kSecond, kAppStateMainMenu, 0, 0, 0, 0, 1},
        {0, MainMenuScreen::kThird, kAppStateSaveLoad, 0, 0, 0, 0, 0},
        {0, MainMenuScreen::kBack, kAppStateLobby, 0, 0, 0, 0, 0},
        {1, MainMenuScreen::kFirst, kAppStateHeadToHeadSetup, 1, 4, 0, kAppStateMainMenu, 0},
        {1, MainMenuScreen::kSecond, kAppStateTournamentSetup, 1, 5, 1, kAppStateMainMenu, 0},
        {1, MainMenuScreen::kThird, kAppStateMainMenu, 1, 0, 0, 0, 0},
        {1, MainMenuScreen::kBack, kAppStateMainMenu, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " widget " << c.widget);
        // The globals are reset before ShowLounge, which then sets the level and the state. In the
        // other order the reset could undo them.
        ResetGlobals();
        InfoBoxes().clear();
        auto* lounge = ShowLounge(c.level);
        ClickWidget(lounge, c.widget);
        EXPECT_EQ(State(), c.state);
        EXPECT_EQ(g_LoungeMenuLevel, c.levelAfter);
        EXPECT_EQ(g_GameType, c.gameType);
        EXPECT_EQ(g_TournamentMode, c.tournament);
        EXPECT_EQ(g_SetupReturnState, c.setupReturn);
        EXPECT_EQ(InfoBoxes().size(), c.infoBoxes);
    }
    EXPECT_EQ(InfoBoxes().size(), 0u);
}

TEST_F(LoungeTest, NetworkPlayShowsANoticeWithTheWindowTitle) {
    g_AppContext.windowTitle = "Torvane";
    auto* lounge = ShowLounge(0);
    ClickWidget(lounge, MainMenuScreen::kSecond);
    ASSERT_EQ(InfoBoxes().size(), 1u);
    EXPECT_EQ(InfoBoxes()[0], "Torvane: Network play is not available in this build yet.");
    // The notice leaves the player where they were.
    EXPECT_EQ(State(), kAppStateMainMenu);
}

TEST_F(LoungeTest, ChangingLevelRollsTheSignAndRefillsTheMenu) {
    auto* lounge = ShowLounge(0);
    ClickWidget(lounge, MainMenuScreen::kFirst);
    Widget* sign = lounge->GetWidget(MainMenuScreen::kSign);
    // Going to the second level starts the sign at frame 0 and counts up. The menu stays hidden
    // until the sign has finished.
    EXPECT_EQ(sign->GetFrame(), 0);
    EXPECT_TRUE(lounge->GetWidget(MainMenuScreen::kFirst)->IsHidden());
    // The third button has no art at the single-player level.
    EXPECT_EQ(lounge->GetWidget(MainMenuScreen::kThird)->FrameAt(0).bitmap, nullptr);
    EXPECT_NE(lounge->GetWidget(MainMenuScreen::kFirst)->FrameAt(0).bitmap, nullptr);
    Ticks(lounge, MainMenuScreen::kSignEnd + 1);
    EXPECT_FALSE(lounge->GetWidget(MainMenuScreen::kFirst)->IsHidden());
    ClickWidget(lounge, MainMenuScreen::kBack);
    EXPECT_EQ(g_LoungeMenuLevel, 0);
    // Going back runs the same animation in reverse, from the last frame down to 0, and the menu
    // again waits for its end.
    EXPECT_EQ(sign->GetFrame(), MainMenuScreen::kSignEnd);
    Ticks(lounge, MainMenuScreen::kSignEnd + 1);
    EXPECT_EQ(sign->GetFrame(), 0);
    EXPECT_FALSE(lounge->GetWidget(MainMenuScreen::kThird)->IsHidden());
    EXPECT_NE(lounge->GetWidget(MainMenuScreen::kThird)->FrameAt(0).bitmap, nullptr);
}

TEST_F(LoungeTest, ArenaDoorStartsTheChosenGame) {
    struct Case {
        // Type 4 switches the tournament mode off, type 5 switches it on, and type 0 keeps
        // whatever was set. A tournament at ladder position 0 goes through the intro first; from a
        // later position, such as 3, the door leads straight to the drome exterior.
        int gameType, tournamentBefore, ladderPosition;
        int state, tournamentAfter;
    } const cases[] = {
        {0, 0, 0, kAppStateDromeExterior, 0}, {4, 1, 0, kAppStateDromeExterior, 0},
        {5, 0, 0, kAppStateGameIntro, 1},     {5, 0, 3, kAppStateDromeExterior, 1},
        {0, 1, 0, kAppStateGameIntro, 1},
    };
    MakeMatch();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.gameType << " " << c.tournamentBefore << " " << c.ladderPosition);
        auto* lounge = ShowLounge(0);
        // These values are set after the screen was made, so the door has to read them at the
        // moment of the click.
        g_GameType = c.gameType;
        g_TournamentMode = c.tournamentBefore;
        SetLadderPosition(c.ladderPosition);
        ClickWidget(lounge, MainMenuScreen::kArenaDoor);
        EXPECT_EQ(State(), c.state);
        EXPECT_EQ(g_TournamentMode, c.tournamentAfter);
        // The bitmap cache must be off after the door is used, whichever screen comes next.
        EXPECT_TRUE(IsBitmapCacheOff());
    }
}

using IntroTest = ScreensTest;

TEST_F(IntroTest, EnterOrAClickOnThePictureGoesToTheDrome) {
    // Pass 0 presses Enter and pass 1 clicks the picture.
    for (int how = 0; how < 2; ++how) {
        g_AppContext.appState = kAppStateGameIntro;
        auto* intro = Show(new GameIntroScreen);
        if (how == 0)
            Key(intro, 13);
        else
            Click(intro, 300, 200);
        EXPECT_EQ(State(), kAppStateDromeExterior) << how;
    }
    g_AppContext.appState = kAppStateGameIntro;
    auto* intro = Show(new GameIntroScreen);
    Key(intro, 27);
    EXPECT_EQ(State(), kAppStatePauseMinimal);
}

using DromeTest = ScreensTest;

TEST_F(DromeTest, KioskOpensMatchInfoTheDromeStartsTheMatchAndEscapeOpensTheModesMenu) {
    struct Case {
        // Escape opens the full pause menu only in a tournament; a single match gets the one
        // without saving.
        int tournament;
        int pauseMenu;
    } const cases[] = {{0, kAppStatePauseNoSave}, {1, kAppStatePauseFull}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tournament);
        g_TournamentMode = c.tournament;
        g_AppContext.appState = kAppStateDromeExterior;
        auto* drome = Show(new DromeExteriorScreen);
        // A tournament adds one more widget, so the last index is one higher.
        EXPECT_EQ(drome->LastIndex(), c.tournament ? 3 : 2);
        ClickWidget(drome, DromeExteriorScreen::kKiosk);
        EXPECT_EQ(State(), kAppStateMatchInfo);
        // The same screen object serves all four actions, so only the state has to be put back
        // between them.
        g_AppContext.appState = kAppStateDromeExterior;
        Click(drome, 600, 100);
        EXPECT_EQ(State(), kAppStateStartMatch);
        g_AppContext.appState = kAppStateDromeExterior;
        Key(drome, 13);
        EXPECT_EQ(State(), kAppStateStartMatch);
        g_AppContext.appState = kAppStateDromeExterior;
        Key(drome, 27);
        EXPECT_EQ(State(), c.pauseMenu);
    }
}

TEST_F(DromeTest, PicturesComeFromCheckedIndexes) {
    // The arguments are the home team, the away team and the arena. If the arena belongs to the
    // away team, that team hosts and the other becomes the visitor; with an arena of -1 the away
    // team stays the visitor.
    EXPECT_EQ(DromeExteriorScreen::HostTeam(2, 5, 5), 5);
    EXPECT_EQ(DromeExteriorScreen::VisitorTeam(2, 5, 5), 2);
    EXPECT_EQ(DromeExteriorScreen::HostTeam(2, 5, 2), 2);
    EXPECT_EQ(DromeExteriorScreen::VisitorTeam(2, 5, -1), 5);
    EXPECT_STREQ(DromeExteriorScreen::VersusPicture(0), "vschi");
    EXPECT_STREQ(DromeExteriorScreen::VersusPicture(13), "vswar");
    // Valid team indexes run from 0 to 13, and anything outside them gives a null pointer.
    EXPECT_EQ(DromeExteriorScreen::VersusPicture(14), nullptr);
    EXPECT_EQ(DromeExteriorScreen::VersusPicture(-1), nullptr);
    EXPECT_STREQ(DromeExteriorScreen::LadderPicture(0), "match01");
    EXPECT_STREQ(DromeExteriorScreen::LadderPicture(11), "matchFN");
    EXPECT_STREQ(DromeExteriorScreen::LadderPicture(12), "matchSP");
    // Ladder positions run from 0 to 12. Unlike the versus pictures, a position outside them falls
    // back to the first picture instead of a null pointer.
    EXPECT_STREQ(DromeExteriorScreen::LadderPicture(13), "match01");
    EXPECT_STREQ(DromeExteriorScreen::LadderPicture(-1), "match01");

    // Without a catalog, and with an arena of -1 after a tournament's last
    // opponent and teams beyond the table, the default pictures show.
    g_SelectedArena = -1;
    g_SelectedHomeTeam = 40;
    g_SelectedAwayTeam = 99;
    auto* drome = Show(new DromeExteriorScreen);
    EXPECT_NE(drome->GetBackground(), nullptr);  // "Dromext"
    // Teams 40 and 99 have no versus picture, so both frames stay without a bitmap, while the
    // background is still loaded.
    EXPECT_EQ(drome->GetWidget(DromeExteriorScreen::kHostPicture)->FrameAt(0).bitmap, nullptr);
    EXPECT_EQ(drome->GetWidget(DromeExteriorScreen::kVisitorPicture)->FrameAt(0).bitmap, nullptr);
}

// The share of a picture's area whose colour is not its commonest: near 0 for
// a plain patch of background.
double Drawn(const DIBitmap* bitmap, int x, int y, int w, int h) {
    if (!bitmap || w <= 0 || h <= 0) return 0.0;
    std::map<uint32_t, int> counts;
    // The area is clipped at the right and bottom edges of the bitmap only, so x and y must not be
    // negative.
    for (int yy = y; yy < y + h && yy < bitmap->height; ++yy)
        for (int xx = x; xx < x + w && xx < bitmap->width; ++xx)
            ++counts[bitmap->pixels[size_t(yy) * size_t(bitmap->width) + size_t(xx)]];
    // If 80 of 100 pixels share the commonest colour, the result is 1 - 0.8 = 0.2.
    int total = 0, most = 0;
    for (const auto& [colour, n] : counts) total += n, most = std::max(most, n);
    // An area that lies wholly beyond the bitmap counts no pixels, and the check avoids a division
    // by zero.
    return total ? 1.0 - double(most) / total : 0.0;
}

// A new player finds every control without the pointer over it: the resting
// frame of each door, sign and button shows it, and the drome exterior shows
// the way into the drome beside its pictures.
TEST_F(LobbyTest, EveryControlShowsAtRestAndTheDromeShowsItsWayIn) {
    auto idleDrawn = [](Screen* s, int index) {
        const Widget* w = s->GetWidget(index);
        // A missing widget, or one without frames, counts as 0 and fails the limit of 0.1 with a
        // readable message instead of a crash.
        if (!w || w->FramesAdded() == 0) return 0.0;
        // Only the frame's own rectangle is measured, because the frame shows just that part of
        // its bitmap.
        const WidgetFrame& f = w->FrameAt(0);
        return Drawn(f.bitmap, f.sourceX, f.sourceY, f.width, f.height);
    };
    auto* lobby = Show(new LobbyScreen);
    for (int index :
         {LobbyScreen::kDataDoor, LobbyScreen::kPlayDoor, LobbyScreen::kOptionsDoor, LobbyScreen::kPlaySign})
        EXPECT_GE(idleDrawn(lobby, index), 0.1) << "lobby widget " << index;
    // No ticks are needed here: the frames are read directly, so it does not matter that the menu
    // buttons are still hidden.
    auto* lounge = Show(new MainMenuScreen);
    for (int index : {MainMenuScreen::kArenaDoor, MainMenuScreen::kFirst, MainMenuScreen::kSecond,
                      MainMenuScreen::kThird, MainMenuScreen::kBack})
        EXPECT_GE(idleDrawn(lounge, index), 0.1) << "lounge widget " << index;
    auto* drome = Show(new DromeExteriorScreen);
    EXPECT_GE(idleDrawn(drome, DromeExteriorScreen::kKiosk), 0.1);
    // Right of the pictures' column, where a click starts the match.
    EXPECT_GE(Drawn(drome->GetBackground(), 200, 100, 440, 380), 0.1);
}

}  // namespace
}  // namespace fetest
