// A whole short match on the sample installation in the real window, then
// its statistics on the match information's team data, reached by key
// presses and clicks as a player would. Runs under a virtual X server (under_xvfb.sh).
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/GameSingletons.h"
#include "app/core/IniFile.h"
#include "app/shell/CommandLine.h"
#include "app/shell/Events.h"
#include "app/shell/MainLoop.h"
#include "app/shell/MainWindow.h"
#include "frontend/FrontEndFlow.h"
#include "frontend/JumbotronScreen.h"
#include "frontend/LeagueSetupUIScreen.h"
#include "frontend/Screen.h"
#include "frontend/Widget.h"
#include "scene/Match.h"
#include "scene/Sceneman.h"
#include "tests/app/shell/window/SampleWindowFixture.h"
#include "tools/writers/SampleFrontEnd.h"
#include "tools/writers/SampleTeamCards.h"

namespace {

class MatchInfoWindowTest : public shelltest::SampleWindowTest {
protected:
    // Steps until the widgets of the screen stop moving (their frames are
    // drawn by then), or a few seconds.
    void SettleWidgets() {
        const Uint64 giveUpMs = SDL_GetTicks() + 5000;
        Screen* s = Current();
        std::vector<int> last;
        for (int quiet = 0; quiet < 5 && SDL_GetTicks() < giveUpMs;) {
            Steps(1);
            std::vector<int> frames;
            for (int i = 0; s && i <= s->LastIndex(); ++i)
                frames.push_back(s->GetWidget(i) ? s->GetWidget(i)->GetFrame() : -1);
            quiet = frames == last ? quiet + 1 : 0;
            last = frames;
            SDL_Delay(60);  // the widgets step every 50 ms of the wall clock
        }
    }
    // The front-end picture inside a rectangle.
    static std::vector<uint32_t> Area(int x, int y, int w, int h) {
        std::vector<uint32_t> out;
        for (int row = y; row < y + h; ++row)
            for (int col = x; col < x + w; ++col)
                out.push_back(FrontEndFrameBuffer[row * kFrontEndWidth + col]);
        return out;
    }
};

TEST_F(MatchInfoWindowTest, AFinishedMatchShowsItsStatisticsAndTheRosterClearsThem) {
    // Periods of a second (the setting is in milliseconds); the autopilot
    // plays, so that no key is needed during play.
    ASSERT_TRUE(WriteIniInt("Options", "PeriodLength", 1000));
    writers::WriteSampleFrontEnd(folder.tmp.Path());
    writers::WriteSampleTeamCards(folder.tmp.Path());
    autopilot = true;
    OpenMatchWindow();
    ASSERT_FALSE(HasFatalFailure());
    g_AppContext.windowReady = true;
    SDL_WarpMouseInWindow(window, 1, 1);
    g_TournamentMode = 0;

    g_PreviousAppState = kAppStateMainMenu;
    g_AppContext.appState = kAppStateDromeExterior;
    Steps(1);
    Match* match = TheMatch();
    ASSERT_NE(match, nullptr);
    ASSERT_EQ(match->GetPeriodLength(), 1000);
    for (int period = 1; period <= 3; ++period) {
        SCOPED_TRACE(period);
        // Enter on the drome exterior, or on the jumbotron between periods.
        PressKey(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(StepUntil(kAppStateMatch));
        if (period == 1) TheSceneman()->BroadcastSceneMessage(0, 0, 23);  // the face-off
        ASSERT_TRUE(StepUntil(kAppStateJumbotron, 60000)) << "the period did not end";
        EXPECT_EQ(match->GetPeriod(), period + 1);
        Steps(1);
        ASSERT_EQ(typeid(*Current()), typeid(JumbotronScreen));
    }

    // The jumbotron's information, the match information's info button, the
    // statistics page.
    Click(JumbotronScreen::kInformation);
    ASSERT_TRUE(StepUntil(kAppStateMatchInfo));
    Steps(1);
    Click(4);
    ASSERT_TRUE(StepUntil(kAppStateLeagueSetup));
    Steps(1);
    auto* data = dynamic_cast<LeagueSetupUIScreen*>(Current());
    ASSERT_NE(data, nullptr);
    SettleWidgets();
    // Where the statistics' cells are and the roster's pictures are not: the
    // totals column, and the last rows right of the roster picture. Left of
    // the cells the page names the rows.
    auto cellsArea = [] {
        std::vector<uint32_t> area = Area(480, 94, 120, 210);
        const std::vector<uint32_t> lower = Area(330, 210, 270, 94);
        area.insert(area.end(), lower.begin(), lower.end());
        return area;
    };
    auto rowName = [](int row) { return Area(100, 94 + 21 * row, 140, 18); };
    const std::vector<uint32_t> before = cellsArea();

    // The match's numbers, home then visitors: the totals column of some row
    // is not zero.
    Click(9);
    SettleWidgets();
    ASSERT_EQ(data->Page(), 9);
    const std::vector<uint32_t> stats = cellsArea();
    EXPECT_NE(stats, before) << "no numbers drawn";
    for (int row : {0, 9}) {
        const std::vector<uint32_t> name = rowName(row);
        EXPECT_NE(std::count(name.begin(), name.end(), name.front()), std::ptrdiff_t(name.size()))
            << "row " << row << " has no name";
    }
    std::string totals;
    for (bool home : {true, false}) {
        EXPECT_EQ(data->HomeShown(), home);
        for (int row = 0; row < 10; ++row)
            totals += std::string(data->GetWidget(31 + 5 * row + 4)->GetLabel()) + "|";
        Click(17);
        SettleWidgets();
    }
    const bool counted = totals.find_first_of("123456789") != std::string::npos;
    EXPECT_TRUE(counted) << "score " << match->GetHomeScore() << "-" << match->GetAwayScore() << ", totals "
                         << totals;

    // The roster leaves nothing of the statistics beside its picture.
    Click(8);
    SettleWidgets();
    EXPECT_EQ(data->Page(), 8);
    EXPECT_EQ(cellsArea(), before) << "the statistics stay on the roster";
}

}  // namespace
