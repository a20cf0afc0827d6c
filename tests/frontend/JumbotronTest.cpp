// The advertisement list and the jumbotron between periods.
#include <filesystem>
#include <set>

#include "frontend/JumbotronAdList.h"
#include "frontend/JumbotronScreen.h"
#include "geometry/RandomStream.h"
#include "tests/frontend/ScreensFixture.h"

namespace fetest {
namespace {

class JumbotronTest : public ScreensTest {
protected:
    void WriteList(const std::string& text) {
        // The bytes go out unchanged, which lets a test choose its own line ends, including a last
        // line without one.
        writers::WriteFileBytes(tmp.Path() / "Data" / "jumbo.txt", text.data(), text.size());
    }
};

TEST_F(JumbotronTest, ListSkipsCommentsAndBlankLines) {
    // Both kinds of line end are mixed here. Entries keep their file order and their inner spaces,
    // and the last one counts even without a line end.
    WriteList("# ads\r\n\r\nAdrok\n#Adskate\nAd drome\r\n\n\nlast");
    JumbotronAdList list;
    ASSERT_TRUE(list.Load("jumbo.txt"));
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"Adrok", "Ad drome", "last"}));
    ASSERT_TRUE(list.Load("JUMBO.TXT"));  // appends, found whatever the case
    EXPECT_EQ(list.Entries().size(), 6u);
    list.Clear();
    EXPECT_TRUE(list.Entries().empty());
}

TEST_F(JumbotronTest, AMissingListIsFatal) {
    // Removing a file that does not exist is no error, so this works whether or not the fixture
    // supplied a list.
    std::filesystem::remove(tmp.Path() / "Data" / "jumbo.txt");
    JumbotronAdList list;
    EXPECT_NE(testsupport::ReporterCapture::EndCode([&] { list.Load("jumbo.txt"); }), -1);
    EXPECT_NE(testsupport::ReporterCapture::Last().find("ERROR OPENING JUMBOTRON ADDS LIST FILE"),
              std::string::npos);
}

TEST_F(JumbotronTest, PickFollowsTheSecondAndRefusesWhatDoesNotFit) {
    WriteList("alpha\nbeta\ngamma\nd\n");
    JumbotronAdList list;
    list.Load("jumbo.txt");
    char a[80], b[80];
    Clock() = {123456, 10, 0};
    ASSERT_EQ(list.Pick(a, sizeof a), 1);
    // Pick seeds the shared random stream with the clock's seconds and draws once. The
    // milliseconds play no part, so two picks within one second agree, as the next call shows.
    EXPECT_EQ(g_RandomSeed, 123456u);
    EXPECT_EQ(g_RandomDrawCount, 1u);
    Clock().milliseconds = 900;
    ASSERT_EQ(list.Pick(b, sizeof b), 1);
    EXPECT_STREQ(a, b);
    // The index is the mixed seed without its lowest bit, modulo the number of entries.
    EXPECT_EQ(std::string(a), list.Entries()[(RandomMix(123456u) >> 1) % 4]);
    // Over many seconds every entry comes up.
    std::set<std::string> seen;
    for (int s = 0; s < 64; ++s) {
        Clock().seconds = s;
        list.Pick(a, sizeof a);
        seen.insert(a);
    }
    EXPECT_EQ(seen.size(), 4u);
    // A name must leave room for its terminator.
    for (int s = 0; s < 64; ++s) {
        Clock().seconds = s;
        // The same formula predicts the name for this second, so the buffer can be sized to it
        // exactly. For "d" a size of 1 is refused and a size of 2 is accepted.
        const std::string name = list.Entries()[(RandomMix(uint32_t(s)) >> 1) % 4];
        EXPECT_EQ(list.Pick(a, name.size()), 0);
        EXPECT_EQ(list.Pick(a, name.size() + 1), 1);
    }
    JumbotronAdList empty;
    // The marker proves that Pick itself writes the empty string when it has nothing to offer.
    a[0] = 'x';
    EXPECT_EQ(empty.Pick(a, sizeof a), 0);
    EXPECT_STREQ(a, "");
}

TEST_F(JumbotronTest, LightsShowThePeriodsPlayed) {
    Match* match = MakeMatch();
    const struct {
        int period;
        bool lit[3];
    } cases[] = {{2, {true, false, false}}, {3, {true, true, false}}, {4, {true, true, true}}};
    // Light i is lit once period i + 1 is over: in period 2 only the first has its picture in
    // frame 1, in period 4 all three do. The period is set before the screen is made.
    for (const auto& c : cases) {
        match->SetPeriod(c.period);
        auto* board = Show(new JumbotronScreen);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(board->GetWidget(i)->FrameAt(1).bitmap != nullptr, c.lit[i]) << c.period;
        EXPECT_NE(board->GetWidget(JumbotronScreen::kAdvert)->FrameAt(0).bitmap, nullptr);
    }
}

TEST_F(JumbotronTest, ScoresAreLabelled) {
    Match* match = MakeMatch();
    match->SetHomeScore(3);
    match->SetAwayScore(12);
    auto* board = Show(new JumbotronScreen);
    // Widget 7 carries the home score and widget 8 the away score.
    EXPECT_STREQ(board->GetWidget(7)->GetLabel(), "3");
    EXPECT_STREQ(board->GetWidget(8)->GetLabel(), "12");
}

TEST_F(JumbotronTest, ConfirmingPlaysOnOrEndsTheMatch) {
    // Ways of acting on the screen: the information button, Enter, or a click on the board away
    // from that button.
    constexpr int kInfo = -1, kKey = -2, kBoard = -3;
    struct Case {
        // Before period 4 a confirmation starts the next period and leaves the number alone. At
        // period 4 the match is over, so the period goes back to 1, and the tournament flag
        // chooses between championship setup and lobby. Opening the match information is no
        // confirmation and keeps period 4.
        int period, tournament, how;
        int state, periodAfter;
    } const cases[] = {
        {2, 0, kKey, kAppStateStartMatch, 2}, {3, 0, kBoard, kAppStateStartMatch, 3},
        {4, 0, kKey, kAppStateLobby, 1},      {4, 1, kBoard, kAppStateChampionshipSetup, 1},
        {4, 1, kInfo, kAppStateMatchInfo, 4},
    };
    Match* match = MakeMatch();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.period << " " << c.tournament << " " << c.how);
        // The period is set anew in each pass, because the passes share one match and a finished
        // one resets it.
        match->SetPeriod(c.period);
        g_TournamentMode = c.tournament;
        g_AppContext.appState = kAppStateJumbotron;
        auto* board = Show(new JumbotronScreen);
        if (c.how == kKey) Key(board, 13);
        if (c.how == kBoard) Click(board, 600, 20);
        if (c.how == kInfo) ClickWidget(board, JumbotronScreen::kInformation);
        EXPECT_EQ(State(), c.state);
        EXPECT_EQ(match->GetPeriod(), c.periodAfter);
    }
    // Escape opens the pause menu instead of confirming.
    g_AppContext.appState = kAppStateJumbotron;
    Key(Show(new JumbotronScreen), 27);
    EXPECT_EQ(State(), kAppStatePauseNoSave);
}

}  // namespace
}  // namespace fetest
