/*
 * Draws parts of the match HUD into an 8-bit frame held in memory and reads single pixels back.
 * Tests write bitmaps filled with one index, or set a colour index, so the value found at a pixel
 * tells which element drew it. Target installs a new frame behind the global g_RenderTarget8,
 * which the gauges and the radar draw into, while the test of the whole HUD reads its pixels from
 * the HUD overlay. Art must be written before the object that loads it, and Target must be called
 * before anything is laid out or drawn. TearDown resets both globals, because the frame dies with
 * the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/DataPack.h"
#include "frontend/InfoBar.h"
#include "render/Graphics.h"
#include "tools/writers/BitmapWriter.h"
#include "tools/writers/TempDir.h"
#include "tools/writers/ZipWriter.h"

namespace {

// The value of an untouched pixel. Images and colours in these tests use other indexes, so finding
// 255 proves that nothing was drawn there.
constexpr uint8_t kClear = 255;

class InfoBarTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The static initialiser runs once per process. RadarTest inherits this set-up and gets
        // the stored result instead of opening the pack a second time.
        static bool opened = [] {
            unsetenv("WINDIR");
            writers::ZipWriter zip;
            zip.AddStored("fonts/PixelOperator.ttf", writers::ReadFileBytes(std::string(YRRA_SOURCE_DIR) +
                                                                            "/pack/fonts/PixelOperator.ttf"));
            return DataPack::OpenBytes(zip.Build().bytes);
        }();
        ASSERT_TRUE(opened);
    }
    void SetUp() override {
        art = tmp.Path() / "Data" / "assets8";
        g_AppContext.menuArtFolder = art.string().c_str();
    }
    void TearDown() override {
        // g_RenderTarget8 points into the frame member, so it has to be emptied before the fixture
        // is destroyed.
        FreeHudOverlay();
        g_RenderTarget8 = {};
    }

    // An 8-bit image of one index.
    void WriteImage(const std::string& name, int w, int h, uint8_t index) {
        // The 256 palette entries are all zero because the tests compare indexes and not colours.
        writers::BmpLayout layout{w, h, 8, 0, std::vector<uint32_t>(256, 0), {}};
        layout.pixels = writers::StoreRows(std::vector<uint32_t>(size_t(w) * h, index), w, h, 8, false);
        const auto bytes = writers::WriteBmp(layout);
        writers::WriteFileBytes(art / (name + ".bmp"), bytes.data(), bytes.size());
    }
    void Target(int w, int h) {
        // The frame is filled before its address is taken, since assign may move the buffer. A
        // second call in the same test therefore gives both a blank frame and a valid pointer. The
        // pitch equals the width, so rows have no padding.
        frame.assign(size_t(w) * h, kClear);
        g_RenderTarget8 = RenderTarget8{frame.data(), w, w, h, 0, 0};
    }
    uint8_t At(int px, int py) const {
        return frame[size_t(py) * size_t(g_RenderTarget8.pitch) + size_t(px)];
    }
    // The height of the run of index drawn in column px, counted up from the row bottom.
    int ColumnHeight(int px, int bottom, uint8_t index) const {
        // Counting stops at the first pixel of another index or above row 0. A bottom pixel of
        // another index gives 0; with bottom 12 and only rows 12 and 11 filled the result is 2.
        int h = 0;
        while (bottom - h >= 0 && At(px, bottom - h) == index) ++h;
        return h;
    }

    writers::TempDir tmp;
    std::filesystem::path art;
    // Owns the pixels that g_RenderTarget8 points to.
    std::vector<uint8_t> frame;
};

TEST(InfoBarClock, TextOfTheRemainingPeriodTime) {
    struct Case {
        int32_t ms;
        const char* text;
    } cases[] = {{61500, "1:01"},   {59999, "0:59"}, {0, "0:00"},
                 {600000, "10:00"}, {999, "0:00"},   {1000, "0:01"}};
    // Milliseconds are cut to whole seconds, not rounded: 59999 stays at 0:59 and 999 at 0:00.
    // Seconds take two digits, minutes as many as they need.
    for (const Case& c : cases) {
        char text[16];
        InfoBar::FormatClock(c.ms, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.ms;
    }
}

TEST_F(InfoBarTest, HealthGaugeSegmentsRiseTowardsTheFullHeight) {
    Target(200, 20);
    InfoBarSlot gauge;
    gauge.Setup(12, 9, 2, 8);
    gauge.x = 10;
    gauge.y = 5;
    gauge.colour = 40;
    gauge.level = 12;
    EXPECT_EQ(gauge.Draw(), 1);
    const int bottom = 5 + 8 - 1;
    for (int i = 0; i < 12; ++i) {
        // Segment heights climb from 2 towards 8, a span of 6 spread over 12 segments with integer
        // division. Segment 5 is 30 / 12 + 2 = 4 high, and segment 11 is 66 / 12 + 2 = 7, one
        // short of the full height.
        const int expected = i * 6 / 12 + 2;
        EXPECT_EQ(ColumnHeight(10 + 9 * i, bottom, 40), expected) << i;
        // The last of the segment's nine columns is as high as the first, so neighbouring segments
        // touch without a gap.
        EXPECT_EQ(ColumnHeight(10 + 9 * i + 8, bottom, 40), expected) << i;
    }
    // Column 118 is the first one past the twelfth segment, and column 7 lies left of the gauge's
    // x of 10.
    EXPECT_EQ(At(10 + 9 * 12, bottom), kClear);
    EXPECT_EQ(ColumnHeight(7, bottom, 40), 0);

    // Level 0 shows the fill as one thin bar; maximum 0 draws nothing.
    Target(200, 20);
    gauge.level = 0;
    gauge.fill = 0.05f;
    gauge.Draw();
    EXPECT_EQ(ColumnHeight(10, bottom, 40), 2);
    EXPECT_EQ(At(11, bottom), kClear);
    gauge.maximum = 0;
    // The level is raised again so that the zero maximum alone is what stops the drawing.
    gauge.level = 5;
    Target(200, 20);
    EXPECT_EQ(gauge.Draw(), 0);
    EXPECT_EQ(std::count(frame.begin(), frame.end(), 40), 0);
}

TEST_F(InfoBarTest, ImageGaugeRevealsItsImageByLevel) {
    WriteImage("speed01", 20, 4, 17);
    Target(40, 10);
    CDDSurfaceOwner gauge;
    ASSERT_TRUE(gauge.SetImage("speed01"));
    const RleImage* first = gauge.image.get();
    // The same name in another case succeeds and keeps the image object already loaded.
    EXPECT_TRUE(gauge.SetImage("SPEED01"));
    EXPECT_EQ(gauge.image.get(), first);
    // Using the image width as the maximum makes one level equal to one pixel column. A fraction
    // of 0.25 of 20 gives level 5, which reveals columns 0 to 4 and leaves column 5 clear.
    gauge.Setup(gauge.width, 1, 0, 0);
    gauge.SetFraction(0.25f);
    EXPECT_EQ(gauge.level, 5);
    gauge.Draw();
    EXPECT_EQ(At(4, 3), 17);
    EXPECT_EQ(At(5, 0), kClear);
    gauge.SetFraction(1.5f);
    // Fractions above 1 are held at the last column, 20 - 1 = 19.
    EXPECT_EQ(gauge.level, 19);
    EXPECT_FALSE(gauge.SetImage("nothing"));
    // A failed load also drops the earlier image's size.
    EXPECT_EQ(gauge.width, 0);
}

TEST_F(InfoBarTest, LayoutFollowsTheHudSize) {
    WriteImage("frper", 80, 50, 1);
    WriteImage("frdamgA", 120, 40, 2);
    WriteImage("frdamgB", 120, 40, 3);
    WriteImage("frradar", 84, 64, 4);
    WriteImage("frshot", 150, 110, 5);
    WriteImage("frspeed", 100, 30, 6);
    struct Case {
        // The HUD size is what the layout must be computed from: a 1920 x 1080 frame is laid out
        // at half size, 960 x 540, and a 640 x 480 frame at its own size.
        int frameW, frameH, hudW, hudH;
    } cases[] = {{640, 480, 640, 480}, {1920, 1080, 960, 540}};
    for (const Case& c : cases) {
        Target(c.frameW, c.frameH);
        // The constructor does the layout, so the art files and the render target have to be in
        // place by now.
        InfoBar hud;
        const int W = c.hudW, H = c.hudH;
        EXPECT_EQ(hud.clockFrame.x, (W - 80) / 2) << W;
        EXPECT_EQ(hud.clockFrame.y, 2);
        // The 80 is two 40-pixel panels stacked at the bottom: with H at 480 the home panel starts
        // at 397 and the away panel at 435.
        EXPECT_EQ(hud.homePanel.y, H - 80 - 3) << W;
        EXPECT_EQ(hud.awayPanel.y, H - 40 - 5) << W;
        EXPECT_EQ(hud.homeGauge2.y, H - 80 + 33);
        EXPECT_EQ(hud.homeScoreText.x, 120 - 32);
        EXPECT_EQ(hud.messageFrame.x, 100);
        EXPECT_EQ(hud.radarFrame.x, W - 84 - 20) << W;
        EXPECT_EQ(hud.radarFrame.y, H - 64 - 20) << W;
        EXPECT_EQ(hud.radar.offsetX, 40);
        EXPECT_EQ(hud.radar.offsetY, 30);
        EXPECT_EQ(hud.shotFrame.x, W - 150);
        EXPECT_EQ(hud.GetShotViewOrigin().x, W - 150 + 25);
        EXPECT_EQ(hud.reticle.y, 25);
        EXPECT_EQ(hud.shotTitle.y, 110);
        EXPECT_EQ(hud.controlledTeamName.y, 30);
        EXPECT_EQ(hud.controlledLines[0].y, 30 + hud.controlledTeamName.height + 2);
        // The line position above is computed from this height, so a height of zero would make
        // that check weaker.
        EXPECT_GT(hud.controlledTeamName.height, 0);
        EXPECT_FALSE(HudOverlayActive());

        // The reduced HUD draws the clock frame and the period marker only.
        BeginHudOverlay();
        // Clearing fills the overlay with 255, which lets the corner pixel below show that the
        // reduced HUD left it alone.
        ClearHudOverlay();
        hud.Update(false);
        EndHudOverlay();
        const HudOverlayView view = GetHudOverlay();
        auto overlay = [&](int px, int py) {
            return view.pixels[size_t(py) * size_t(view.pitch) + size_t(px)];
        };
        EXPECT_EQ(overlay(hud.clockFrame.x, 2), 1);
        EXPECT_EQ(overlay(hud.clockFrame.x + 19, 42), 0);  // period 1's marker, no palette: index 0
        // Another 19 pixels to the right the frame's own index still shows, so the marker covers
        // only its own place.
        EXPECT_EQ(overlay(hud.clockFrame.x + 38, 42), 1);
        EXPECT_EQ(overlay(0, H - 1), kClear);
        // Each pass uses another HUD size and starts with a new overlay. TearDown frees it once
        // more after the last pass, so FreeHudOverlay has to accept a repeated call.
        FreeHudOverlay();
    }
}

TEST_F(InfoBarTest, ShotFlagsLastUntilTheNextTick) {
    WriteImage("nhshotp", 50, 10, 9);
    Target(640, 480);
    InfoBar hud;
    // Power is a percentage of the 50-pixel image: 50 gives 25, while 100 is held at the last
    // column, 49.
    EXPECT_EQ(hud.SetShotPower(50.0f), 25);
    EXPECT_EQ(hud.SetShotPower(100.0f), 49);
    hud.ShowShotCamera();
    hud.ShowShotPower();
    hud.ShowReticleAt(5, 6);
    // With the camera and the power both shown, Update asks for the title; with the camera alone,
    // as after the tick below, it asks for the caption.
    hud.Update(true);
    EXPECT_EQ(hud.shotTitleWanted, 1);
    EXPECT_EQ(hud.shotCaptionWanted, 0);
    hud.Tick();
    // Tick clears all three flags, so whoever wants an element kept on screen has to ask for it
    // again after each tick.
    EXPECT_EQ(hud.shotCameraShown + hud.shotPowerShown + hud.reticleShown, 0);
    hud.ShowShotCamera();
    hud.Update(true);
    EXPECT_EQ(hud.shotTitleWanted, 0);
    EXPECT_EQ(hud.shotCaptionWanted, 1);
    hud.SetReticleMode(2);
    EXPECT_EQ(hud.reticleShown, 1);
    // A mode outside the known ones changes nothing, so the reticle stays as mode 2 left it.
    hud.SetReticleMode(7);
    EXPECT_EQ(hud.reticleShown, 1);
    hud.SetReticleMode(0);
    EXPECT_EQ(hud.reticleShown, 0);
}

class RadarTest : public InfoBarTest {
protected:
    void SetUp() override {
        InfoBarTest::SetUp();
        Target(200, 200);
        // Graphics start-up sizes the polygon filler's stacks to the frame.
        EdgeStacks.left.assign(200, 0);
        EdgeStacks.right.assign(200, 0);
        // Layout takes its size from a drawable, and this one supplies a width and height without
        // any image.
        struct Frame : CDDDrawable {
            int Draw() override { return 1; }
        } f;
        f.width = f.height = 104;  // half extents 50
        radar.Layout(f, 200.0f, 100.0f);
        radar.x = radar.y = 50;  // centre (100, 100)
        // Distinct indexes tell the blips apart: 11 to 13 mark entries 1 to 3, 14 marks the rok
        // and 15 its line. Index 10 would mark entry 0, the centre.
        radar.colours = {10, 11, 12, 13, 14, 15};
        scene.centreId = 0;
        scene.present[0] = true;
    }
    void TearDown() override {
        EdgeStacks = {};
        InfoBarTest::TearDown();
    }
    InfoBarRadar radar;
    RadarScene scene;
};

TEST_F(RadarTest, BlipsWithinRangeAreDrawnTurnedByTheHeading) {
    // Both axes share 50 / 200 = 0.25 although Layout was given 200 and 100, so distances are not
    // distorted. A blip 40 units ahead lands 10 pixels above the centre.
    EXPECT_FLOAT_EQ(radar.scaleX, 0.25f);
    EXPECT_FLOAT_EQ(radar.scaleY, 0.25f);
    scene.present[1] = scene.present[2] = scene.present[3] = true;
    scene.positions[1][0] = 170.0f;   // the edge of the range: shown
    scene.positions[2][0] = -171.0f;  // beyond it: not shown
    scene.positions[3][1] = 40.0f;    // ahead: up the screen
    radar.DrawScene(scene);
    // 170 * 0.25 = 42.5, which is drawn 42 pixels to the right of the centre.
    EXPECT_EQ(At(100 + 42, 100), 11);
    EXPECT_EQ(std::count(frame.begin(), frame.end(), 12), 0);
    EXPECT_EQ(At(100, 90), 13);
    EXPECT_EQ(std::count(frame.begin(), frame.end(), 10), 0);  // not the centre itself
    EXPECT_EQ(std::count(frame.begin(), frame.end(), 14), 0);  // no rok present

    // Turned a quarter: what lies ahead is drawn to the left.
    Target(200, 200);
    scene.heading = 3.14159265f / 2;
    radar.DrawScene(scene);
    EXPECT_EQ(At(90, 100), 13);
}

TEST_F(RadarTest, TheLooseRokGetsALineAndACarriedOneTheGoalArrow) {
    scene.present[6] = true;
    scene.positions[6][0] = 80.0f;
    radar.DrawScene(scene);
    EXPECT_EQ(At(120, 100), 14);
    EXPECT_EQ(At(110, 102), 15);  // the line from the centre

    // A radar hanging over the target's edge keeps its blip and line inside the target.
    Target(200, 200);
    // This moves the centre to (230, 100), outside the 200-pixel frame. The blip lies 42.5 pixels
    // left of and below it, which brings it back inside at (188, 142), and only the part of the
    // line left of column 200 can be drawn.
    radar.x = 180;
    scene.positions[6][0] = -170.0f;
    scene.positions[6][1] = -170.0f;
    radar.DrawScene(scene);
    EXPECT_EQ(At(188, 142), 14);
    EXPECT_GT(std::count(frame.begin(), frame.end(), 15), 5);
    radar.x = 50;

    struct Case {
        int centreId;
        float heading;
        int px, py;  // a pixel inside the arrow
    } cases[] = {{1, 0.0f, 102, 62}, {0, 0.0f, 102, 142}, {1, 3.14159265f, 102, 142}};
    // At heading 0 the centres 1 and 0 get arrows at opposite ends, so the centre's id decides
    // which goal is meant. Half a turn moves the arrow for centre 1 from the top to the bottom.
    for (const Case& c : cases) {
        Target(200, 200);
        scene.centreId = c.centreId;
        scene.heading = c.heading;
        // The rok keeps its position and its present flag, so it is this flag alone that replaces
        // the blip and the line with the arrow.
        scene.rokCarried = true;
        radar.DrawScene(scene);
        EXPECT_EQ(At(c.px, c.py), 230) << c.centreId << " " << c.heading;
        EXPECT_EQ(std::count(frame.begin(), frame.end(), 14), 0);
        EXPECT_EQ(std::count(frame.begin(), frame.end(), 15), 0);
    }
}

}  // namespace
