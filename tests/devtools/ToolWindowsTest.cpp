#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/ImageChecks.h"
#include "base/DecodeDeadline.h"
#include "devtools/DebugOverlay.h"
#include "devtools/ToolWindows.h"
#include "tests/devtools/ImGuiHarness.h"
#include "tools/writers/BitmapWriter.h"
#include "tools/writers/SampleGraphics.h"
#include "tools/writers/TempDir.h"

namespace {

using Names = std::vector<std::string>;

class ToolWindows : public testing::Test {
protected:
    void SetUp() override {
        ResetToolWindows();
        m_savedData = g_AppContext.dataFolder;
        m_savedArt = g_AppContext.menuArtFolder;
        g_AppContext.dataFolder = PathString((tmp.Str() + "/Data/").c_str());
        g_AppContext.menuArtFolder = PathString((tmp.Str() + "/Data/assets8").c_str());
    }
    void TearDown() override {
        ResetToolWindows();
        g_AppContext.dataFolder = m_savedData;
        g_AppContext.menuArtFolder = m_savedArt;
    }
    void Touch(const std::string& relative) {
        const std::filesystem::path path = tmp.Path() / relative;
        std::filesystem::create_directories(path.parent_path());
        writers::WriteFileText(path, "x");
    }

    writers::TempDir tmp;

private:
    PathString m_savedData, m_savedArt;
};

// Only .bmp files of the folder itself, in any case, sorted without case,
// listed once for the run.
TEST_F(ToolWindows, ImageListsOfSyntheticFolders) {
    for (const char* name :
         {"Data/assets8/lobby.bmp", "Data/assets8/Arena.BMP", "Data/assets8/notes.txt",
          "Data/assets8/sub/inner.bmp", "Data/assets8/banner.bmp.jpg", "Data/assets8/ZED.bmp"})
        Touch(name);
    Touch("Data/Textures/steel.bmp");
    EXPECT_EQ(ListImages(0), (Names{"Arena", "lobby", "ZED"}));
    EXPECT_EQ(ListImages(1), Names{"steel"});
    Touch("Data/assets8/late.bmp");
    EXPECT_EQ(ListImages(0).size(), 3u);
    EXPECT_TRUE(ListImages(7).empty());
}

TEST_F(ToolWindows, MissingFolderListsNothing) {
    EXPECT_TRUE(ListImages(0).empty());
    EXPECT_TRUE(ListImages(1).empty());
}

// A texture is decoded only when it is a BMP that declares at most
// kMaxTextureSide pixels on a side, whichever way its rows run, as the
// renderers take them: the decoder allocates for whatever size a damaged
// header gives, and works on the main thread. Shown on the software renderer of a
// window of SDL's headless driver.
TEST_F(ToolWindows, TexturesBeyondTheDecoderLimitAreNotShown) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) GTEST_SKIP() << "no headless video driver";
    g_MainWindow = SDL_CreateWindow("browser", 64, 64, 0);
    ASSERT_NE(g_MainWindow, nullptr);
    ASSERT_NE(SDL_CreateRenderer(g_MainWindow, SDL_SOFTWARE_RENDERER), nullptr);
    g_ImageSource = 1;
    const struct {
        int width, height;  // a negative height: rows stored top-down
        bool shown;
    } cases[] = {{kMaxTextureSide, 1, true},
                 {kMaxTextureSide + 1, 1, false},
                 {1, -kMaxTextureSide, true},
                 {1, -(kMaxTextureSide + 1), false}};
    for (const auto& c : cases) {
        const int rows = std::abs(c.height);
        const std::vector<uint32_t> white(size_t(c.width) * size_t(rows), 0xFFFFFF);
        const std::vector<uint8_t> bmp = writers::WriteBmp(
            {c.width, c.height, 24, 0, {}, writers::StoreRows(white, c.width, rows, 24, c.height < 0)});
        writers::WriteFileBytes(tmp.Path() / "Data" / "Textures" / "wide.bmp", bmp.data(), bmp.size());
        ChooseImage("wide");
        EXPECT_EQ(ImageTextureLoaded(), c.shown) << c.width << " x " << c.height;
    }
    // Pictures of the other kinds the decoder reads are not textures.
    const std::vector<uint8_t> png = writers::EncodePngRgba(std::vector<uint8_t>(16 * 4, 255), 4, 4);
    writers::WriteFileBytes(tmp.Path() / "Data" / "Textures" / "wide.bmp", png.data(), png.size());
    ChooseImage("wide");
    EXPECT_FALSE(ImageTextureLoaded());
    DestroyImageTexture();
    SDL_DestroyWindow(g_MainWindow);
    g_MainWindow = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The browser decodes under the picture decode budget, checked by the decoder
