/*
 * Writes a sample installation to a temporary folder, points the global folders at it, then checks
 * the palette's colours and each picture's size and brightness.
 */
#include <gtest/gtest.h>

#include "app/core/AppContext.h"
#include "render/Bitmap.h"
#include "render/Palette.h"
#include "tools/writers/SampleGraphics.h"
#include "tools/writers/SampleInstall.h"
#include "tools/writers/TempDir.h"

namespace {

// The sample installation's pictures and palette load as the program loads them.
TEST(SampleGraphicsTest, PaletteAndEveryPictureLoad) {
    writers::TempDir dir;
    writers::WriteInstallSkeleton(dir.Path());
    writers::WriteSampleGraphics(dir.Path());
    g_AppContext.dataFolder = (dir.Str() + "/Data/").c_str();
    g_AppContext.menuArtFolder = (dir.Str() + "/Data/assets8").c_str();

    CGPalette palette(CGPalette::NoDefinition{});
    EXPECT_EQ(palette.ReadDefinition(), 256u);
    const auto colours = writers::SamplePaletteColours();
    for (int i : {0, 47, 128, 255}) {
        const PaletteEntry& e = palette.BaseEntries()[i];
        EXPECT_EQ(uint32_t(e.r) << 16 | uint32_t(e.g) << 8 | e.b, colours[size_t(i)]) << i;
    }

    for (const char* name : {"SPLASHKV", "SPLASHPN", "TRLOGO", "Lobby", "playbkg", "Lounge"}) {
        DIBitmap* picture = LoadBitmap(name);
        ASSERT_NE(picture, nullptr) << name;
        EXPECT_EQ(picture->width, 640) << name;
        EXPECT_EQ(picture->height, 480) << name;
        uint64_t sum = 0;
        // Adds the three low bytes of each pixel and leaves out the top one. The average below is
        // per pixel, not per channel: a picture filled with (10, 20, 15) gives 45 and passes, an
        // all-black one gives 0 and fails.
        for (uint32_t p : picture->pixels) sum += (p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF);
        EXPECT_GT(sum / picture->pixels.size(), 40u) << name;
        FreeBitmap(picture);
    }
    // Holds only if each FreeBitmap above also took its picture out of the registry.
    EXPECT_TRUE(BitmapRegistry.empty());
}

}  // namespace
