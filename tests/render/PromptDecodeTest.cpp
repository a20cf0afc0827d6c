// A button prompt is read from the pack and decoded on the main thread as a
// screen first shows it: a file larger than its picture could need is left
// out unread, and its inflating and decoding together stop at the picture
// decode budget, each said in the log.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/DataPack.h"
#include "app/core/ImageChecks.h"
#include "base/DecodeDeadline.h"
#include "render/Presenter.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/Watchdog.h"
#include "tools/writers/Crc32.h"
#include "tools/writers/SampleGraphics.h"
#include "tools/writers/ZipWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A capture-less lambda is what SDL's logger calls, so the lines it gathers live here, where the
// tests can reach them; AFreshPresenter empties the list.
std::vector<std::string>& LogLines() {
    static std::vector<std::string> lines;
    return lines;
}

// Each test on a window of its own, made while the last still stands, so that
// the presenter lets go of the prompts it kept for the last.
class PromptDecode : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Override priority makes this win over a video driver named in the environment.
        SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        if (!SDL_Init(SDL_INIT_VIDEO)) return;
        g_MainWindow = SDL_CreateWindow("prompts", 64, 64, 0);
    }
    static void TearDownTestSuite() {
        if (g_MainWindow) SDL_DestroyWindow(g_MainWindow);
        g_MainWindow = nullptr;
        SDL_Quit();
    }
    void SetUp() override {
        if (!g_MainWindow) GTEST_SKIP() << "no headless video driver";
        // The old output function is read before it is replaced, so that TearDown can put it back.
        SDL_GetLogOutputFunction(&m_log, &m_logData);
        SDL_SetLogOutputFunction(
            [](void*, int, SDL_LogPriority, const char* text) { LogLines().push_back(text); }, nullptr);
        AFreshPresenter();
    }
    void TearDown() override {
        // TearDown runs after a skipped SetUp too, when nothing was saved; the window test keeps a
        // null function from being installed then.
        if (g_MainWindow) SDL_SetLogOutputFunction(m_log, m_logData);
    }
    // With both windows alive the new one cannot have the old one's address, so EnsurePresenter
    // sees a change of window. The log is cleared last, so that nothing said during the switch
    // counts against a test.
    static void AFreshPresenter() {
        SDL_Window* old = g_MainWindow;
        g_MainWindow = SDL_CreateWindow("prompts", 64, 64, 0);
        ASSERT_TRUE(EnsurePresenter());
        SDL_DestroyWindow(old);
        LogLines().clear();
    }

private:
    SDL_LogOutputFunction m_log = nullptr;
    void* m_logData = nullptr;
};

TEST_F(PromptDecode, PromptsThatWouldHoldTheWindowAreLeftOutAndSaidWhy) {
    const std::string entry = "prompts/xbox_button_color_a.png";
    const Bytes large = hostile::PngOfTableRebuilds(64, 8);
    // Only the length and checksum of these zeros go into the second entry. Its expected message
    // names the decode time, so 60,000 bytes must pass the file size limit that stops the first
    // entry.
    const Bytes zeros(60'000, 0);
    const struct {
        const char* name;
        writers::ZipEntry entry;
        std::string logged;
    } cases[] = {
        {"a PNG larger than a prompt's picture could need",
         {entry, 0, large, uint32_t(large.size()), "", "", writers::Crc32(large)},
         "Prompt " + entry + " left out: its " + std::to_string(large.size()) +
             " bytes are more than a prompt's picture needs (" + std::to_string(kMaxPromptFileBytes) + ")"},
        {"a deflated entry whose blocks rebuild their tables for each byte",
         {entry, 8, hostile::DeflateOfTableRebuilds(zeros.size()), uint32_t(zeros.size()), "", "",
          writers::Crc32(zeros)},
         "Prompt " + entry + " left out: " + DecodeTimeFault(kPictureDecodeBudgetNs)},
    };
    for (const auto& c : cases) {
        // Both cases use the same entry name, so a picture or refusal kept from the first would
        // answer for the second.
        AFreshPresenter();
        writers::ZipWriter zip;
        zip.AddRaw(c.entry);
        ASSERT_TRUE(DataPack::OpenBytes(zip.Build().bytes)) << c.name;
        const testsupport::Watchdog watchdog(c.name, std::chrono::seconds(60));
        // Processor time of this thread is compared, not time on the clock, so a busy machine does
        // not fail the test; the watchdog bounds the whole wait.
        const uint64_t start = ThreadCpuNs();
        EXPECT_EQ(GetPromptTexture("A"), nullptr) << c.name;
        EXPECT_LT(ThreadCpuNs() - start, hostile::kMostDecodeCpuNs) << c.name;
        // Comparing the whole list also fails on a second message, or on the right refusal given
        // for another reason.
        EXPECT_EQ(LogLines(), std::vector<std::string>{c.logged}) << c.name;
    }
}

TEST_F(PromptDecode, TheSamplePromptsAreShown) {
    writers::ZipWriter zip;
    for (const auto& [entry, png] : writers::ControllerPromptImages()) zip.AddDeflated(entry, png);
    ASSERT_TRUE(DataPack::OpenBytes(zip.Build().bytes));
    for (const char* name : {"A", "B", "X", "Y", "LeftShoulder", "RightShoulder", "LeftTrigger",
                             "RightTrigger", "DPadUp", "DPadDown", "DPadLeft", "DPadRight", "Back", "Start",
                             "StickUp", "StickDown", "StickLeft", "StickRight"})
        EXPECT_NE(GetPromptTexture(name), nullptr) << name;
    // An empty log shows that no sample prompt came near enough to a limit to be reported.
    EXPECT_TRUE(LogLines().empty());
}

}  // namespace
