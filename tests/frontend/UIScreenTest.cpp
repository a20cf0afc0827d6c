/*
 * Runs a UIScreen through a probe subclass whose overrides append text to one shared list, then
 * compares that list, the sounds, widget frames, bitmap counts and pixels with what is expected.
 * Art is written before a screen is built, because construction loads it. The panel tests move
 * time by setting the fixture's clock and calling Tick. The list outlives each screen, so the
 * fixture empties it before every test.
 */
#include <string>
#include <utility>
#include <vector>

#include "tests/frontend/FrontEndFixture.h"

namespace {

using namespace fetest;
using Commands = std::vector<std::pair<int, int>>;

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// An override here replaces the base handler, leaving just the log entry; OnLeftPanelOpen alone
// also runs the base version.
class ProbeUIScreen : public UIScreen {
public:
    void OnOwnControl(int message, int index) override {
        Calls().push_back("own " + std::to_string(message) + " " + std::to_string(index));
    }
    void OnLeftPanelOpen() override {
        Calls().push_back("left open");
        UIScreen::OnLeftPanelOpen();
    }
    void OnBottomPanelOpen() override { Calls().push_back("bottom open"); }
    void OnRightPanelOpen() override { Calls().push_back("right open"); }
    void OnMiddlePanelOpen() override { Calls().push_back("middle open"); }
    // back() needs a non-empty list, so the click's sound must be recorded before this handler is
    // called.
    void OnLeftButton2() override { Calls().push_back("left 2 after " + std::to_string(Sounds().back())); }
    void OnBottomButton6() override { Calls().push_back("bottom 6"); }
    void OnNext() override { Calls().push_back("next"); }
    void OnMiddleButton1() override { Calls().push_back("middle 1"); }
};

class UIScreenTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        Calls().clear();
    }
    void WriteFrameArt() {
        const char* names[] = {"1data1", "1data2", "1data3", "1data4", "1data5", "1gray6", "2five1",
                               "2five2", "2five3", "2five4", "2five5", "2gray6", "3gray3", "3gray4",
                               "3gray5", "3gray6", "3game1", "3game2", "4gray3", "4gray4", "4gray5",
                               "4gray6", "4stat1", "4stat2", "4stat3"};
        // Raised before each use, so the 25 small pictures run from 0x020202 to 0x1A1A1A, all
        // distinct and unlike the background's 0x202020.
        uint32_t colour = 0x010101;
        for (const char* n : names) WriteArt(n, 20, 10, colour += 0x010101);
        WriteArt("Hviewl", 640, 480, 0x202020);
    }
};

TEST_F(UIScreenTest, PanelsRollOnceThenShowTheirControls) {
    WriteFrameArt();
    auto* s = MakeCurrent(new ProbeUIScreen);
    EXPECT_EQ(Sounds(), (std::vector<int>{256}));
    EXPECT_EQ(s->LastIndex(), 22);
    Widget* left = s->GetWidget(0);
    int32_t w = 0, h = 0;
    left->GetSize(&w, &h);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 10);
    EXPECT_TRUE(s->GetWidget(13)->IsHidden());
    s->Draw();
    // Each 50 ms tick moves the roll on one frame: step 3, at 150 ms, shows frame 3. The panels
    // report only at frame 6, so the list stays empty through step 5.
    for (int step = 1; step <= 6; ++step) {
        Clock().milliseconds = step * 50;
        s->Tick();
        EXPECT_EQ(left->GetFrame(), step);
        EXPECT_EQ(Calls().empty(), step < 6);
    }
    EXPECT_EQ(Calls(), (std::vector<std::string>{"left open", "bottom open", "right open", "middle open"}));
    // The right panel's first frame is the background under it.
    EXPECT_EQ(s->GetWidget(2)->FrameAt(0).bitmap, s->GetBackground());
    Calls().clear();
    Clock().milliseconds = 400;
    s->Tick();  // at rest: nothing moves, nothing is reported
    EXPECT_TRUE(Calls().empty());
    s->Draw();  // a full redraw reports the open panels again
    EXPECT_EQ(Calls().size(), 4u);
}

