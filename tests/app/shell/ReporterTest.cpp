#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "tests/support/ReporterCapture.h"

namespace {

using testsupport::ProcessEnded;
using testsupport::ReporterCapture;

int g_exitCalls = 0;

// Puts the reporters into a state a test can observe and restores them after.
class ReporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_exitCalls = 0;
        m_ready = g_AppContext.windowReady;
    }
    void TearDown() override {
        g_AppContext.windowReady = m_ready;
        SetBatchMode(false);
    }
    static int EndCode(void (*report)()) { return ReporterCapture::EndCode(report); }

private:
    ReporterCapture m_reporters;
    bool m_ready = false;
};

TEST_F(ReporterTest, MessageIsFormattedShownAndReturned) {
    const char* text = g_AppContext.ReportMessage("Model file %s could not be opened!", "rok.wbm");
    EXPECT_STREQ(text, "Model file rok.wbm could not be opened!");
    ASSERT_EQ(ReporterCapture::Shown().size(), 1u);
    EXPECT_EQ(ReporterCapture::Shown()[0], "Model file rok.wbm could not be opened!");
    EXPECT_EQ(std::string(g_AppContext.messageBuffer.c_str()), ReporterCapture::Shown()[0]);
}

TEST_F(ReporterTest, FatalErrorExitCodes) {
    // Before the window is bound there is no exit callback: the process ends with 1.
    EXPECT_EQ(EndCode([] { g_AppContext.ReportError("Error: Too many %s objects!", "Rok"); }), 1);
    ASSERT_EQ(ReporterCapture::Shown().size(), 1u);
    EXPECT_EQ(ReporterCapture::Shown()[0], "Error: Too many Rok objects!");

    SetBatchMode(true);
    EXPECT_EQ(EndCode([] { g_AppContext.ReportError("x"); }), 3);
    SetBatchMode(false);

    // Once bound, the exit callback ends the program, still as a failure.
    g_AppContext.BindWindow(true, nullptr, [] {
        ++g_exitCalls;
        throw ProcessEnded{g_AppContext.QuitExitCode()};
    });
    EXPECT_EQ(EndCode([] { g_AppContext.ReportError("late"); }), 1);
    EXPECT_EQ(g_exitCalls, 1);
}

TEST_F(ReporterTest, BatchModePrintsErrorLinesOnStandardOutput) {
    g_AppContext.SetMessageSink(nullptr);
    SetBatchMode(true);
    testing::internal::CaptureStdout();
    g_AppContext.ReportMessage("team %d missing", 7);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "error: team 7 missing\n");
}

TEST_F(ReporterTest, TextsAreNeverUsedAsFormats) {
    EXPECT_EQ(EndCode([] { g_AppContext.ReportErrorText("100%s sure %n"); }), 1);
    ASSERT_EQ(ReporterCapture::Shown().size(), 1u);
    EXPECT_EQ(ReporterCapture::Shown()[0], "100%s sure %n");
}

TEST_F(ReporterTest, BindWindowStoresFlagAndCallsInit) {
    static bool seen = false;
    g_AppContext.BindWindow(
        false, [](bool ready) { seen = !ready; }, nullptr);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(g_AppContext.windowReady);
}

}  // namespace
