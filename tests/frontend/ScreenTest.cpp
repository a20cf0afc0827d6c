/*
 * Feeds key, mouse and clock input to a screen and checks the focus, hover and held state of its
 * widgets, the commands it reports, the pixels it paints and the bitmaps it keeps cached. A
 * typical test builds a RecordingScreen, passes it to MakeCurrent, adds widgets (their index is
 * the order of adding) and then calls RouteKey, RouteMouse, Tick or Draw. Commands come back as
 * pairs of message and number, in the order they were sent. The clock, the frame buffer, the shift
 * flag, the bitmap cache and the registry are shared state, so tests set them before use or
 * compare with a count taken earlier.
 */
#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "tests/frontend/FrontEndFixture.h"
#include "tools/writers/SampleGraphics.h"

namespace {

using namespace fetest;
using Commands = std::vector<std::pair<int, int>>;

class ScreenTest : public FrontEndTest {
protected:
    // Widgets: 0 button, 1 loop flipbook (inert), 2 flipbook, 3 hidden flipbook, 4 button.
    RecordingScreen* FocusScreen() {
        auto* s = MakeCurrent(new RecordingScreen);
        Button(s, 0, 0);
        s->Add<LoopFlipbookWidget>({.rect = {20, 0, 10, 10}, .frames = RunToFrame(2)});
        Flipbook(s, 40);
        Flipbook(s, 60)->SetHidden(1);
        Button(s, 1, 80);
        return s;
    }
    // Turns the absence of a focused widget into -1, whatever FindFocusedWidget may have left in
    // the index.
    static int Hovered(Screen* s) {
        int index = -1;
        return s->FindFocusedWidget(&index) ? index : -1;
    }
};

// The rows are one continuous walk, each starting from the focus the row before left, so their
// order matters. Widget 1 is inert and widget 3 hidden, which leaves the ring 0, 2, 4: forward
// from 4 gives 0, and backward from 0 gives 4.
TEST_F(ScreenTest, FocusWalksOverFocusableWidgetsAndWraps) {
    struct Step {
        int key;
        bool shift;
        int expected;
    };
    // From nothing focused: forward, to the end and round, then backward.
    const Step steps[] = {{9, false, 0}, {9, false, 2},  {39, false, 4}, {9, false, 0},
                          {9, true, 4},  {37, false, 2}, {37, false, 0}, {37, false, 4}};
    RecordingScreen* s = FocusScreen();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.expected);
        // Set anew for each key, or the Shift of the fifth row would still be down for the arrows
        // after it.
        s_shift = step.shift;
        s->commands.clear();
        s->RouteKey(256, step.key);
        EXPECT_EQ(Hovered(s), step.expected);
        // A focus move by key is reported with 512, the message that RouteMouse takes for pointer
        // movement, and the key itself is not passed on to the screen as well.
        EXPECT_EQ(s->commands, (Commands{{512, step.expected}}));
    }
}

TEST_F(ScreenTest, ArrowsGoByWhereTheWidgetsStandAndAColumnByItsOrder) {
    struct Case {
        const char* layout;
        WidgetRect rects[3];
        int lit[6];  // after Tab, then Right, Right, Right, Left, Left
    } const cases[] = {
        // Listed right to left, the middle one lower and wider.
        {"row", {{200, 0, 40, 10}, {90, 30, 60, 10}, {0, 0, 40, 10}}, {0, 2, 1, 0, 1, 2}},
        // Two side by side and one below the left one: round from the right
        // to the one of the left column nearest in height.
        {"two columns", {{100, 0, 40, 10}, {0, 0, 40, 10}, {0, 50, 40, 10}}, {0, 1, 0, 1, 0, 1}},
        // One column, of differing widths: the screen's own order.
        {"column", {{0, 0, 40, 10}, {0, 20, 90, 10}, {0, 40, 10, 10}}, {0, 1, 2, 0, 2, 1}},
    };
    // Paired by position with lit. In the row layout the left edges 200, 90 and 0 make the order
    // from left to right 2, 1, 0: Tab takes index 0, Right wraps to 2, then 1, then 0, and Left
    // goes back to 1 and 2. In the two columns, Right from 0 wraps to the left column and picks 1
    // at height 0 over 2 at height 50.
    const int keys[] = {9, 39, 39, 39, 37, 37};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        auto* s = MakeCurrent(new RecordingScreen);
        for (const WidgetRect& r : c.rects)
            s->Add<FlipbookWidget>({.rect = r, .frames = kIdleHoverHeldFrames});
        for (int k = 0; k < 6; ++k) {
            s->RouteKey(256, keys[k]);
            EXPECT_EQ(Hovered(s), c.lit[k]) << "key " << k;
            // Counts hovered widgets because Hovered names one at most: a move that forgot to
            // clear the former widget would pass the check above.
            int count = 0;
            for (int i = 0; i < 3; ++i) count += s->GetWidget(i)->IsHovered() ? 1 : 0;
            EXPECT_EQ(count, 1) << "key " << k;
        }
    }
}

