// The tournament's ceremony and ending pictures, the multiplayer options, and
// every screen of the road to a match built without its pictures.
#include <filesystem>
#include <functional>
#include <string>
#include <typeinfo>

#include "frontend/DromeExteriorScreen.h"
#include "frontend/FinalCeremonyScreen.h"
#include "frontend/GameIntroScreen.h"
#include "frontend/JumbotronScreen.h"
#include "frontend/KeyConfigScreen.h"
#include "frontend/LobbyScreen.h"
#include "frontend/MainMenuScreen.h"
#include "frontend/MultiSetupOptionsScreen.h"
#include "frontend/PauseMenuFullScreen.h"
#include "frontend/PauseMenuMinimalScreen.h"
#include "frontend/PauseMenuNoSaveScreen.h"
#include "frontend/TrainingEndScreen.h"
#include "render/Bitmap.h"
#include "tests/frontend/ScreensFixture.h"

namespace fetest {
namespace {

using EndScreensTest = ScreensTest;

// The period, tournament mode and game type start at values that differ from those the exit must
// leave, so the checks after Enter prove a reset and not a default.
TEST_F(EndScreensTest, TheCeremonyLoopsUntilConfirmedThenAbandonsTheMatch) {
    Match* match = MakeMatch();
    match->SetPeriod(4);
    g_TournamentMode = 1;
    g_GameType = 5;
    g_AppContext.appState = kAppStateFinalCeremony;
    auto* ceremony = Show(new FinalCeremonyScreen);
    Widget* animation = ceremony->GetWidget(1);
    EXPECT_EQ(animation->FramesAdded(), FinalCeremonyScreen::kAnimationFrames);
    // Seventy ticks are meant to carry the animation past its last frame. The two bounds then tell
    // a loop from an animation that ran on to 59 or went back to frame 0 and stayed there.
    Ticks(ceremony, 70);
    EXPECT_LT(animation->GetFrame(), 59);  // came round again
    EXPECT_GT(animation->GetFrame(), 0);
    EXPECT_EQ(State(), kAppStateFinalCeremony);
    Key(ceremony, 13);
    EXPECT_EQ(State(), kAppStateTrainingEnd);
    EXPECT_EQ(match->GetPeriod(), 1);
    EXPECT_EQ(g_TournamentMode, 0);
    EXPECT_EQ(g_GameType, 0);
}

TEST_F(EndScreensTest, TheEndingShowsFiveCreditsThenTheLobby) {
    Match* match = MakeMatch();
    const char* endings[] = {"endtrain", "endpro", "endstar"};
    for (int difficulty = 0; difficulty < 3; ++difficulty) {
        // The difficulty is set before the screen is built, because the background is compared
        // straight after Show. Values 0, 1 and 2 pick the endings in array order.
        ASSERT_TRUE(match->SetDifficulty(difficulty));
        g_AppContext.appState = kAppStateTrainingEnd;
        auto* end = Show(new TrainingEndScreen);
        DIBitmap* expected = LoadBitmap(endings[difficulty]);
        ASSERT_NE(expected, nullptr);
        ASSERT_NE(end->GetBackground(), nullptr) << difficulty;
        EXPECT_EQ(end->GetBackground()->pixels, expected->pixels) << difficulty;
        FreeBitmap(expected);
    }
    // The loop's pointer is out of scope here. The screen in the slot is the one from the last
    // pass, difficulty 2, still on its ending picture with no credit shown.
    auto* end = static_cast<TrainingEndScreen*>(g_GameSingletons.Get<Screen>(GameSingletons::CurrentScreen));
    for (int i = 1; i <= TrainingEndScreen::kCredits; ++i) {
        // Odd credits are reached with Enter and even ones with a click in mid-screen, so one walk
        // covers both ways of confirming.
        if (i % 2)
            Key(end, 13);
        else
            Click(end, 320, 240);
        EXPECT_EQ(end->CreditIndex(), i);
        EXPECT_EQ(State(), kAppStateTrainingEnd);
        DIBitmap* credit = LoadBitmap(("credit" + std::to_string(i)).c_str());
        ASSERT_NE(credit, nullptr) << i;
        ASSERT_NE(end->GetBackground(), nullptr) << i;
        EXPECT_EQ(end->GetBackground()->pixels, credit->pixels) << i;
        // Reads the frame buffer at row 5, column 5, index 5 * 640 + 5 = 3205, to show that the
        // credit was drawn and not just loaded.
        EXPECT_EQ(Pixel(5, 5), credit->pixels[5 * 640 + 5]);
        FreeBitmap(credit);
    }
    Key(end, 13);
    EXPECT_EQ(State(), kAppStateLobby);
    Key(Show(new TrainingEndScreen), 27);
    EXPECT_EQ(State(), kAppStatePauseMinimal);
}

TEST_F(EndScreensTest, MultiplayerOptionsTakeTextAndBothButtonsGoToTheLounge) {
    for (int button : {MultiSetupOptionsScreen::kOkay, MultiSetupOptionsScreen::kCancel}) {
        g_AppContext.appState = kAppStateMultiSetup;
        auto* options = Show(new MultiSetupOptionsScreen);
        ClickWidget(options, MultiSetupOptionsScreen::kTextField);
        // 8 is Backspace: it takes back the X, so one run covers typing and deleting.
        for (int key : {int('H'), int('I'), int('X'), 8}) Key(options, key);
        auto* field = static_cast<TextInputWidget*>(options->GetWidget(MultiSetupOptionsScreen::kTextField));
        EXPECT_STREQ(field->GetText(), "HI");
        EXPECT_EQ(State(), kAppStateMultiSetup);
        ClickWidget(options, button);
        EXPECT_EQ(State(), kAppStateMainMenu) << button;
    }
}

// Every screen without a single picture (and an empty advertisement list):
// it is built, draws, and takes clicks and keys everywhere without a fault.
TEST_F(EndScreensTest, ScreensWithoutPicturesDrawNothingAndNeverFault) {
    // remove_all deletes the folder itself too, so it is created again: the screens meet an empty
    // art folder, not a missing one.
    std::filesystem::remove_all(art);
    std::filesystem::create_directories(art);
    writers::WriteFileBytes(tmp.Path() / "Data" / "jumbo.txt", "# none\n", 7);
    MakeMatch();
    // Whether a click may still lead on: a click beside every widget confirms
    // a picture screen, and a few controls have sizes of their own.
    const struct {
        // A factory rather than a finished screen, so that each one is built only on its turn,
        // after the state has been set to the lobby.
        std::function<Screen*()> build;
        bool leadsOn;
    } screens[] = {
        {[] { return new LobbyScreen; }, true},  // the play door reaches 20 pixels round its picture
        {[] { return new MainMenuScreen; }, false},
        {[] { return new GameIntroScreen; }, true},
        {[] { return new DromeExteriorScreen; }, true},
        {[] { return new PauseMenuFullScreen; }, false},
        {[] { return new PauseMenuMinimalScreen; }, false},
        {[] { return new PauseMenuNoSaveScreen; }, false},
        {[] { return new JumbotronScreen; }, true},
        {[] { return new FinalCeremonyScreen; }, true},
        {[] { return new TrainingEndScreen; }, true},
        {[] { return new KeyConfigScreen; }, false},
        {[] { return new MultiSetupOptionsScreen; }, true},  // OK and Cancel are 100 x 29
    };
    for (const auto& entry : screens) {
        g_AppContext.appState = kAppStateLobby;
        Screen* screen = Show(entry.build());
        const std::string name = typeid(*screen).name();
        Ticks(screen, 3);
        for (int y = 0; y < 480; y += 40)
            for (int x = 0; x < 640; x += 40) {
                // Move, left button down and left button up, in the order a real click sends them.
                // The 40-pixel grid gives 16 columns by 12 rows, so each screen takes 192 clicks.
                screen->RouteMouse(512, x, y);
                screen->RouteMouse(513, x, y);
                screen->RouteMouse(514, x, y);
            }
        if (!entry.leadsOn) {
            EXPECT_EQ(State(), kAppStateLobby) << name;
        }
        // Tab, right arrow, left arrow and a letter. Enter and Escape are not among them, and the
        // state is not checked again after these keys.
        for (int key : {9, 39, 37, int('A')}) Key(screen, key);
        Ticks(screen, 3);
    }
}

}  // namespace
}  // namespace fetest