TEST_F(UIScreenTest, FrameControlsDispatchWithTheirSounds) {
    struct Case {
        int message, index;
        std::vector<int> sounds;
        std::vector<std::string> calls;
    };
    // The frame's own widgets end at index 22, so 23 and 40 go to OnOwnControl with their message;
    // 100 and 101 lie beyond too, yet reach no handler. For the right panel, index 2, message 102
    // opens it and a click does nothing.
    const Case cases[] = {
        {514, 5, {289}, {"left 2 after 289"}},
        {513, 5, {}, {}},  // only a click counts
        {514, 13, {290}, {"bottom 6"}},
        {514, 17, {291}, {"next"}},
        {514, 18, {}, {"middle 1"}},
        {102, 2, {}, {"right open"}},
        {514, 2, {}, {}},
        {514, 22, {}, {}},
        {514, 100, {}, {}},
        {256, 101, {}, {}},
        {512, 23, {}, {"own 512 23"}},
        {102, 40, {}, {"own 102 40"}},
    };
    auto* s = MakeCurrent(new ProbeUIScreen);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.message) + " " + std::to_string(c.index));
        // Setting up the screen has already recorded sound 256, so the lists are emptied before
        // the first case too.
        Sounds().clear();
        Calls().clear();
        s->OnCommand(c.message, c.index);
        EXPECT_EQ(Sounds(), c.sounds);
        EXPECT_EQ(Calls(), c.calls);
    }
}

TEST_F(UIScreenTest, FrameArtIsPreloadedOncePerRun) {
    WriteFrameArt();
    delete new ProbeUIScreen;
    auto* cache = g_GameSingletons.Get<BitmapCache>(GameSingletons::BitmapCache);
    EXPECT_EQ(cache->count, 38);
    const size_t held = BitmapRegistry.size();
    delete new ProbeUIScreen;
    EXPECT_EQ(cache->count, 38);
    EXPECT_EQ(BitmapRegistry.size(), held);  // the frames shared the cached art
    // After the cache is freed the frame art is loaded per screen and owned.
    FreeBitmapCache();
    // Counted with the cache freed: the registry must return to this once the inner block destroys
    // its screen.
    const size_t empty = BitmapRegistry.size();
    {
        ProbeUIScreen s;
        EXPECT_EQ(g_GameSingletons.Get<BitmapCache>(GameSingletons::BitmapCache)->count, 0);
        EXPECT_GT(BitmapRegistry.size(), empty);
        EXPECT_FALSE(s.GetWidget(0)->FrameAt(1).shared);
    }
    EXPECT_EQ(BitmapRegistry.size(), empty);
}

TEST_F(UIScreenTest, MissingTeamCardsAreCounted) {
    const char* cards[] = {"Chiplcd", "Houplcd", "Jamplcd", "Lndplcd", "Losplcd", "Mosplcd", "Munplcd",
                           "Nemplcd", "Newplcd", "Seaplcd", "Tokplcd", "Torplcd", "Warplcd"};
    // Vegplcd alone is left out and team 3 is the one flagged, so team numbers do not follow this
    // list's order. Building the screen does the first scan.
    for (const char* c : cards) WriteArt(c, 2, 2, 0);
    ProbeUIScreen s;
    for (int team = 0; team < 14; ++team) EXPECT_EQ(s.CardMissing(team), team == 3 ? 1 : 0) << team;
    WriteArt("Vegplcd", 2, 2, 0);
    s.ScanTeamCards();
    EXPECT_EQ(s.CardMissing(3), 0);
    EXPECT_EQ(s.MissingCardCount(), 0);
}

TEST_F(UIScreenTest, MissingOrDamagedArtShowsNothingAndNeverCrashes) {
    writers::WriteFileText(art / "Hviewl.bmp", "BM not a bitmap");
    writers::WriteFileText(art / "1data3.bmp", std::string(3, '\0'));
    auto* s = MakeCurrent(new ProbeUIScreen);
    EXPECT_EQ(s->GetBackground(), nullptr);
    // The frame keeps its slot with a null picture, so the roll still has its six steps and can
    // end.
    EXPECT_EQ(s->GetWidget(0)->FrameAt(0).bitmap, nullptr);
    std::fill(std::begin(FrontEndFrameBuffer), std::end(FrontEndFrameBuffer), 0x777777u);
    s->Draw();
    for (int step = 1; step <= 6; ++step) {
        Clock().milliseconds = step * 50;
        s->Tick();
    }
    EXPECT_EQ(Pixel(320, 200), 0x777777u);  // nothing drawn over the frame
    EXPECT_EQ(Calls().size(), 4u);          // the panels still report their end
}

TEST_F(UIScreenTest, RewindControl23PlaysItAgain) {
    struct Own : ProbeUIScreen {
        // The base constructor has already added widgets 0 to 22, so this one becomes 23 and
        // lastIndex must grow to match.
        Own() {
            lastIndex = 23;
            AddWidget<LoopFlipbookWidget>({.rect = {0, 0, 10, 10}, .frames = RunToFrame(3), .held = 1});
        }
    };
    Own s;
    s.GetWidget(23)->SetFrame(3);
    // Message 512 must leave the widget on its last frame, 3; message 102 sends it back to 0.
    s.RewindControl23(512);
    EXPECT_EQ(s.GetWidget(23)->GetFrame(), 3);
    s.RewindControl23(102);
    EXPECT_EQ(s.GetWidget(23)->GetFrame(), 0);
}

}  // namespace