TEST_F(ScreenTest, ShiftTabWithNothingFocusedTakesTheFirst) {
    RecordingScreen* s = FocusScreen();
    // With nothing to step back from, the walk starts at index 0 and does not wrap to widget 4.
    s_shift = true;
    s->RouteKey(256, 9);
    EXPECT_EQ(Hovered(s), 0);
}

TEST_F(ScreenTest, EnterActivatesTheFocusedWidgetThenTellsTheScreen) {
    RecordingScreen* s = FocusScreen();
    s->RouteKey(256, 13);
    // With no focus there is no widget to activate, so the screen's own command comes alone.
    EXPECT_EQ(s->commands, (Commands{{256, 101}}));
    s->RouteKey(256, 9);  // focus button 0
    // Drops the 512 command of the Tab, so that the comparison below sees the Enter alone.
    s->commands.clear();
    s->RouteKey(256, 13);
    EXPECT_EQ(s->commands, (Commands{{514, 0}, {256, 101}}));
    EXPECT_TRUE(s->GetWidget(0)->IsHeld());
    EXPECT_TRUE(Sounds().empty());  // Enter presses nothing, so no press sound
}

TEST_F(ScreenTest, KeyReleasesAndUnknownKeysDoNothing) {
    RecordingScreen* s = FocusScreen();
    s->RouteKey(257, 9);
    s->RouteKey(256, 'Q');
    EXPECT_TRUE(s->commands.empty());
    EXPECT_EQ(Hovered(s), -1);
}

TEST_F(ScreenTest, PressPlaysTheWidgetsSoundOnlyWhenThePressTookEffect) {
    // A widget that refuses its press by returning 0. Its sound 78 must stay silent, while the
    // screen still gets its 513 command for both presses.
    struct Quiet : FlipbookWidget {
        using FlipbookWidget::FlipbookWidget;
        int OnPress() override { return 0; }
    };
    auto* s = MakeCurrent(new RecordingScreen);
    Flipbook(s, 0, 77);
    s->Add<Quiet>({.rect = {20, 0, 10, 10}, .frames = kIdleHoverHeldFrames, .pressSound = 78});
    s->RouteMouse(513, 5, 5);
    s->RouteMouse(513, 25, 5);
    EXPECT_EQ(Sounds(), (std::vector<int>{77}));
    EXPECT_EQ(s->commands, (Commands{{513, 100}, {513, 100}}));
}

TEST_F(ScreenTest, RadioButtonFollowsThePointerWhileHeldAndSelectsOnRelease) {
    auto* s = MakeCurrent(new RecordingScreen);
    ButtonWidget* a = Button(s, 0, 0);
    ButtonWidget* b = Button(s, 0, 20);
    ButtonWidget* other = Button(s, 1, 40);
    FlipbookWidget* door = Flipbook(s, 60);
    // One held widget of the other group, one of another kind and one in a's own group: the
    // release at the end must clear the held look within group 0 and nowhere else.
    other->SetHeld(1);
    door->SetHeld(1);
    b->SetHeld(1);

    s->RouteMouse(513, 5, 5);  // press a
    EXPECT_TRUE(a->IsHeld());
    s->RouteMouse(512, 25, 5);  // over b: a drops its held look, b is not pressed
    EXPECT_FALSE(a->IsHeld());
    s->RouteMouse(512, 5, 5);  // back over a
    EXPECT_TRUE(a->IsHeld());
    s->commands.clear();
    s->RouteMouse(514, 25, 5);  // released over b: b is selected
    EXPECT_TRUE(b->IsHeld());
    EXPECT_FALSE(a->IsHeld());
    EXPECT_TRUE(other->IsHeld());  // another group
    EXPECT_TRUE(door->IsHeld());   // another kind
    // The widget's command with b's index comes first, then the screen's own.
    EXPECT_EQ(s->commands, (Commands{{514, 1}, {514, 100}}));
}

