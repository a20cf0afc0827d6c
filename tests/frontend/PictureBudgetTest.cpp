// What a screen's pictures cost the main thread: each picture is decoded
// once, not once for its size and again to show it, and a screen whose
// pictures are all slow holds the window for its share and one picture more.
#include <SDL3/SDL_log.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/DecodeDeadline.h"
#include "frontend/LobbyScreen.h"
#include "frontend/ScreenArt.h"
#include "tests/frontend/ScreensFixture.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/Watchdog.h"

namespace fetest {
namespace {

std::vector<std::string>& LogLines() {
    static std::vector<std::string> lines;
    return lines;
}

class PictureBudgetTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        LogLines().clear();
        SDL_GetLogOutputFunction(&m_log, &m_logData);
        SDL_SetLogOutputFunction(
            [](void*, int, SDL_LogPriority, const char* text) { LogLines().push_back(text); }, nullptr);
    }
    void TearDown() override {
        SDL_SetLogOutputFunction(m_log, m_logData);
        ScreensTest::TearDown();
        BeginScreenPictures();  // the next test has the whole share
    }
    // The share that came back while a screen was set up: a loaded machine
    // stretches the set-up's time, and the share comes back by the clock.
    static uint64_t ShareReturnedSince(std::chrono::steady_clock::time_point start) {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        return uint64_t(ms.count() + 1) * kShareReturnedPerMsNs;
    }
    static int LogCount(const std::string& a) {
        int count = 0;
        for (const std::string& line : LogLines()) count += line.find(a) != std::string::npos;
        return count;
    }
    static bool LogSays(const std::string& a, const std::string& b) {
        for (const std::string& line : LogLines())
            if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
        return false;
    }
    // The picture as a JPEG, whatever bitmap of the name the sample art has.
    void WriteJpeg(const std::string& name, const std::vector<uint8_t>& bytes) {
        for (const auto& entry : std::filesystem::directory_iterator(art)) {
            std::string stem = entry.path().stem().string();
            for (char& c : stem) c = char(std::tolower(static_cast<unsigned char>(c)));
            std::string lower = name;
            for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
            if (stem == lower) std::filesystem::remove(entry.path());
        }
        writers::WriteFileBytes(art / (name + ".jpg"), bytes.data(), bytes.size());
    }

private:
    SDL_LogOutputFunction m_log = nullptr;
    void* m_logData = nullptr;
};

// The size of a widget's picture is read from the picture the widget then
// shows: changing the file between the two shows whether it was decoded twice.
TEST_F(PictureBudgetTest, APictureMeasuredForItsSizeIsDecodedOnce) {
    struct Sizer : UIScreen {
        static WidgetRect Of(const char* name) { return SizedBy(name, 0, 0); }
    };
    const struct {
        const char* name;
        void (*measure)(const char* name, int32_t size[2]);
    } cases[] = {
        {"MenuArtSize", [](const char* name, int32_t size[2]) { MenuArtSize(name, size); }},
        {"SizedBy",
         [](const char* name, int32_t size[2]) {
             const WidgetRect rect = Sizer::Of(name);
             size[0] = rect.width;
             size[1] = rect.height;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeCurrent(new RecordingScreen);
        WriteArt("knob", 20, 10, 0xC02020);
        int32_t size[2] = {0, 0};
        c.measure("knob", size);
        EXPECT_EQ(size[0], 20);
        EXPECT_EQ(size[1], 10);
        WriteArt("knob", 30, 15, 0x2020C0);
        int shared = 1;
        DIBitmap* shown = LoadMenuArt("knob", &shared);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shared, 0);
        EXPECT_EQ(shown->width, 20);
        EXPECT_EQ(shown->pixels.front(), 0xC02020u);
        FreeBitmap(shown);
        // Kept for one load only: the next one reads the file again.
        DIBitmap* again = LoadMenuArt("knob", &shared);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->width, 30);
        FreeBitmap(again);
    }
}

// The lobby with its background and its 26 door, light and sign pictures all
// slow to decode: its set-up spends the main thread's share of time on
// pictures and at most one picture more; the pictures after are refused and
// named in the log with that reason.
TEST_F(PictureBudgetTest, ALobbyOfSlowPicturesHoldsTheMainThreadForItsShareAndOnePictureMore) {
    const std::vector<uint8_t> slow = hostile::SlowPathJpeg(1024, 1024);
    std::vector<std::string> names = {"Lobby", "Plsign", "probe"};
    for (const char* stem : {"Dadoor", "Pldoor", "Opdoor", "ltlite", "rtlite"})
        for (int i = 1; i <= 5; ++i) names.push_back(stem + std::to_string(i));
    for (const std::string& name : names) WriteJpeg(name, slow);

    testsupport::Watchdog watchdog("the lobby's set-up", std::chrono::seconds(120));
    // What one picture costs the main thread here, within a screen's set-up.
    MakeCurrent(new RecordingScreen);
    uint64_t before = ThreadCpuNs();
    if (DIBitmap* probe = LoadBitmap("probe")) FreeBitmap(probe);
    const uint64_t onePicture = ThreadCpuNs() - before;

    before = ThreadCpuNs();
    const auto wallBefore = std::chrono::steady_clock::now();
    MakeCurrent(new LobbyScreen);
    const uint64_t spent = ThreadCpuNs() - before;
    EXPECT_LT(spent, kScreenPictureShareNs + ShareReturnedSince(wallBefore) + 2 * onePicture)
        << "one picture: " << onePicture / 1'000'000 << " ms; the lobby: " << spent / 1'000'000 << " ms";
    EXPECT_TRUE(LogSays("Plsign", "refused: the screen's pictures have taken"));
}

// The picture that crosses the share is decoded only to the share's end: two
// slow pictures (more under a sanitizer build's share, and as much more as
// the share came back meanwhile) take their whole budget and spend the share,
// and the third is cut where the share ends, refused (or left to the worker)
// for the share, not for its own time.
TEST_F(PictureBudgetTest, ThePictureThatCrossesTheShareStopsAtItsEnd) {
    const std::vector<uint8_t> slow = hostile::SlowPathJpeg(1024, 1024);
    std::vector<std::string> names = {"Lobby", "Plsign"};
    for (const char* stem : {"Dadoor", "Pldoor", "Opdoor", "ltlite", "rtlite"})
        for (int i = 1; i <= 5; ++i) names.push_back(stem + std::to_string(i));
    for (const std::string& name : names) WriteJpeg(name, slow);

    testsupport::Watchdog watchdog("the lobby's set-up", std::chrono::seconds(120));
    const auto wallBefore = std::chrono::steady_clock::now();
    MakeCurrent(new LobbyScreen);
    // Two in the players' build; a sanitizer build's share holds more.
    const uint64_t share = kScreenPictureShareNs + ShareReturnedSince(wallBefore);
    EXPECT_LE(uint64_t(LogCount("its decode took more than")), share / kPictureDecodeBudgetNs);
    EXPECT_GE(LogCount("the screen's pictures have taken"), 1);
}

}  // namespace
}  // namespace fetest
