#pragma once
// A menu-art folder of the test's own with solid-colour pictures, a recording
// audio manager, a fake wall clock and a count of presented frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/audio/AudioMgr.h"
#include "app/core/AppContext.h"
#include "app/core/DataPack.h"
#include "app/core/GameSingletons.h"
#include "frontend/BitmapCache.h"
#include "frontend/FrontEndFlow.h"
#include "frontend/Screen.h"
#include "frontend/UIScreen.h"
#include "frontend/Widget.h"
#include "render/Bitmap.h"
#include "scene/GauntletLadder.h"
#include "tests/support/PortOverride.h"
#include "tests/support/ReporterCapture.h"
#include "tools/writers/BitmapWriter.h"
#include "tools/writers/TempDir.h"
#include "tools/writers/ZipWriter.h"

namespace fetest {

inline std::vector<int>& Sounds() {
    static std::vector<int> sounds;
    return sounds;
}
inline WallClockTime& Clock() {
    static WallClockTime now{1000, 0, 0};
    return now;
}
inline int& Presents() {
    static int n = 0;
    return n;
}

class RecordingAudio : public AudioMgr {
public:
    void PlaySound(int index) override { Sounds().push_back(index); }
};

// Records the commands it receives.
class RecordingScreen : public Screen {
public:
    void OnCommand(int message, int index) override { commands.push_back({message, index}); }
    // Builds a widget in the next slot and takes lastIndex from it.
    template <class W>
    W* Add(const WidgetLayout& layout) {
        lastIndex = std::min(nextIndex, kMaxWidgets - 1);
        return AddWidget<W>(layout);
    }
    void SetBackground(DIBitmap* b) { background = b; }
    void LoadBackdrop(const char* name) { LoadBackground(name); }
    std::vector<std::pair<int, int>> commands;
};

// The test's clock, a count of presents and a shift key the test holds; the
// screen saver is left alone unless a test says how it answers.
class TestFrontEndShell : public InertFrontEndShell {
public:
    bool ShiftHeld() override { return ShiftFlag(); }
    bool SetScreenSaverEnabled(bool enable) override {
        return screenSaver ? screenSaver(enable) : InertFrontEndShell::SetScreenSaverEnabled(enable);
    }
    void PresentFrame() override { ++Presents(); }
    WallClockTime Now() override { return Clock(); }

    static bool& ShiftFlag() {
        static bool held = false;
        return held;
    }
    std::function<bool(bool)> screenSaver;
};

class FrontEndTest : public ::testing::Test {
protected:
    // Labels are drawn with a font of the data pack, read once per run from
    // the pack open then: the pack opens before any test draws.
    static void SetUpTestSuite() {
        static bool opened = [] {
            unsetenv("WINDIR");
            writers::ZipWriter zip;
            for (const char* name : {"fonts/PixelOperator.ttf", "fonts/DejaVuSans.ttf"})
                zip.AddStored(name, writers::ReadFileBytes(std::string(YRRA_SOURCE_DIR) + "/pack/" + name));
            return DataPack::OpenBytes(zip.Build().bytes);
        }();
        ASSERT_TRUE(opened);
    }
    void SetUp() override {
        Sounds().clear();
        Presents() = 0;
        Clock() = {1000, 0, 0};
        shell.emplace(GameSingletons::FrontEndPort);
        s_shift = false;
        art = tmp.Path() / "Data" / "assets8";
        std::filesystem::create_directories(art);
        g_AppContext.menuArtFolder = art.string().c_str();
        g_AppContext.dataFolder = ((tmp.Path() / "Data").string() + "\\").c_str();
        g_GameSingletons[GameSingletons::AudioMgr].Reset<AudioMgr>(new RecordingAudio);
        g_GameSingletons[GameSingletons::BitmapCache].Destroy();
        UIScreen::s_frameArtPreloaded = false;
        g_AppContext.appState = kAppStateLobby;
        g_TournamentMode = 0;
    }
    void TearDown() override {
        g_GameSingletons[GameSingletons::CurrentScreen].Destroy();
        g_GameSingletons[GameSingletons::BitmapCache].Destroy();
        g_GameSingletons[GameSingletons::AudioMgr].Destroy();
        shell.reset();
        g_AppContext.appState = kAppStateLobby;
        g_TournamentMode = 0;
    }

    // A 24-bit picture of one colour (0x00RRGGBB).
    void WriteArt(const std::string& name, int w, int h, uint32_t colour) {
        std::vector<uint32_t> picture(size_t(w) * h, colour);
        writers::BmpLayout layout;
        layout.width = w;
        layout.height = h;
        layout.bitCount = 24;
        layout.pixels = writers::StoreRows(picture, w, h, 24, false);
        auto bytes = writers::WriteBmp(layout);
        writers::WriteFileBytes(art / (name + ".bmp"), bytes.data(), bytes.size());
    }
    // Makes the screen current, as the state switch does.
    template <class S>
    S* MakeCurrent(S* screen) {
        g_GameSingletons[GameSingletons::CurrentScreen].Reset<Screen>(screen);
        return screen;
    }
    static uint32_t Pixel(int x, int y) { return FrontEndFrameBuffer[y * kFrontEndWidth + x]; }

    static inline bool& s_shift = TestFrontEndShell::ShiftFlag();
    std::optional<PortOverride<FrontEndShell, TestFrontEndShell>> shell;
    testsupport::ReporterCapture reporters;
    writers::TempDir tmp;
    std::filesystem::path art;
};

// A plain button of group g at (x, 0), 10 x 10, added to s.
inline ButtonWidget* Button(RecordingScreen* s, int group, int x) {
    return s->Add<ButtonWidget>({.rect = {x, 0, 10, 10}, .frames = kIdleHoverHeldFrames, .group = group});
}
inline FlipbookWidget* Flipbook(RecordingScreen* s, int x, int pressSound = -1) {
    return s->Add<FlipbookWidget>(
        {.rect = {x, 0, 10, 10}, .frames = kIdleHoverHeldFrames, .pressSound = pressSound});
}

}  // namespace fetest
