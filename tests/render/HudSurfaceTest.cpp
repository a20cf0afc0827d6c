/*
 * Pins down the 8-bit surface drawn over the frame and the run-length coded images put on it. The
 * first tests fit that surface to a frame and follow one overlay from begin to release; the next
 * ones encode rows in memory and blit them, and the sprite tests write bitmaps into the fixture's
 * data folder and load them back. Overlay and blit both work on the global g_RenderTarget8, so a
 * test that points it at a local buffer has to clear it before the buffer goes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/core/ImageChecks.h"
#include "render/HudSurface.h"
#include "tests/render/RenderFixture.h"
#include "tools/writers/BitmapWriter.h"

namespace {

// The expected scales follow the whole multiples of 480 rows in the height, with 1 as the least.
// 2000x1500 gives 3; its width 2000 / 3 = 666 is cut to 664, a multiple of four, and the 2000 - 3
// * 664 = 8 columns left over are halved into an offset of 4. An odd leftover rounds down, so 961
// rows at scale 2 leave one row and offset 0.
TEST(HudSurface, FitsTheFrame) {
    struct Case {
        int w, h;
        HudFit expected;
    } cases[] = {
        {640, 480, {1, 640, 480, 0, 0}}, {1920, 1080, {2, 960, 540, 0, 0}}, {2000, 1500, {3, 664, 500, 4, 0}},
        {640, 400, {1, 640, 400, 0, 0}}, {1442, 961, {2, 720, 480, 1, 0}},  {1000, 1441, {3, 332, 480, 2, 0}},
    };
    for (const Case& c : cases) {
        const HudFit f = FitHudSurface(c.w, c.h);
        EXPECT_EQ(f.scale, c.expected.scale) << c.w << "x" << c.h;
        EXPECT_EQ(f.width, c.expected.width) << c.w << "x" << c.h;
        EXPECT_EQ(f.height, c.expected.height) << c.w << "x" << c.h;
        EXPECT_EQ(f.offsetX, c.expected.offsetX) << c.w << "x" << c.h;
        EXPECT_EQ(f.offsetY, c.expected.offsetY) << c.w << "x" << c.h;
    }
}

TEST(HudSurface, OverlayRedirectsDrawingAndIsTakenOnce) {
    std::vector<uint8_t> frame(1920 * 1080, 7);
    g_RenderTarget8 = RenderTarget8{frame.data(), 1920, 1920, 1080, 0, 0};
    // Begin swaps the global target for the overlay's own pixels, which is why the width read next
    // is 960 and why the write of 3 below must not reach the frame, still 7 after End puts the old
    // target back.
    BeginHudOverlay();
    ASSERT_TRUE(HudOverlayActive());
    EXPECT_EQ(g_RenderTarget8.width, 960);
    EXPECT_EQ(GetHudOverlayScale(), 2);
    EXPECT_EQ(HudOverlayToScreen({10, 20}).x, 20);
    ClearHudOverlay();
    g_RenderTarget8.pixels[0] = 3;
    EndHudOverlay();
    EXPECT_EQ(g_RenderTarget8.pixels, frame.data());
    EXPECT_EQ(frame[0], 7);
    EXPECT_TRUE(TakeHudOverlay());
    EXPECT_FALSE(TakeHudOverlay());  // not drawn again since
    // Taking the overlay only uses up the news that it was drawn; its pixels stay readable until
    // it is freed. Pixel 1 still has the 255 that clearing wrote, the value the encoder treats as
    // transparent.
    const HudOverlayView view = GetHudOverlay();
    EXPECT_EQ(view.pixels[0], 3);
    EXPECT_EQ(view.pixels[1], 255);
    FreeHudOverlay();
    g_RenderTarget8 = {};
}

// Rows given top-down; the encoder reads them bottom-up as a bitmap stores them.
std::unique_ptr<RleImage> Encode(const std::vector<std::vector<uint8_t>>& rows) {
    // The width comes from the first row, so there must be at least one row and they must be
    // equally long. The last argument of the encoder equals the width because the rows are joined
    // without padding.
    const uint32_t w = static_cast<uint32_t>(rows[0].size()), h = static_cast<uint32_t>(rows.size());
    std::vector<uint8_t> stored;
    for (size_t r = rows.size(); r-- > 0;) stored.insert(stored.end(), rows[r].begin(), rows[r].end());
    return EncodeRleImage(stored, w, h, w);
}

TEST(RleImage, RunsAreCutAt127AndTrailingSkipsKept) {
    std::vector<uint8_t> opaque(200, 9);
    std::vector<uint8_t> tail = {1, 2, 255, 255, 255};
    tail.resize(200, 255);
    auto image = Encode({opaque, tail});
    ASSERT_TRUE(image);
    const std::vector<uint8_t>& d = image->data;
    // A header with the top bit set counts the pixels that follow it, at most 127. The 200 opaque
    // pixels become 127 and 73, so the second header is at 1 + 127 = 128 and the next row starts
    // at 202.
    EXPECT_EQ(d[0], 0x80 | 127);
    EXPECT_EQ(d[128], 0x80 | 73);
    ASSERT_EQ(image->rowStart[1], 1u + 127 + 1 + 73);
    const size_t r1 = image->rowStart[1];
    EXPECT_EQ(d[r1], 0x82);
    EXPECT_EQ(d[r1 + 1], 1);
    // A header without the top bit is a skip. The 198 transparent pixels after 1 and 2 are written
    // as 127 and 71 even though nothing opaque follows them.
    EXPECT_EQ(d[r1 + 3], 127);
    EXPECT_EQ(d[r1 + 4], 71);
    EXPECT_EQ(d.size(), r1 + 5);
}

TEST(RleImage, BlitKeepsTransparentPixelsAndStopsAtTheTargetEdges) {
    auto image = Encode({{1, 255, 3, 4}, {5, 6, 255, 8}, {9, 9, 9, 9}});
    std::vector<uint8_t> frame(6 * 4, 0);
    g_RenderTarget8 = RenderTarget8{frame.data(), 6, 6, 4, 0, 0};
    // The size asked for is larger than the 4x3 image and the 6x4 target. From column 3 and row 2
    // only three columns and two rows fit, so 4 and 8 are cut off on the right and the row of
    // nines falls below the edge.
    BlitRleImage(3, 2, 100, 100, image.get());
    const std::vector<uint8_t> expected = {0, 0, 0, 0, 0, 0,  //
                                           0, 0, 0, 0, 0, 0,  //
                                           0, 0, 0, 1, 0, 3,  //
                                           0, 0, 0, 5, 6, 0};
    EXPECT_EQ(frame, expected);
    // Starting past the right edge, past the bottom or without an image must leave the frame as it
    // was.
    BlitRleImage(7, 0, 4, 3, image.get());
    BlitRleImage(0, 5, 4, 3, image.get());
    BlitRleImage(0, 0, 4, 3, nullptr);
    EXPECT_EQ(frame, expected);
    g_RenderTarget8 = {};
}

class SpriteTest : public RenderTest {};

TEST_F(SpriteTest, SpriteLoadsFromTheArtFolderOnce) {
    writers::BmpLayout layout{3, 2, 8, 0, std::vector<uint32_t>(256, 0), {}};
    layout.pixels = writers::StoreRows(std::vector<uint32_t>{1, 2, 255, 4, 5, 6}, 3, 2, 8, false);
    const auto bytes = writers::WriteBmp(layout);
    writers::WriteFileBytes(dataDir / "assets8" / "Badge.bmp", bytes.data(), bytes.size());
    RLESpriteSurface sprite;
    EXPECT_TRUE(sprite.SetImage("Badge"));
    EXPECT_EQ(sprite.width, 3);
    EXPECT_EQ(sprite.height, 2);
    const RleImage* first = sprite.image.get();
    // The name matches whatever its case, and the unchanged image pointer shows that the picture
    // already held is kept.
    EXPECT_TRUE(sprite.SetImage("BADGE"));
    EXPECT_EQ(sprite.image.get(), first);
    // A failed load also drops the previous picture's size, so a sprite does not go on reporting
    // the old one.
    EXPECT_FALSE(sprite.SetImage("Missing"));
    EXPECT_EQ(sprite.width, 0);
}

// Sprites are read on the main thread as a match is set up, where one of
// thousands of pixels a side took seconds: past the limit a sprite is refused,
// plain or run-length coded, its rows stored either way, and so is a file
// larger than a sprite within it could be.
TEST_F(SpriteTest, SpritesBeyondTheSideLimitAreRefused) {
    constexpr int kSide = kMaxHudSpriteSide;
    const struct {
        int width, height;
        uint32_t compression;
        bool loads;
    } cases[] = {
        {kSide, 1, 0, true},         {kSide + 1, 1, 0, false}, {1, kSide + 1, 0, false},
        {1, -(kSide + 1), 0, false}, {kSide, 1, 1, true},      {kSide + 1, 1, 1, false},
    };
    for (const auto& c : cases) {
        writers::BmpLayout layout{c.width, c.height, 8, c.compression, std::vector<uint32_t>(256, 0), {}};
        // A negative height marks a bitmap stored top-down, so the number of rows is its
        // magnitude.
        const int rows = std::abs(c.height);
        if (c.compression == 0) {
            // Bitmap rows are padded to four bytes: a width of 1 takes (1 + 3) & ~3 = 4.
            layout.pixels.assign(size_t((c.width + 3) & ~3) * size_t(rows), 7);
        } else {
            // Coded pixels are pairs of count and value. A count is one byte, so wide rows need
            // several pairs; 0, 1 ends the bitmap.
            for (int left = c.width; left > 0; left -= 255)
                layout.pixels.insert(layout.pixels.end(), {uint8_t(std::min(left, 255)), 7});
            layout.pixels.insert(layout.pixels.end(), {0, 1});
        }
        const auto bytes = writers::WriteBmp(layout);
        writers::WriteFileBytes(dataDir / "assets8" / "wide.bmp", bytes.data(), bytes.size());
        const auto image = LoadRleImage("wide");
        EXPECT_EQ(image != nullptr, c.loads) << c.width << " x " << c.height << " coded " << c.compression;
        if (image) {
            EXPECT_EQ(image->width, uint32_t(c.width));
        }
    }
    // A file far larger than such a sprite could need is not read.
    auto bytes = writers::WriteBmp({1, 1, 8, 0, std::vector<uint32_t>(256, 0), std::vector<uint8_t>(4, 7)});
    // The picture inside is a valid 1x1 bitmap, so only the length, one byte over the most
    // allowed, can be the cause of the refusal.
    bytes.resize(MostPictureFileBytes(kSide) + 1);
    writers::WriteFileBytes(dataDir / "assets8" / "wide.bmp", bytes.data(), bytes.size());
    EXPECT_EQ(LoadRleImage("wide"), nullptr);
}

TEST_F(SpriteTest, PixelsAreFoundBehindAColourTableWithoutACount) {
    writers::BmpLayout layout{2, 1, 8, 0, std::vector<uint32_t>(256, 0), {}};
    layout.pixels = writers::StoreRows(std::vector<uint32_t>{7, 9}, 2, 1, 8, false);
    // The table still has its 256 entries but the header does not give their number. A reader
    // taking that as no table would fetch pixels from the colours instead of 7 and 9.
    layout.writeClrUsed = false;
    const auto bytes = writers::WriteBmp(layout);
    writers::WriteFileBytes(dataDir / "assets8" / "nocount.bmp", bytes.data(), bytes.size());
    auto image = LoadRleImage("nocount");
    ASSERT_TRUE(image);
    const std::vector<uint8_t> expected = {0x82, 7, 9};
    EXPECT_EQ(image->data, expected);
}

}  // namespace