TEST_F(ScreenTest, ReleaseOutsideAfterPressingARadioButtonDropsItsHover) {
    auto* s = MakeCurrent(new RecordingScreen);
    ButtonWidget* a = Button(s, 0, 0);
    s->RouteMouse(512, 5, 5);
    s->RouteMouse(513, 5, 5);
    s->RouteMouse(512, 300, 300);
    EXPECT_TRUE(a->IsHovered());  // a pressed radio button keeps hover outside
    s->commands.clear();
    s->RouteMouse(514, 300, 300);
    EXPECT_FALSE(a->IsHovered());
    EXPECT_FALSE(a->IsHeld());
    // The release hit no widget, so there is no command with a's index, just the screen's.
    EXPECT_EQ(s->commands, (Commands{{514, 100}}));
}

TEST_F(ScreenTest, LeavingWidgetsClearsHoverAndHeldExceptButtonsAndLoops) {
    auto* s = MakeCurrent(new RecordingScreen);
    ButtonWidget* button = Button(s, 0, 0);
    FlipbookWidget* door = Flipbook(s, 20);
    auto* loop =
        s->Add<LoopFlipbookWidget>({.rect = {40, 0, 10, 10}, .frames = RunToFrame(2), .hover = 1, .held = 1});
    // The pointer has to enter the door first, so that there is a hover to lose. The loop starts
    // hovered and held through its layout and must come through unchanged.
    button->SetHeld(1);
    door->SetHeld(1);
    s->RouteMouse(512, 25, 5);
    EXPECT_TRUE(door->IsHovered());
    s->RouteMouse(512, 300, 300);
    EXPECT_FALSE(door->IsHovered());
    EXPECT_FALSE(door->IsHeld());
    EXPECT_TRUE(button->IsHeld());
    EXPECT_TRUE(loop->IsHeld());
    EXPECT_TRUE(loop->IsHovered());
}

TEST_F(ScreenTest, TypingGoesToTheHeldTextInput) {
    auto* s = MakeCurrent(new RecordingScreen);
    auto* input = s->Add<TextInputWidget>({.rect = {0, 0, 100, 10}});
    s->RouteMouse(513, 5, 5);
    s->RouteMouse(514, 5, 5);  // stays held: it takes the typing
    s->RouteKey(256, 'A');
    s->RouteKey(256, 'B');
    // Key 8 deletes the last character: "AB" becomes "A", in the label as well as in the text.
    s->RouteKey(256, 8);
    EXPECT_STREQ(input->GetText(), "A");
    EXPECT_STREQ(input->GetLabel(), "A");
    s->RouteKey(256, 9);  // Tab is not printable: focus walks instead
    EXPECT_STREQ(input->GetText(), "A");
    EXPECT_TRUE(input->IsHovered());
}

TEST_F(ScreenTest, TwoTicksLessThanFiftyMillisecondsApartStepOnce) {
    auto* s = MakeCurrent(new RecordingScreen);
    FlipbookWidget* door = Flipbook(s, 0);
    door->SetHeld(1);
    struct Tick {
        int seconds, ms, frame;
    };
    // Seconds and milliseconds count together. The tick at 99 is 49 ms after the step at 50 and
    // changes nothing; the one at 1001.000 is 950 ms after that step, though its millisecond field
    // is smaller.
    const Tick ticks[] = {{1000, 49, 0}, {1000, 50, 1}, {1000, 99, 1}, {1001, 0, 2}};
    for (const Tick& t : ticks) {
        Clock() = {t.seconds, t.ms, 0};
        s->Tick();
        EXPECT_EQ(door->GetFrame(), t.frame) << t.seconds << "." << t.ms;
    }
}