// per row; here the budget of a scope around the choice, spent before it
// starts, stands in for a decode that has used up its own.
TEST_F(ToolWindows, ATextureWhoseDecodeRunsOutOfTimeIsNotShownAndSaidWhy) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) GTEST_SKIP() << "no headless video driver";
    g_MainWindow = SDL_CreateWindow("browser", 64, 64, 0);
    ASSERT_NE(g_MainWindow, nullptr);
    ASSERT_NE(SDL_CreateRenderer(g_MainWindow, SDL_SOFTWARE_RENDERER), nullptr);
    static std::vector<std::string> logged;
    logged.clear();
    SDL_LogOutputFunction log = nullptr;
    void* logData = nullptr;
    SDL_GetLogOutputFunction(&log, &logData);
    SDL_SetLogOutputFunction([](void*, int, SDL_LogPriority, const char* text) { logged.push_back(text); },
                             nullptr);
    g_ImageSource = 1;
    const std::vector<uint32_t> white(16, 0xFFFFFF);
    const std::vector<uint8_t> bmp =
        writers::WriteBmp({4, 4, 24, 0, {}, writers::StoreRows(white, 4, 4, 24, false)});
    writers::WriteFileBytes(tmp.Path() / "Data" / "Textures" / "steel.bmp", bmp.data(), bmp.size());
    ChooseImage("steel");
    EXPECT_TRUE(ImageTextureLoaded());
    EXPECT_TRUE(logged.empty());
    {
        const ScopedDecodeDeadline spent(1);
        for (const uint64_t start = ThreadCpuNs(); ThreadCpuNs() < start + 1000;) {
        }
        ChooseImage("steel");
    }
    EXPECT_FALSE(ImageTextureLoaded());
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("steel.bmp did not load: " + DecodeTimeFault(kPictureDecodeBudgetNs)),
              std::string::npos)
        << logged[0];
    SDL_SetLogOutputFunction(log, logData);
    DestroyImageTexture();
    SDL_DestroyWindow(g_MainWindow);
    g_MainWindow = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(ImageBrowser, FilterAndArrowKeys) {
    const Names all{"Arena", "blimp", "LAMP", "Lobby", "stamp"};
    const Names filtered = FilterNames(all, "AMP");
    EXPECT_EQ(filtered, (Names{"LAMP", "stamp"}));
    EXPECT_EQ(FilterNames(all, ""), all);
    // Nothing chosen: Down goes to the last, Up to the last as well.
    EXPECT_EQ(StepImageChoice(filtered, "", 1), "stamp");
    EXPECT_EQ(StepImageChoice(filtered, "", -1), "stamp");
    EXPECT_EQ(StepImageChoice(filtered, "LAMP", 1), "stamp");
    EXPECT_EQ(StepImageChoice(filtered, "stamp", 1), "stamp");
    EXPECT_EQ(StepImageChoice(filtered, "stamp", -1), "LAMP");
    EXPECT_EQ(StepImageChoice(filtered, "LAMP", -1), "");
    EXPECT_EQ(StepImageChoice({}, "LAMP", 1), "");
}

TEST(ImageBrowser, DrawSizes) {
    const struct {
        int zoom;
        float w, h, regionW, regionH, outW, outH;
    } cases[] = {
        {0, 100, 50, 400, 400, 400, 200}, {4, 100, 50, 400, 400, 400, 200}, {1, 100, 50, 10, 10, 100, 50},
        {0, 50, 100, 400, 100, 50, 100},  {0, 0, 10, 400, 400, 0, 0},
    };
    for (const auto& c : cases) {
        const ImVec2 size = ImageDrawSize(c.zoom, c.w, c.h, ImVec2(c.regionW, c.regionH));
        EXPECT_FLOAT_EQ(size.x, c.outW);
        EXPECT_FLOAT_EQ(size.y, c.outH);
    }
}

TEST_F(ToolWindows, DragTurnsWheelZoomsAndGentleTurnWaitsForRelease) {
    ModelViewerInput input;
    input.clicked = input.held = true;
    input.dx = 10;
    input.dy = 500;
    input.frameSeconds = 1;
    UpdateModelViewerInput(input);
    EXPECT_TRUE(g_ModelViewerDragging);
    EXPECT_FLOAT_EQ(g_ModelViewerYaw, 0.5f);
    EXPECT_FLOAT_EQ(g_ModelViewerPitch, 1.4f);
    input.clicked = false;
    input.dx = input.dy = 0;
    UpdateModelViewerInput(input);
    EXPECT_FLOAT_EQ(g_ModelViewerYaw, 0.5f);  // still held: no gentle turn
    input.held = false;
    UpdateModelViewerInput(input);
    EXPECT_FALSE(g_ModelViewerDragging);
    EXPECT_FLOAT_EQ(g_ModelViewerYaw, 0.85f);
    // A click a widget takes starts no drag.
    input.clicked = input.held = input.wantMouse = true;
    input.dx = 10;
    UpdateModelViewerInput(input);
    EXPECT_FALSE(g_ModelViewerDragging);
    input = {};
    input.wheel = 10;
    UpdateModelViewerInput(input);
    EXPECT_NEAR(g_ModelViewerZoom, std::pow(0.9f, 10.0f), 1e-5f);
    UpdateModelViewerInput(input);
    EXPECT_FLOAT_EQ(g_ModelViewerZoom, 0.2f);
    input.wheel = -2;
    UpdateModelViewerInput(input);
    EXPECT_NEAR(g_ModelViewerZoom, 0.2f / 0.81f, 1e-5f);
    input.wheel = -100;
    UpdateModelViewerInput(input);
    EXPECT_FLOAT_EQ(g_ModelViewerZoom, 5.0f);
}

