// The sample installation's match drawn through its main camera: a golden
// 8-bit frame from a fixed camera at a fixed tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/core/GameClock.h"
#include "app/core/GameSingletons.h"
#include "app/shell/GameSystems.h"
#include "geometry/RandomStream.h"
#include "render/CameraRendering.h"
#include "render/Graphics.h"
#include "render/Palette.h"
#include "render/Rasteriser.h"
#include "render/SoftwareRenderer.h"
#include "scene/CameraObject.h"
#include "scene/FixedStepClock.h"
#include "scene/Match.h"
#include "scene/RenderInterpolator.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"
#include "tests/app/shell/GameSystemsFixture.h"
#include "tools/writers/SampleGraphics.h"

namespace {

constexpr int kWidth = 160, kHeight = 120;
constexpr int kTicks = 60;

const std::filesystem::path kGolden =
    std::filesystem::path(YRRA_TEST_SOURCE_DIR) / "golden" / "match_frame.pgm";

std::vector<uint8_t> ReadPgm(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, depth = 0;
    in >> magic >> w >> h >> depth;
    in.get();
    if (magic != "P5" || w != kWidth || h != kHeight || depth != 255) return {};
    std::vector<uint8_t> pixels(size_t(w) * size_t(h));
    in.read(reinterpret_cast<char*>(pixels.data()), std::streamsize(pixels.size()));
    return in ? pixels : std::vector<uint8_t>{};
}

void WritePgm(const std::filesystem::path& path, const std::vector<uint8_t>& pixels) {
    std::ofstream out(path, std::ios::binary);
    out << "P5\n" << kWidth << " " << kHeight << "\n255\n";
    out.write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(pixels.size()));
}

class MatchFrame : public shelltest::GameSystemsTest {
protected:
    void SetUp() override {
        GameSystemsTest::SetUp();
        writers::WriteSampleGraphics(folder.tmp.Path());
        g_GameSingletons[GameSingletons::Palette].Reset(new CGPalette);
        InstallGamePort<ModelRenderer>(GameSingletons::ModelRendererPort, new SoftwareModelRenderer);
        InstallGamePort<SceneViewDrawer>(GameSingletons::SceneViewPort, new CameraSceneView);
        InstallGamePort<CameraRenderer>(GameSingletons::CameraRendererPort, MakeSoftwareCameraRenderer());
        InitLights();
        ResizeFrameBuffer(kWidth, kHeight);
    }
    void TearDown() override {
        GameSystemsTest::TearDown();
        g_GameSingletons.PortSlot(GameSingletons::CameraRendererPort).Destroy();
        g_GameSingletons.PortSlot(GameSingletons::SceneViewPort).Destroy();
        SetDromeOwner(nullptr);
        g_GameSingletons.PortSlot(GameSingletons::ModelRendererPort).Destroy();
        g_GameSingletons[GameSingletons::Palette].Destroy();
    }

    // The frame after kTicks ticks, seen from a camera at a fixed place, at the
    // view size given (-1: the one the settings hold).
    std::vector<uint8_t> Frame(int screenSize = -1) {
        SetRandomSeed(7);
        double clockMs = 1000.0;
        g_FixedClockMs = 1000;
        EXPECT_TRUE(StartGameSystems());
        Sceneman* scene = TheSceneman();
        if (!scene) return {};
        TheMatch()->RestartPlay();
        if (screenSize >= 0) TheMatch()->SetScreenSize(screenSize);
        scene->BroadcastSceneMessage(0, 0, 23);
        for (int tick = 0; tick < kTicks; ++tick) {
            clockMs += kStepMs;
            g_FixedClockMs = WrapClockMs(clockMs);
            UpdateGame();
        }
        auto* camera = dynamic_cast<CameraObject*>(scene->GetObject(kMainCameraId));
        if (!camera) return {};
        camera->positionWindow.Fill({-4.0f, -14.0f, -98.0f}, 1);
        Vec3 d{0.3f, 1.0f, -0.3f};
        NormalizeVector(&d);
        camera->directionWindow.Fill(d, 1);
        camera->eyeOffset[0] = camera->eyeOffset[1] = camera->eyeOffset[2] = 0.0f;
        ClearCameraViews();
        camera->ViewIt();
        ClearSoftwareFrame();
        DrawInterpolatedViews(1.0f);
        std::vector<uint8_t> pixels = SoftwareFrameBuffer.pixels;
        StopGameSystems();
        return pixels;
    }