// A JPEG background of millions of pixels takes up to seconds to decode: the
// screen is drawn at once over a black frame, and again with its background
// once decoded.
TEST_F(ScreenTest, ALargeJpegBackgroundIsDrawnOnceDecoded) {
    constexpr int kWidth = 2048, kHeight = 1024;
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3, 0);
    // Starts at 1 and goes by 3, so it sets the green byte of each pixel and leaves red and blue
    // at 0.
    for (size_t i = 1; i < rgb.size(); i += 3) rgb[i] = 200;
    const std::vector<uint8_t> jpeg = writers::EncodeJpegRgb(rgb, kWidth, kHeight, 90);
    writers::WriteFileBytes(art / "wide.jpg", jpeg.data(), jpeg.size());
    WriteArt("red", 10, 10, 0xFF0000);
    // The last screen's picture.
    std::fill(std::begin(FrontEndFrameBuffer), std::end(FrontEndFrameBuffer), 0xFFFFFFu);
    auto* s = MakeCurrent(new RecordingScreen);
    s->LoadBackdrop("wide");
    FlipbookWidget* w = Flipbook(s, 0);
    w->AddFrame(LoadBitmap("red"));
    w->AddFrame(nullptr);
    w->AddFrame(nullptr);
    EXPECT_EQ(s->Draw(), 1);
    EXPECT_EQ(Pixel(5, 5), 0xFF0000u);
    // The buffer was white before the draw, so 0 shows that the screen blacked it and did not just
    // leave the old picture standing.
    EXPECT_EQ(Pixel(100, 100), 0u) << "the background was decoded before the screen was drawn";
    const int presents = Presents();
    // The ticks bring the decoded background in. The limit of 20000 waits of 5 ms, 100 seconds in
    // sleep alone, makes a background that fails to arrive a failed check instead of a hang.
    for (int step = 0; Pixel(100, 100) == 0 && step < 20000; ++step) {
        s->Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Green was 200 going in, but JPEG is lossy, so the check asks for more than 150 and not for
    // an exact value.
    EXPECT_GT((Pixel(100, 100) >> 8) & 0xFF, 150u) << std::hex << Pixel(100, 100);
    EXPECT_EQ(Pixel(5, 5), 0xFF0000u);
    EXPECT_GT(Presents(), presents);
}

TEST_F(ScreenTest, FullRedrawPaintsBackgroundAndWidgetsPartialOnlyDirtyOnes) {
    WriteArt("back", 640, 480, 0x102030);
    WriteArt("red", 10, 10, 0xFF0000);
    WriteArt("green", 10, 10, 0x00FF00);
    auto* s = MakeCurrent(new RecordingScreen);
    s->SetBackground(LoadBitmap("back"));
    FlipbookWidget* a = Flipbook(s, 0);
    FlipbookWidget* b = Flipbook(s, 20);
    for (FlipbookWidget* w : {a, b}) {
        w->AddFrame(LoadBitmap("red"));
        w->AddFrame(LoadBitmap("green"));
        w->AddFrame(nullptr);
    }
    // The callback below stores the value asked for and returns the one before it.
    bool screenSaver = true;
    (*shell)->screenSaver = [&screenSaver](bool on) {
        bool was = screenSaver;
        screenSaver = on;
        return was;
    };
    EXPECT_EQ(s->Draw(), 1);
    EXPECT_EQ(Pixel(5, 5), 0xFF0000u);
    EXPECT_EQ(Pixel(100, 100), 0x102030u);
    EXPECT_EQ(g_AppContext.screenSaverState, 0);  // matches run with it inhibited
    EXPECT_TRUE(screenSaver);
    // Paint over both, then let only b change: a refresh repaints b alone.
    FrontEndFrameBuffer[5 * kFrontEndWidth + 5] = 0;
    b->SetFrame(1);
    b->SetDirty(1);
    s->Refresh();
    // The 0 was written straight into the buffer without marking a dirty, so a refresh that
    // repainted a would turn it red again.
    EXPECT_EQ(Pixel(5, 5), 0u);
    EXPECT_EQ(Pixel(25, 5), 0x00FF00u);
    // A draw nobody asked for is full.
    s->Draw();
    EXPECT_EQ(Pixel(5, 5), 0xFF0000u);
    // The first draw, the refresh and the second draw present once each.
    EXPECT_EQ(Presents(), 3);
    g_AppContext.screenSaverState = 1;
}

TEST_F(ScreenTest, NoDrawWithoutACurrentScreen) {
    // Not passed to MakeCurrent, which is what makes its Draw return 0.
    RecordingScreen s;
    EXPECT_EQ(s.Draw(), 0);
    EXPECT_EQ(Presents(), 0);
}

