/*
 * Steps single widgets by hand on a recording screen and compares the resulting frames, sounds,
 * commands, bitmap counts and pixels. Hover and held state choose the frame a flipbook makes for,
 * and StepFrames moves it one frame nearer until it returns 0 at rest. Tests that draw or collect
 * commands make their screen current first; the others use the widget's screen directly.
 */
#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "render/Fonts.h"
#include "tests/frontend/FrontEndFixture.h"

namespace {

using namespace fetest;
using Commands = std::vector<std::pair<int, int>>;

class WidgetTest : public FrontEndTest {
protected:
    // Steps until the widget rests; the frames it passed through.
    static std::vector<int> Run(Widget* w) {
        // The frame shown before the first step is not recorded. The loop ends only when
        // StepFrames returns 0, so a looping flipbook must not be passed here.
        std::vector<int> frames;
        while (w->StepFrames()) frames.push_back(w->GetFrame());
        return frames;
    }
};

TEST_F(WidgetTest, DoorRisesAndFallsWithOneSoundEachWay) {
    RecordingScreen s;
    auto* door = s.Add<FlipbookWidget>(
        {.rect = {0, 0, 10, 10}, .frames = RunToFrame(5), .riseSound = 294, .fallSound = 295});
    door->SetHovered(1);
    EXPECT_EQ(Run(door), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Sounds(), (std::vector<int>{294}));
    Sounds().clear();
    door->SetHovered(0);
    EXPECT_EQ(Run(door), (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_EQ(Sounds(), (std::vector<int>{295}));
}

TEST_F(WidgetTest, PressedFlipbookShowsHeldThenHoverAfterRelease) {
    RecordingScreen s;
    auto* w = Flipbook(&s, 0);
    w->SetHovered(1);
    EXPECT_EQ(w->OnPress(), 1);
    // Frame 2 is the held one and frame 1 the hovered one; release goes back to 1, not 0, because
    // hover is still set.
    Run(w);
    EXPECT_EQ(w->GetFrame(), 2);
    EXPECT_EQ(w->OnRelease(), 1);
    Run(w);
    EXPECT_EQ(w->GetFrame(), 1);
    EXPECT_TRUE(Sounds().empty());  // three frames: no door sounds
}

TEST_F(WidgetTest, HiddenWidgetNeitherMovesNorHits) {
    RecordingScreen s;
    auto* w = Flipbook(&s, 0);
    // Held gives the widget a frame to move to, so the 0 from StepFrames comes from hiding, not
    // from being at rest.
    w->SetHeld(1);
    w->SetHidden(1);
    EXPECT_EQ(w->StepFrames(), 0);
    EXPECT_EQ(w->HitTest(5, 5), 0);
    w->SetHidden(0);
    EXPECT_EQ(w->HitTest(5, 5), 1);
    EXPECT_EQ(w->HitTest(10, 5), 0);  // the right edge is outside
}

TEST_F(WidgetTest, LoopFlipbookReportsItsEnd) {
    for (int loop : {1, 0}) {
        SCOPED_TRACE(loop);
        auto* s = MakeCurrent(new RecordingScreen);
        auto* w = s->Add<LoopFlipbookWidget>({.rect = {0, 0, 10, 10},
                                              .frames = RunToFrame(2),
                                              .hover = 1,
                                              .held = 1,
                                              .pressSound = 50,
                                              .loop = loop});
        // Ties sound 50 to frame 1, which the looping run reaches on steps 1, 3 and 5.
        w->SetSoundFrame(1);
        std::vector<int> frames;
        for (int step = 0; step < 6; ++step) {
            w->StepFrames();
            s->Refresh();
            frames.push_back(w->GetFrame());
        }
        // When looping, the step after frame 1 goes to 0, so frame 2 is never seen and every two
        // steps send one 102. Otherwise the widget stays on 2 and sends 102 once, however many
        // steps follow.
        if (loop) {
            EXPECT_EQ(frames, (std::vector<int>{1, 0, 1, 0, 1, 0}));
            EXPECT_EQ(s->commands, (Commands{{102, 0}, {102, 0}, {102, 0}}));
            EXPECT_EQ(Sounds(), (std::vector<int>{50, 50, 50}));
        } else {
            EXPECT_EQ(frames, (std::vector<int>{1, 2, 2, 2, 2, 2}));
            EXPECT_EQ(s->commands, (Commands{{102, 0}}));
            s->Draw();  // a full redraw reports again
            EXPECT_EQ(s->commands.size(), 2u);
        }
        Sounds().clear();
        g_GameSingletons[GameSingletons::CurrentScreen].Destroy();
    }
}

TEST_F(WidgetTest, TextInputKeepsRoomForItsTerminator) {
    RecordingScreen s;
    auto* t = s.Add<TextInputWidget>({.rect = {0, 0, 10, 10}});
    EXPECT_EQ(t->OnChar(8), 1);
    EXPECT_STREQ(t->GetText(), "");
    // 79 letters and the terminator make 80 characters, so the next letter is refused with 0 and
    // the length stays 79.
    for (int i = 0; i < 79; ++i) ASSERT_EQ(t->OnChar('a' + i % 26), 1);
    EXPECT_EQ(t->OnChar('Z'), 0);
    EXPECT_EQ(t->GetLength(), 79);
    EXPECT_EQ(std::string(t->GetText()).size(), 79u);
    EXPECT_EQ(t->OnChar(127), 0);
    EXPECT_EQ(t->OnChar(31), 0);
    EXPECT_EQ(t->OnRelease(), 0);
}

TEST_F(WidgetTest, KindsAndFocusability) {
    RecordingScreen s;
    const WidgetRect rect{0, 0, 10, 10};
    struct Case {
        Widget* w;
        int kind, inert, hits;
    };
    // Inert and hit are separate answers: a sign is inert yet still hit, while display and loop
    // widgets are neither focusable nor hit.
    const Case cases[] = {
        {s.Add<ButtonWidget>({.rect = rect, .frames = kIdleHoverHeldFrames, .group = 3}), 5, 0, 1},
        {Flipbook(&s, 0), 1, 0, 1},
        {s.Add<SignFlipbookWidget>({.rect = rect, .frames = RunToFrame(1)}), 1, 1, 1},
        {s.Add<TextInputWidget>({.rect = rect}), 0, 0, 1},
        {s.Add<DisplayWidget>({.rect = rect}), 7, 1, 0},
        {s.Add<LoopFlipbookWidget>({.rect = rect, .frames = RunToFrame(2), .loop = 1}), 6, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.w->GetKind(), c.kind);
        EXPECT_EQ(c.w->IsInert(), c.inert);
        EXPECT_EQ(c.w->HitTest(0, 0), c.hits);
    }
}

TEST_F(WidgetTest, ReleaseFramesFreesEachOwnedBitmapOnce) {
    WriteArt("a", 4, 4, 1);
    WriteArt("b", 4, 4, 2);
    WriteArt("back", 640, 480, 3);
    auto* s = new RecordingScreen;
    s->SetBackground(LoadBitmap("back"));
    PreloadCachedBitmap("b");
    // Includes the background and the cached picture already: base + 1 adds the owned sheet, base
    // - 1 lacks the background, and base - 2 the cached picture too.
    const size_t base = BitmapRegistry.size();
    // Six slots, 0 to 5. A null picture takes one as well, so the seventh call below finds none
    // left.
    auto* w = s->Add<FlipbookWidget>({.rect = {0, 0, 4, 4}, .frames = RunToFrame(5)});
    DIBitmap* owned = LoadBitmap("a");
    int cached = 0;
    DIBitmap* shared = GetCachedBitmap("b", &cached);
    // The flag is handed to AddFrame below; a picture taken as owned would be freed while the
    // cache still holds it.
    ASSERT_EQ(cached, 1);
    w->AddFrameAt(s->GetBackground(), 0, 4, 4, 0, 0, 0, 0);
    w->AddFrame(owned);
    w->AddFrameAt(owned, 0, 2, 2, 0, 0, 2, 2);  // a second cut of the same sheet
    w->AddFrame(shared, cached);
    w->AddFrame(nullptr);
    w->AddFrame(owned);
    w->AddFrame(owned);  // beyond the slots: refused, never written
    EXPECT_EQ(w->FramesAdded(), 6);
    EXPECT_EQ(BitmapRegistry.size(), base + 1);
    w->SetHovered(1);
    // The sheet sits in slots 1, 2 and 5 but must be freed once; the release also clears the hover
    // set above.
    w->ReleaseFrames();
    EXPECT_EQ(BitmapRegistry.size(), base);  // only the owned sheet went
    EXPECT_EQ(w->FramesAdded(), 0);
    EXPECT_FALSE(w->IsHovered());
    w->AddFrame(LoadBitmap("a"));
    delete s;  // the widget frees its new frame; the background goes with the screen
    EXPECT_EQ(BitmapRegistry.size(), base - 1);
    FreeBitmapCache();
    EXPECT_EQ(BitmapRegistry.size(), base - 2);
}

TEST_F(WidgetTest, LabelsShowByKindAndState) {
    ASSERT_NE(GetSystemFont(16), nullptr);
    struct Case {
        int kind;  // 1 flipbook, 7 display
        int hover, held;
        uint32_t colour;  // 0: no label
    };
    const Case cases[] = {{1, 0, 0, 0}, {1, 1, 0, 0xFFFFFF}, {1, 1, 1, 0xFF0000}, {7, 0, 0, 0xFFFF00}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind * 100 + c.hover * 10 + c.held);
        auto* s = MakeCurrent(new RecordingScreen);
        // The cast gives both branches one type, since pointers to the two widget classes do not
        // convert to each other.
        Widget* w = c.kind == 7 ? static_cast<Widget*>(s->Add<DisplayWidget>(
                                      {.rect = {10, 10}, .hover = c.hover, .held = c.held}))
                                : s->Add<FlipbookWidget>({.rect = {10, 10, 60, 30},
                                                          .frames = kIdleHoverHeldFrames,
                                                          .hover = c.hover,
                                                          .held = c.held});
        w->SetLabel("WWWW");
        // No frame pictures are added, so on a zeroed buffer a lit pixel can only come from the
        // label.
        std::fill(std::begin(FrontEndFrameBuffer), std::end(FrontEndFrameBuffer), 0u);
        s->Draw();
        uint32_t seen = 0;
        for (int y = 10; y < 40; ++y)
            for (int x = 10; x < 70; ++x)
                if (Pixel(x, y)) seen = Pixel(x, y);
        EXPECT_EQ(seen, c.colour);
    }
}

}  // namespace
