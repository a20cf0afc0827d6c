/*
 * Checks how the program starts: InitApp and the fatal handlers, the data folders, the timed
 * splash pictures and the size of the first window. The code under test keeps state in globals
 * such as g_AppContext and the C++ new handler, so TearDown resets the window flags and handlers
 * for the next test. Ends of the program are caught as codes through ReporterCapture, and
 * ClockOverride sets the time the splash reads, so its three-second stays pass at once.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/GameClock.h"
#include "app/core/GameSingletons.h"
#include "app/core/GameText.h"
#include "app/shell/MainWindow.h"
#include "app/shell/Shutdown.h"
#include "app/shell/Splash.h"
#include "app/shell/Startup.h"
#include "app/shell/Wiring.h"
#include "geometry/GeometryFatal.h"
#include "tests/support/ReporterCapture.h"
#include "tests/support/ScriptedClock.h"
#include "tools/writers/SampleGraphics.h"
#include "tools/writers/TempDir.h"

namespace {

using testsupport::ProcessEnded;
using testsupport::ReporterCapture;

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {}
    // These globals outlive a test. A null new handler lets a failed new throw bad_alloc again
    // instead of ending in OnOutOfMemory.
    void TearDown() override {
        g_AppContext.windowBound = false;
        g_AppContext.windowReady = false;
        std::set_new_handler(nullptr);
        SetGeometryFatalHandler(nullptr);
    }
    template <class F>
    static int EndCode(F f) {
        return ReporterCapture::EndCode(f);
    }
    ReporterCapture m_reporters;
};

TEST_F(StartupTest, WithoutAWindowInitAppEndsThroughTheOrderlyQuit) {
    // Throwing stands in for leaving the process: control gets out of InitApp as in a real quit,
    // and the test goes on with the code.
    m_reporters.OnQuit([] { throw ProcessEnded{0}; });
    g_AppContext.BindWindow(false);
    int code = EndCode([] { InitApp(false); });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReporterCapture::Last(), "InitApp - Null window handle.");
}

TEST_F(StartupTest, WithAWindowInitAppSetsTheLight) {
    g_AppContext.BindWindow(true);
    InitApp(true);
    EXPECT_FLOAT_EQ(g_AppContext.lightAngles[0], static_cast<float>(M_PI / 2));
    EXPECT_FLOAT_EQ(g_AppContext.lightAngles[1], 1.0f);
    EXPECT_FLOAT_EQ(g_AppContext.lightAngles[2], static_cast<float>(303.0 * M_PI / 180.0));
}

TEST_F(StartupTest, OutOfMemoryIsReportedOnceAndIsFatal) {
    // Installed first, so that the null handler at the end proves OnOutOfMemory took itself out.
    std::set_new_handler(OnOutOfMemory);
    EXPECT_EQ(EndCode([] { OnOutOfMemory(); }), 1);
    EXPECT_NE(ReporterCapture::Last().find("memory pool"), std::string::npos) << ReporterCapture::Last();
    EXPECT_EQ(std::get_new_handler(), nullptr);  // a failure while reporting does not come back
}

TEST_F(StartupTest, GeometryFatalErrorsReachTheFatalReporter) {
    InstallFatalHandlers();
    EXPECT_EQ(std::get_new_handler(), &OnOutOfMemory);
    // The text holds %s with no argument to go with it, so using it as a format would be undefined
    // behaviour, not just a wrong message.
    EXPECT_EQ(EndCode([] { ReportGeometryFatal("0 denom in %s\n"); }), 1);
    EXPECT_EQ(ReporterCapture::Last(), "0 denom in %s\n");  // shown as it is, never used as a format
}

TEST_F(StartupTest, DataFoldersHangOffTheProgramFolder) {
    // The window title is taken from game text 0x0043, so the texts must be parsed before
    // SetDataFolders.
    ParseGameTexts("0x0043=Torvane Test\n");
    SetDataFolders();
    EXPECT_STREQ(g_AppContext.windowTitle.c_str(), "Torvane Test");
    std::string data = g_AppContext.dataFolder.c_str();
    ASSERT_GE(data.size(), 5u);
    EXPECT_EQ(data.substr(data.size() - 5), "Data\\");
    EXPECT_EQ(std::string(g_AppContext.menuArtFolder.c_str()), data + "assets8");
    EXPECT_EQ(std::string(g_AppContext.animFolder.c_str()), data + "AnimData");
    EXPECT_EQ(std::string(g_AppContext.modelFolder.c_str()), data + "Models\\Mdlshd");
    EXPECT_EQ(std::string(g_AppContext.plansFolder.c_str()), data + "Plans");
    EXPECT_EQ(std::string(g_AppContext.soundsFolder.c_str()), data + "Sounds");
    EXPECT_EQ(std::string(g_AppContext.texturesFolder.c_str()), data + "Textures");
    SelectModelFolder(1);
    EXPECT_EQ(std::string(g_AppContext.modelFolder.c_str()), data + "Models\\Mdltxt");
    ParseGameTexts("");
}

}  // namespace

namespace {

TEST(SplashTest, EachBitmapStaysThreeSecondsThenTheFrontEndComes) {
    ClockOverride clock{GameSingletons::ClockPort};
    // The clock counts nanoseconds, hence the factor of 1000000: 3000 ms lies 3000000000 past the
    // program start.
    auto setNowMs = [&clock](int64_t ms) { clock->now = g_ProgramStartTime + ms * 1000000; };
    setNowMs(0);
    g_FramePacerTarget = 0;

    SplashState splash;
    AdvanceSplash(splash);
    EXPECT_EQ(splash.index, 1);
    for (int64_t t : {1000, 2999}) {
        setNowMs(t);
        EXPECT_EQ(UpdateSplash(splash), SplashStep::kShown);
        EXPECT_EQ(splash.index, 1) << t;
    }
    setNowMs(3000);
    EXPECT_EQ(UpdateSplash(splash), SplashStep::kShown);
    EXPECT_EQ(splash.index, 2);
    EXPECT_EQ(splash.startMs, 3000);
    // The times jump from one change to the next: picture 2 ends at 6000 and the last one at 9000,
    // after which index 0 leaves nothing to show.
    setNowMs(6000);
    UpdateSplash(splash);
    setNowMs(9000);
    EXPECT_EQ(UpdateSplash(splash), SplashStep::kEnded);
    EXPECT_EQ(splash.index, 0);
    EXPECT_EQ(UpdateSplash(splash), SplashStep::kNone);

    g_FramePacerTarget = 0;
}

// A JPEG menu picture of millions of pixels takes up to seconds to decode. As
// a splash picture it comes once decoded, while the loop steps on over a black
// frame, and then stays its whole time.
TEST(SplashTest, ALargeJpegComesOnceDecodedAndThenStaysItsTime) {
    writers::TempDir tmp;
    const PathString art = g_AppContext.menuArtFolder;
    g_AppContext.menuArtFolder = tmp.Str().c_str();
    constexpr int kWidth = 2048, kHeight = 1024;
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    // Only red is set. The first pixel therefore tells a decoded picture from the black frame, and
    // it is compared loosely because JPEG is lossy.
    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 200;
    const std::vector<uint8_t> jpeg = writers::EncodeJpegRgb(rgb, kWidth, kHeight, 90);
    writers::WriteFileBytes(tmp.Path() / "SPLASHKV.jpg", jpeg.data(), jpeg.size());

    ClockOverride clock{GameSingletons::ClockPort};
    auto setNowMs = [&clock](int64_t ms) { clock->now = g_ProgramStartTime + ms * 1000000; };
    setNowMs(0);
    g_FramePacerTarget = 0;
    SplashState splash;
    AdvanceSplash(splash);
    EXPECT_EQ(FrontEndFrameBuffer[0], 0u) << "the picture was decoded before the loop went on";

    // The decode's time passes on the game clock too; it does not count.
    int64_t now = 0;
    // Each step moves the game clock by 1000 ms but sleeps only 5 ms, so three seconds are soon
    // over while decoding may still run; index must stay 1. The step count bounds the wait at
    // roughly 100 seconds.
    for (int step = 0; FrontEndFrameBuffer[0] == 0 && step < 20000; ++step) {
        setNowMs(now += 1000);
        ASSERT_EQ(UpdateSplash(splash), SplashStep::kShown);
        ASSERT_EQ(splash.index, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GT(FrontEndFrameBuffer[0] >> 16, 150u) << std::hex << FrontEndFrameBuffer[0];
    // The stay counts from the step that first showed the picture, so the change is due at now +
    // 3000.
    EXPECT_EQ(splash.startMs, now);
    setNowMs(now + 2999);
    UpdateSplash(splash);
    EXPECT_EQ(splash.index, 1);
    setNowMs(now + 3000);
    UpdateSplash(splash);
    EXPECT_EQ(splash.index, 2);

    splash.index = 0;
    g_FramePacerTarget = 0;
    g_AppContext.menuArtFolder = art;
}

}  // namespace

namespace {

// 1920 x 1080 where it fits; else the largest 16:9 size inside the display's
// usable area.
TEST(InitialWindowSize, FitsTheDisplaysUsableArea) {
    const struct {
        int usableWidth, usableHeight, width, height;
    } cases[] = {
        {1920, 1080, 1920, 1080}, {2560, 1400, 1920, 1080}, {1280, 1024, 1280, 720}, {1366, 768, 1365, 768},
        {1920, 1040, 1848, 1040}, {800, 1280, 800, 450},    {0, 0, 1920, 1080},
    };
    // Fractions are dropped: 1366 x 768 is limited by its height, and 768 * 16 / 9 = 1365.3 gives
    // 1365. 800 x 1280 is limited by its width: 800 * 9 / 16 = 450. A usable area of 0 x 0 gives
    // the full 1920 x 1080.
    for (const auto& c : cases) {
        const WindowSize size = FitInitialWindowSize(c.usableWidth, c.usableHeight);
        EXPECT_EQ(size.width, c.width) << c.usableWidth << " x " << c.usableHeight;
        EXPECT_EQ(size.height, c.height) << c.usableWidth << " x " << c.usableHeight;
    }
}

}  // namespace
