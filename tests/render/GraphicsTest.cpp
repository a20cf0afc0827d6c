/*
 * Checks the graphics settings, the choice of renderer, the software frame buffer and the texture
 * maps. Settings travel from quobe.ini through a GameOptions object to the getters, and toggles
 * write them back to the file, so many tests compare both ends. The fixture installs a render
 * shell whose answers about the GPU come from two globals that a test can change at any moment.
 * Values already read are remembered, so a test that wants another file honoured calls
 * ForgetGraphicsSettings before WriteIni.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "app/core/GameOptions.h"
#include "app/core/GameSingletons.h"
#include "app/core/ImageChecks.h"
#include "app/core/IniFile.h"
#include "render/Graphics.h"
#include "render/TextureMap.h"
#include "tests/render/RenderFixture.h"
#include "tools/writers/BitmapWriter.h"

namespace {

// Globals rather than members of GpuQuery, so a test can switch them without reaching into the
// installed port.
bool g_GpuDevice = false;
bool g_CpuDevice = false;

struct GpuQuery : InertRenderShell {
    bool HasGpuDevice() override { return g_GpuDevice; }
    // A processor device counts only while there is a device at all.
    bool GpuDeviceIsCpu() override { return g_GpuDevice && g_CpuDevice; }
};

class GraphicsTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        ForgetGraphicsSettings();
        g_GpuDevice = false;
        g_CpuDevice = false;
        // The port slot takes the new object; TearDown destroys it through the same slot.
        InstallGamePort<RenderShell>(GameSingletons::RenderShellPort, new GpuQuery);
    }
    void TearDown() override {
        // The options and the port go before the base class tears down, and the remembered
        // settings are dropped so that the next test does not start with them.
        g_GameSingletons[GameSingletons::Options].Destroy();
        g_GameSingletons.PortSlot(GameSingletons::RenderShellPort).Destroy();
        ForgetGraphicsSettings();
        RenderTest::TearDown();
    }
    // Takes whole lines ending in \r\n, which land in the [Graphics] section because it is the
    // last one. The file is written before the new GameOptions replaces the old.
    void WriteIni(const std::string& graphics) {
        writers::WriteFileText(dataDir / "quobe.ini",
                               "[Misc]\r\nInstallLevel=1\r\n[Graphics]\r\n" + graphics);
        g_GameSingletons[GameSingletons::Options].Reset(new GameOptions);
    }
};

TEST_F(GraphicsTest, FlagsComeFromTheIniOrTheirDefaults) {
    writers::WriteFileText(dataDir / "quobe.ini", "[Graphics]\r\nUncapped=0\r\n");
    // No options object yet: the table's defaults, and no toggling.
    EXPECT_TRUE(GetGraphicsFlag(kFlagUncapped));
    // Without options the toggle changes neither the flag nor the file, whose 0 has been ignored
    // so far.
    ToggleGraphicsFlag(kFlagUncapped);
    EXPECT_TRUE(GetGraphicsFlag(kFlagUncapped));
    EXPECT_EQ(IniFile::Find(QuobeIniPath(), "Graphics", "Uncapped").value_or(""), "0");

    WriteIni(
        "Textures=0\r\nLinearFiltering=7\r\nUncapped=0\r\nRokLight=1\r\nPaintersOrder=0\r\nShadowSoftness="
        "7\r\n");
    // In the order of GraphicsFlagTable; keys missing from the file expect their defaults. Were
    // the table to grow, the entries not listed here would count as false.
    const bool expected[kGraphicsFlagCount] = {false, true, false, true, false, false, true,
                                               true,  true, false, true, true,  false};
    for (int i = 0; i < kGraphicsFlagCount; ++i)
        EXPECT_EQ(GetGraphicsFlag(i), expected[i]) << GraphicsFlagTable[i].key;
    // The file stores a percentage, so 7 becomes 0.07.
    EXPECT_FLOAT_EQ(GetShadowSoftness(), 0.07f);

    ToggleGraphicsFlag(kFlagSmoothShading);
    EXPECT_TRUE(GetGraphicsFlag(kFlagSmoothShading));
    EXPECT_EQ(IniFile::Find(QuobeIniPath(), "Graphics", "SmoothShading").value_or(""), "1");
    // An index just outside the table on either side reads as off.
    EXPECT_FALSE(GetGraphicsFlag(-1));
    EXPECT_FALSE(GetGraphicsFlag(kGraphicsFlagCount));
}

TEST_F(GraphicsTest, RendererNeedsAGpuDevice) {
    // With a device, a stored 5 counts as the GPU renderer and so does a missing key; without one
    // the result is 0 whatever is stored.
    struct Case {
        const char* stored;
        bool device;
        int renderer;
    } cases[] = {{"Renderer=5\r\n", true, 1},
                 {"Renderer=0\r\n", true, 0},
                 {"Renderer=5\r\n", false, 0},
                 {"", true, 1}};
    for (const auto& c : cases) {
        ForgetGraphicsSettings();
        WriteIni(c.stored);
        g_GpuDevice = c.device;
        EXPECT_EQ(GetRenderer(), c.renderer) << c.stored << c.device;
    }
    // The last case left no Renderer key in the file. A toggle without a device must not create
    // one; with the device back, it goes from 1 to 0 and is saved.
    g_GpuDevice = false;
    ToggleRenderer();
    EXPECT_FALSE(IniFile::Find(QuobeIniPath(), "Graphics", "Renderer").has_value());
    g_GpuDevice = true;
    ToggleRenderer();
    EXPECT_EQ(GetRenderer(), 0);
    EXPECT_EQ(IniFile::Find(QuobeIniPath(), "Graphics", "Renderer").value_or(""), "0");
}

// A processor's Vulkan driver draws a match at a frame or two a second: the
// software renderer unless the player picked the GPU renderer on it.
TEST_F(GraphicsTest, ACpuDeviceDrawsWithTheSoftwareRendererUnlessPicked) {
    g_GpuDevice = true;
    g_CpuDevice = true;
    // Of the stored values, just 2 selects the GPU renderer on a processor device; a 1 is not
    // enough there.
    struct Case {
        const char* stored;
        int renderer;
    } cases[] = {
        {"", 0}, {"Renderer=1\r\n", 0}, {"Renderer=5\r\n", 0}, {"Renderer=0\r\n", 0}, {"Renderer=2\r\n", 1}};
    for (const auto& c : cases) {
        ForgetGraphicsSettings();
        WriteIni(c.stored);
        EXPECT_EQ(GetRenderer(), c.renderer) << c.stored;
    }
    // The pick is stored as a pick of its own, and read back as one.
    ForgetGraphicsSettings();
    WriteIni("Renderer=1\r\n");
    ToggleRenderer();
    EXPECT_EQ(GetRenderer(), 1);
    EXPECT_EQ(IniFile::Find(QuobeIniPath(), "Graphics", "Renderer").value_or(""), "2");
    // Dropping the remembered value makes the next call depend on what the toggle stored.
    ForgetGraphicsSettings();
    EXPECT_EQ(GetRenderer(), 1);
    ToggleRenderer();
    EXPECT_EQ(GetRenderer(), 0);
    EXPECT_EQ(IniFile::Find(QuobeIniPath(), "Graphics", "Renderer").value_or(""), "0");
    // On a real GPU a stored pick of either kind draws with it.
    g_CpuDevice = false;
    ToggleRenderer();
    EXPECT_EQ(IniFile::Find(QuobeIniPath(), "Graphics", "Renderer").value_or(""), "1");
    ForgetGraphicsSettings();
    WriteIni("Renderer=2\r\n");
    EXPECT_EQ(GetRenderer(), 1);
}

TEST_F(GraphicsTest, ShadowSoftnessIsSavedAsRoundedPercent) {
    WriteIni("");
    EXPECT_FLOAT_EQ(GetShadowSoftness(), 0.12f);
    // 0.125 is 12.5 percent, which is saved as 13. Setting the value and saving it are separate
    // calls.
    SetShadowSoftness(0.125f);
    SaveShadowSoftness();
    EXPECT_EQ(IniFile::Find(QuobeIniPath(), "Graphics", "ShadowSoftness").value_or(""), "13");
    SetRokLightRadius(50.0f);
    EXPECT_FLOAT_EQ(GetRokLightRadius(), 50.0f);
}

TEST_F(GraphicsTest, FrameWidthIsRoundedUpToFour) {
    FreeFrameBuffer();
    // 1278 is not a multiple of 4 and becomes 1280. The caller's variable is changed too, so it
    // has to use w after the call and not the width it asked for.
    int w = 1278, h = 700;
    EXPECT_TRUE(ResizeFrameBuffer(&w, &h));
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(SoftwareFrameBuffer.width, 1280);
    EXPECT_EQ(SoftwareFrameBuffer.pixels.size(), 1280u * 700u);
    // The render target points into the frame buffer's own storage, so it has to be set again
    // whenever that storage is remade.
    EXPECT_EQ(g_RenderTarget8.pixels, SoftwareFrameBuffer.pixels.data());
    EXPECT_EQ(EdgeStacks.left.size(), 700u);
    // A marker pixel: it would be lost if the second call, with the same size, built the buffer
    // anew.
    SoftwareFrameBuffer.pixels[5] = 9;
    EXPECT_FALSE(ResizeFrameBuffer(&w, &h));
    EXPECT_EQ(SoftwareFrameBuffer.pixels[5], 9);  // nothing was remade
    w = 640, h = 480;
    // Shrinking returns false as well, yet the edge stacks follow to 480 rows, so false does not
    // mean that nothing changed.
    EXPECT_FALSE(ResizeFrameBuffer(&w, &h));
    EXPECT_EQ(EdgeStacks.right.size(), 480u);
    FreeFrameBuffer();
    FreeRenderEngineBuffers();
    // After both frees the target must not keep its pointer into the released pixels.
    EXPECT_EQ(g_RenderTarget8.pixels, nullptr);
    EXPECT_TRUE(EdgeStacks.left.empty());
}

TEST_F(GraphicsTest, WithoutTheTextureLibraryNothingIsTextured) {
    WriteIni("");
    g_CommandLine = "";
    EXPECT_FALSE(LoadTextureDll());
    // The token on the command line makes LoadTextureDll look for the library; without it the call
    // has already returned false.
    g_CommandLine = std::string("-x ") + kTextureDllToken;
    EXPECT_FALSE(LoadTextureDll());  // looked for, and absent here
    g_CommandLine.clear();
    SetRendererState(0, 0);
    EXPECT_EQ(GetTextureDllState()[0], 0);
    EXPECT_NE(std::string(g_AppContext.modelFolder.c_str()).find("Models\\Mdlshd"), std::string::npos);

    TextureMap map;
    EXPECT_FALSE(map.Load("floor"));
    // The map is in the list although its load failed, since construction puts it there.
    EXPECT_EQ(g_TextureMaps, &map);
    EXPECT_EQ(SetDromeTextured(0), 0);
    g_GpuDevice = true;  // the hardware renderer active: the drome may change
    EXPECT_EQ(SetDromeTextured(0), 0);
    // The call returned 0 with and without the device, so the entry in the file is what shows that
    // the setting was saved.
    EXPECT_EQ(IniFile::Find(QuobeIniPath(), "Misc", "DromeTextured").value_or(""), "0");
    EXPECT_EQ(ToggleDromeTextured(), 1);
}

TEST_F(GraphicsTest, TextureMapsListNewestFirst) {
    {
        TextureMap a;
        TextureMap b;
        EXPECT_EQ(g_TextureMaps, &b);
        EXPECT_EQ(b.next, &a);
        // Unload takes b out of the list early. Its destructor runs later, before that of a, and
        // must cope with a map no longer listed.
        b.Unload();
        EXPECT_EQ(g_TextureMaps, &a);
    }
    EXPECT_EQ(g_TextureMaps, nullptr);
}

// The loading path as it runs once the library is there.
TEST_F(GraphicsTest, TextureMapsComeFromTheEightBitFolder) {
    // The folder is set to Textures, but the files go into Texture8 beside it, which is where Load
    // has to look.
    g_AppContext.texturesFolder = (dataDir.string() + "\\Textures").c_str();
    std::vector<uint32_t> colours(256);
    // Red rises while green falls, so swapped channels would show: colour 200 has red 200 and
    // green 55.
    for (uint32_t i = 0; i < 256; ++i) colours[i] = i << 16 | (255 - i) << 8 | 7;
    // Rows of a bitmap are padded to four bytes, so 6 pixels take 8 bytes, the pitch expected
    // below.
    writers::BmpLayout floor{6, 3, 8, 0, colours, std::vector<uint8_t>(8 * 3, 42)};
    auto file = writers::WriteBmp(floor);
    writers::WriteFileBytes(dataDir / "Texture8" / "floor.bmp", file.data(), file.size());
    // A bitmap of 24 bits, to be refused: 2 pixels are 6 bytes, padded to 8.
    writers::BmpLayout wall{2, 2, 24, 0, {}, std::vector<uint8_t>(8 * 2, 1)};
    file = writers::WriteBmp(wall);
    writers::WriteFileBytes(dataDir / "Texture8" / "wall.bmp", file.data(), file.size());

    // Any non-null handle makes Load act as if the library were there. It points to a local
    // variable, so it is cleared before the test ends.
    int dummy = 0;
    TextureDll.handle = &dummy;
    TextureMap map;
    EXPECT_TRUE(map.Load("floor"));
    EXPECT_EQ(map.GetWidth(), 6);
    EXPECT_EQ(map.GetHeight(), 3);
    EXPECT_EQ(map.pitch, 8);
    EXPECT_EQ(map.pixels[0], 42);
    EXPECT_EQ(TextureMapPalette[200].r, 200);
    EXPECT_EQ(TextureMapPalette[200].g, 55);
    EXPECT_EQ(TextureMapPalette[200].flags, kPaletteNormal);
    // A refused map is silent but loses the pixels of the one loaded before; a missing file is
    // reported by name.
    EXPECT_FALSE(map.Load("wall"));
    EXPECT_EQ(map.pixels, nullptr);
    EXPECT_TRUE(Shown().empty());
    EXPECT_FALSE(map.Load("missing"));
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], "Texture Map cannot be opened!\nmissing\n");

    // Maps are read on the main thread as a match is set up: past the limit a
    // map is refused, whichever way its rows run, and the limit itself loads.
    constexpr int kSide = kMaxTextureSide;
    // A negative height means that the rows run from top to bottom, so the limit has to apply to
    // its absolute value.
    const struct {
        int width, height;
        bool loads;
    } cases[] = {{kSide, 2, true}, {kSide + 1, 2, false}, {2, kSide + 1, false}, {2, -(kSide + 1), false}};
    for (const auto& c : cases) {
        writers::BmpLayout edge{c.width, c.height, 8, 0, colours, {}};
        // Adds the row padding by hand: (5 + 3) & ~3 is 8.
        edge.pixels.assign(size_t((c.width + 3) & ~3) * size_t(std::abs(c.height)), 7);
        file = writers::WriteBmp(edge);
        writers::WriteFileBytes(dataDir / "Texture8" / "edge.bmp", file.data(), file.size());
        EXPECT_EQ(map.Load("edge"), c.loads) << c.width << " x " << c.height;
    }
    TextureDll.handle = nullptr;
}

}  // namespace