    shelltest::GameSystemsFolder folder;
};

TEST_F(MatchFrame, TheSampleDromeFromAFixedCameraMatchesItsGoldenFrame) {
    const std::vector<uint8_t> frame = Frame();
    ASSERT_EQ(frame.size(), size_t(kWidth) * kHeight);
    if (std::getenv("YRRA_UPDATE_GOLDEN")) WritePgm(kGolden, frame);
    const std::vector<uint8_t> golden = ReadPgm(kGolden);
    ASSERT_EQ(golden.size(), frame.size()) << "no golden frame at " << kGolden;
    // Edges may fall a pixel either way with the floating point of another build.
    size_t differing = 0;
    for (size_t i = 0; i < frame.size(); ++i) differing += frame[i] != golden[i];
    EXPECT_LE(differing, frame.size() / 100) << differing << " pixels differ";
    // The same tick from the same camera gives the same picture.
    EXPECT_EQ(Frame(), frame);
}

// A smaller view size draws the scene in the centred rectangle alone: the
// band around it keeps the frame's clear.
TEST_F(MatchFrame, AViewSizeDrawsTheSceneInItsCentredRectangleOnly) {
    struct Case {
        int size;
        ViewRect view;
    };
    for (const Case c : {Case{0, {40, 30, 80, 60}}, Case{3, {20, 15, 120, 90}}}) {
        SCOPED_TRACE(c.size);
        const std::vector<uint8_t> frame = Frame(c.size);
        ASSERT_EQ(frame.size(), size_t(kWidth) * kHeight);
        ClearSoftwareFrame();
        const uint8_t clear = SoftwareFrameBuffer.pixels[0];
        int bandDrawn = 0, viewDrawn = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const bool inside = x >= c.view.x && x < c.view.x + c.view.width && y >= c.view.y &&
                                    y < c.view.y + c.view.height;
                const bool drawn = frame[size_t(y) * kWidth + size_t(x)] != clear;
                (inside ? viewDrawn : bandDrawn) += drawn;
            }
        EXPECT_EQ(bandDrawn, 0) << "pixels of the scene outside the view";
        EXPECT_GT(viewDrawn, c.view.width * c.view.height / 2) << "the view is mostly the clear";
    }
}

// A new player must see the drome, the two teams and the rok at a glance: the
// drome's lit facets are light, and the teams' and the rok's colours stand
// well apart from each other and from the drome's.
TEST_F(MatchFrame, TheSampleDromeIsLightAndTheTeamsAndTheRokStandApart) {
    const std::vector<uint8_t> frame = Frame();
    ASSERT_EQ(frame.size(), size_t(kWidth) * kHeight);
    const auto* palette = g_GameSingletons[GameSingletons::Palette].Get<CGPalette>();
    ASSERT_NE(palette, nullptr);
    auto luma = [](const PaletteEntry& e) { return (299 * e.r + 587 * e.g + 114 * e.b) / 1000; };
    std::vector<int> lumas;
    for (uint8_t index : frame) lumas.push_back(luma(palette->BaseEntries()[index]));
    std::nth_element(lumas.begin(), lumas.begin() + lumas.size() / 4, lumas.end());
    EXPECT_GE(lumas[lumas.size() / 4], 120) << "a quarter of the frame is darker";

    // The ramps' lit ends: the home side's kit (128), the away side's (moved
    // by 32), the rok (200), and the drome's floor, ends and sides.
    struct Named {
        const char* what;
        int base;
    };
    const Named players[] = {{"home", 128}, {"away", 160}, {"rok", 200}};
    const Named all[] = {{"home", 128}, {"away", 160}, {"rok", 200},
                         {"floor", 32}, {"ends", 48},  {"sides", 80}};
    for (const Named& a : players)
        for (const Named& b : all) {
            if (a.base == b.base) continue;
            const PaletteEntry x = palette->GetRampTopColour(a.base), y = palette->GetRampTopColour(b.base);
            const int dr = x.r - y.r, dg = x.g - y.g, db = x.b - y.b;
            EXPECT_GE(dr * dr + dg * dg + db * db, 100 * 100) << a.what << " and " << b.what;
        }
}

}  // namespace