float Length(const Vec3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The sphere fills the view with a margin from any angle, the eye looks at
// the centre, and pitch lifts the eye above it.
TEST(ModelViewerOrbit, EyeLooksAtTheCentreFromTheDistance) {
    const Vec3 centre{10, -4, 2};
    const Vec3 up{0, 0, 1};
    const float t = 0.75f;
    const float expected = 1.25f * 2 * 8 / (t / std::sqrt(t * t + 1));
    for (float yaw : {0.0f, 0.6f, 2.0f, -3.0f}) {
        for (float pitch : {-1.4f, 0.0f, 0.25f, 1.4f}) {
            const OrbitView v = ComputeOrbit(centre, 8, t, up, yaw, pitch, 2);
            EXPECT_NEAR(v.distance, expected, 1e-3f);
            EXPECT_NEAR(Length(v.direction), 1.0f, 1e-5f);
            const Vec3 back{centre.x - v.eye.x, centre.y - v.eye.y, centre.z - v.eye.z};
            EXPECT_NEAR(back.x, v.direction.x * expected, 1e-3f);
            EXPECT_NEAR(back.y, v.direction.y * expected, 1e-3f);
            EXPECT_NEAR(back.z, v.direction.z * expected, 1e-3f);
            EXPECT_NEAR(v.eye.z - centre.z, expected * std::sin(pitch), 1e-3f);
        }
    }
    // Yaw 0 looks along -a, with a = f x (1, 0, 0) = (0, 1, 0).
    const OrbitView front = ComputeOrbit({}, 1, 0.5f, up, 0, 0, 1);
    EXPECT_NEAR(front.direction.y, -1.0f, 1e-6f);
    // A tangent that is not positive counts as 0.5; a forward along x still
    // gives a side axis.
    const OrbitView fallback = ComputeOrbit({}, 1, 0, Vec3{1, 0, 0}, 0, 0, 1);
    EXPECT_NEAR(fallback.distance, 1.25f / (0.5f / std::sqrt(1.25f)), 1e-4f);
    EXPECT_NEAR(Length(fallback.direction), 1.0f, 1e-5f);
}

// Requests take effect at the next step; closing resets the views and shows
// the front end again.
TEST_F(ToolWindows, ToolsOpenAndCloseAtTheNextStep) {
    EXPECT_FALSE(RunDevToolFrame());
    SetDevTool(kDevToolImageBrowser);
    EXPECT_EQ(GetOpenDevTool(), kDevToolNone);
    EXPECT_TRUE(RunDevToolFrame());
    EXPECT_EQ(GetOpenDevTool(), kDevToolImageBrowser);
    g_ChosenImageName = "lobby";
    SetDevTool(kDevToolModelViewer);
    EXPECT_TRUE(RunDevToolFrame());
    EXPECT_EQ(g_ChosenImageName, "");  // the browser's choice went with it
    SetDevTool(kDevToolNone);
    EXPECT_TRUE(RunDevToolFrame());
    EXPECT_FALSE(RunDevToolFrame());
}

// Escape closes the open tool in the overlay frame.
TEST_F(ToolWindows, EscapeClosesTheTool) {
    ImGuiHarness imgui;
    SetDevTool(kDevToolSoundPlayer);
    RunDevToolFrame();
    imgui.NewFrame();
    ShowDevTool();
    imgui.EndFrame();
    EXPECT_NE(ImGui::FindWindowByName("Sound player"), nullptr);
    ImGui::GetIO().AddKeyEvent(ImGuiKey_Escape, true);
    imgui.NewFrame();
    ShowDevTool();
    imgui.EndFrame();
    EXPECT_EQ(GetDevTool(), kDevToolNone);
}

TEST_F(ToolWindows, SoundFilesAreAbsentWithoutAList) {
    EXPECT_FALSE(SoundFileExists(0));
    EXPECT_FALSE(SoundFileExists(-1));
}

}  // namespace
