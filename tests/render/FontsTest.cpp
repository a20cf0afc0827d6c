#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/core/DataPack.h"
#include "app/core/GameSingletons.h"
#include "render/Bitmap.h"
#include "render/Fonts.h"
#include "tools/writers/TempDir.h"
#include "tools/writers/ZipWriter.h"

namespace {

class FontsTest : public ::testing::Test {
protected:
    // The fonts are read once per run, from the pack that is open then.
    static void SetUpTestSuite() {
        unsetenv("WINDIR");
        writers::ZipWriter zip;
        for (const char* name :
             {"fonts/PixelOperator.ttf", "fonts/PixelOperator8.ttf", "fonts/DejaVuSans.ttf"}) {
            zip.AddStored(name, writers::ReadFileBytes(std::string(YRRA_SOURCE_DIR) + "/pack/" + name));
        }
        ASSERT_TRUE(DataPack::OpenBytes(zip.Build().bytes));
    }
};

TEST_F(FontsTest, FontsBySizeAndMode) {
    GlyphCache* small = GetPixelFont(19);
    GlyphCache* large = GetPixelFont(20);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(GetPixelFont(8), small);
    EXPECT_NE(small->font, large->font);
    EXPECT_EQ(GetGlyphCache(small->font, 16, 1), small);
    EXPECT_EQ(small->lineHeight, large->lineHeight);

    GlyphCache* system = GetSystemFont(16);
    ASSERT_NE(system, nullptr);
    EXPECT_NE(system->font, small->font);
    EXPECT_EQ(system->lineHeight, 16);  // mode 0: the size itself
    EXPECT_EQ(GetSystemFont(23)->lineHeight, 23);
    EXPECT_EQ(GetSystemFont(0), nullptr);
    EXPECT_EQ(GetGlyphCache(LoadFontBytes({1, 2, 3}), 16, 0), nullptr);
}

TEST_F(FontsTest, MeasureAddsAdvancesAndKeepsTheLineHeight) {
    GlyphCache* font = GetSystemFont(16);
    ASSERT_NE(font, nullptr);
    const TextSize one = MeasureText(font, "W");
    EXPECT_EQ(one.width, static_cast<int>(std::ceil(font->glyphs['W'].advance)));
    EXPECT_EQ(one.height, 16);
    const TextSize empty = MeasureText(font, "");
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, 16);
    EXPECT_EQ(MeasureText(font, nullptr).height, 0);
    EXPECT_EQ(MeasureText(nullptr, "W").width, 0);
    EXPECT_GT(MeasureText(font, "WWW").width, 2 * one.width);
}

// Drawing into a small buffer gives exactly the matching part of the same
// text drawn into a large one, and nothing lands outside the small one.
TEST_F(FontsTest, DrawingClipsPerPixelAtEveryEdge) {
    GlyphCache* font = GetPixelFont(12);
    ASSERT_NE(font, nullptr);
    constexpr int kW = 30, kH = 12, kPitch = 40, kGuard = 64, kMargin = 40;
    constexpr int kBigW = kW + 2 * kMargin, kBigH = kH + 2 * kMargin;
    const char* text = "Ag\xE9W";
    const std::pair<int, int> positions[] = {{-3, -5}, {-20, 4}, {kW - 4, kH - 6}, {5, -9},
                                             {2, 2},   {kW, 0},  {-60, 0}};
    for (const auto& [x, y] : positions) {
        std::vector<uint8_t> big(size_t(kBigW) * kBigH, 0);
        DrawText8(font, big.data(), kBigW, kBigW, kBigH, x + kMargin, y + kMargin, text, 200);
        std::vector<uint8_t> small(size_t(kGuard) * 2 + size_t(kPitch) * kH, 0);
        uint8_t* pixels = small.data() + kGuard;
        DrawText8(font, pixels, kPitch, kW, kH, x, y, text, 200);
        for (int r = 0; r < kH; ++r)
            for (int c = 0; c < kPitch; ++c) {
                const uint8_t expected = c < kW ? big[size_t(r + kMargin) * kBigW + size_t(c + kMargin)] : 0;
                ASSERT_EQ(pixels[r * kPitch + c], expected) << x << "," << y << " at " << c << "," << r;
            }
        for (int i = 0; i < kGuard; ++i) {
            ASSERT_EQ(small[size_t(i)], 0) << "before, at " << x << "," << y;
            ASSERT_EQ(small[small.size() - 1 - size_t(i)], 0) << "after, at " << x << "," << y;
        }

        std::vector<uint32_t> wide(size_t(kPitch) * kH, 0);
        DrawText32(font, wide.data(), kPitch * 4, kW, kH, x, y, text, 0x00C0FFEE);
        for (size_t i = 0; i < wide.size(); ++i) ASSERT_EQ(wide[i] != 0, pixels[i] != 0) << i;
        for (uint32_t p : wide) ASSERT_TRUE(p == 0 || p == 0x00C0FFEE);
    }
}

TEST_F(FontsTest, LatinOneBytesDrawTheirCharacters) {
    GlyphCache* font = GetPixelFont(12);
    ASSERT_NE(font, nullptr);
    auto draw = [&](const char* text) {
        std::vector<uint8_t> pixels(40 * 20, 0);
        DrawText8(font, pixels.data(), 40, 40, 20, 2, 0, text, 1);
        return pixels;
    };
    const auto accented = draw("\xE9");
    EXPECT_GT(std::count(accented.begin(), accented.end(), 1), 0);
    EXPECT_NE(accented, draw("e"));
    EXPECT_NE(draw("\xFC"), draw("u"));
    std::vector<uint8_t> scratch(10, 0);
    DrawText8(nullptr, scratch.data(), 10, 10, 1, 0, 0, "x", 1);
    DrawText8(font, scratch.data(), 10, 10, 1, 0, 0, nullptr, 1);
    EXPECT_EQ(scratch, std::vector<uint8_t>(10, 0));
}

TEST_F(FontsTest, FrontEndTextTurnsTheColourAround) {
    std::fill(std::begin(FrontEndFrameBuffer), std::end(FrontEndFrameBuffer), 0u);
    DrawFrontEndText(0x00112233, 630, 470, "WW");  // clipped at the frame's corner
    int drawn = 0;
    for (uint32_t p : FrontEndFrameBuffer) {
        if (p == 0) continue;
        ++drawn;
        ASSERT_EQ(p, 0x00332211u);
    }
    EXPECT_GT(drawn, 0);
}

}  // namespace