TEST_F(ScreenTest, BitmapCacheHoldsAtMost127AndFreesItsEntries) {
    WriteArt("pic", 2, 2, 0x123456);
    RecordingScreen s;  // the first screen makes the cache
    // Taken once the screen exists, so that bitmaps registered by its construction do not count as
    // cache entries.
    const size_t before = BitmapRegistry.size();
    // Static, so the c_str pointers handed to the cache stay valid after the test ends.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int i = 0; i < 128; ++i) n.push_back("pic" + std::to_string(i));
        return n;
    }();
    // All entries load the same file through a name of their own.
    for (int i = 0; i < 127; ++i) {
        WriteArt(names[i], 2, 2, 0x123456);
        ASSERT_EQ(PreloadCachedBitmap(names[i].c_str()), 1) << i;
    }
    WriteArt(names[127], 2, 2, 0);
    EXPECT_EQ(PreloadCachedBitmap(names[127].c_str()), 0);
    EXPECT_EQ(BitmapRegistry.size(), before + 127);

    // The flag tells who owns the result: 1 means the cache's shared bitmap, which the caller must
    // not free, and 0 a bitmap of the caller's own, freed below. The name refused by the full
    // cache still loads, but uncached.
    int cached = -1;
    DIBitmap* shared = GetCachedBitmap(names[5].c_str(), &cached);
    EXPECT_EQ(cached, 1);
    DIBitmap* own = GetCachedBitmap(names[127].c_str(), &cached);
    EXPECT_EQ(cached, 0);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    FreeBitmap(own);

    // The second removal finds nothing and returns 0. The slot it left brings the cache from 127
    // to 126 entries, so the name refused before now fits.
    EXPECT_EQ(RemoveCachedBitmap(names[5].c_str()), 1);
    EXPECT_EQ(RemoveCachedBitmap(names[5].c_str()), 0);
    EXPECT_EQ(PreloadCachedBitmap(names[127].c_str()), 1);
    EXPECT_EQ(GetCachedBitmap(names[6].c_str(), &cached), GetCachedBitmap(names[6].c_str(), &cached));
    EXPECT_EQ(cached, 1);

    // Freeing also switches the cache off: preloads return 0 until another screen is constructed.
    FreeBitmapCache();
    EXPECT_EQ(BitmapRegistry.size(), before);
    EXPECT_TRUE(IsBitmapCacheOff());
    EXPECT_EQ(PreloadCachedBitmap("pic"), 0);
    RecordingScreen next;  // the next screen makes a new one
    EXPECT_FALSE(IsBitmapCacheOff());
    EXPECT_EQ(PreloadCachedBitmap("pic"), 1);
}

TEST_F(ScreenTest, ScreensShareTheCacheWhileItIsOn) {
    auto* first = new RecordingScreen;
    // This test writes no picture of that name, yet the preload returns 1 and takes an entry, the
    // one counted at the end.
    ASSERT_EQ(PreloadCachedBitmap("missing"), 1);
    delete first;
    RecordingScreen second;
    EXPECT_EQ(g_GameSingletons.Get<BitmapCache>(GameSingletons::BitmapCache)->count, 1);
}

TEST_F(ScreenTest, AWidgetBeyondTheLastSlotIsDroppedWithItsArt) {
    WriteArt("a", 4, 4, 1);
    RecordingScreen s;
    for (int i = 0; i < kMaxWidgets; ++i) ASSERT_NE(Flipbook(&s, 0), nullptr);
    EXPECT_EQ(Flipbook(&s, 0), nullptr);
    // Counted before the late widget loads its picture. An equal count afterwards shows that the
    // refused widget, whose ownership went to AddWidget, was destroyed together with its bitmap.
    const size_t before = BitmapRegistry.size();
    auto late = std::make_unique<FlipbookWidget>(&s, WidgetLayout{.rect = {0, 0, 10, 10}});
    late->AddFrame(LoadBitmap("a"));
    EXPECT_EQ(s.AddWidget(std::move(late)), nullptr);
    EXPECT_EQ(BitmapRegistry.size(), before);
    EXPECT_EQ(s.LastIndex(), kMaxWidgets - 1);
}

// A batch shows no frame: clearing it writes nothing and presents nothing.
TEST_F(ScreenTest, ClearingTheFrameIsSkippedInABatch) {
    for (const bool batch : {false, true}) {
        std::fill(std::begin(FrontEndFrameBuffer), std::end(FrontEndFrameBuffer), 0x123456u);
        const int presents = Presents();
        SetBatchMode(batch);
        ClearFrontEndFrame();
        // Batch mode is global, so it is switched off again before the next round or test.
        SetBatchMode(false);
        const uint32_t expected = batch ? 0x123456u : 0u;
        EXPECT_EQ(std::count(std::begin(FrontEndFrameBuffer), std::end(FrontEndFrameBuffer), expected),
                  std::ssize(FrontEndFrameBuffer))
            << batch;
        EXPECT_EQ(Presents() - presents, batch ? 0 : 1) << batch;
    }
}

}  // namespace
