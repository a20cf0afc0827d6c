// The sample installation's match drawn through its main camera: a golden
// 8-bit frame from a fixed camera at a fixed tick.
#include <gtest/gtest.h>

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

    // The frame after kTicks ticks, seen from a camera at a fixed place.
    std::vector<uint8_t> Frame() {
        SetRandomSeed(7);
        double clockMs = 1000.0;
        g_FixedClockMs = 1000;
        EXPECT_TRUE(StartGameSystems());
        Sceneman* scene = TheSceneman();
        if (!scene) return {};
        TheMatch()->RestartPlay();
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

}  // namespace
