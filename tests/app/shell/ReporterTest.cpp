#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/ProcessHost.h"
#include "base/DecodeDeadline.h"
#include "tests/support/PortOverride.h"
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
        m_bound = g_AppContext.windowBound;
        g_AppContext.windowBound = false;
        m_reporters.OnQuit([] {
            ++g_exitCalls;
            throw ProcessEnded{g_AppContext.QuitExitCode()};
        });
    }
    void TearDown() override {
        g_AppContext.windowReady = m_ready;
        g_AppContext.windowBound = m_bound;
        SetBatchMode(false);
    }
    static int EndCode(void (*report)()) { return ReporterCapture::EndCode(report); }

    ReporterCapture m_reporters;

private:
    bool m_ready = false;
    bool m_bound = false;
};

TEST_F(ReporterTest, MessageIsFormattedShownAndReturned) {
    const char* text = g_AppContext.ReportMessage("Model file %s could not be opened!", "rok.wbm");
    EXPECT_STREQ(text, "Model file rok.wbm could not be opened!");
    ASSERT_EQ(ReporterCapture::Shown().size(), 1u);
    EXPECT_EQ(ReporterCapture::Shown()[0], "Model file rok.wbm could not be opened!");
    EXPECT_EQ(std::string(g_AppContext.messageBuffer.c_str()), ReporterCapture::Shown()[0]);
}

TEST_F(ReporterTest, FatalErrorExitCodes) {
    // Before the window is bound there is no orderly quit: the process ends with 1.
    EXPECT_EQ(EndCode([] { g_AppContext.ReportError("Error: Too many %s objects!", "Rok"); }), 1);
    ASSERT_EQ(ReporterCapture::Shown().size(), 1u);
    EXPECT_EQ(ReporterCapture::Shown()[0], "Error: Too many Rok objects!");

    SetBatchMode(true);
    EXPECT_EQ(EndCode([] { g_AppContext.ReportError("x"); }), 3);
    SetBatchMode(false);

    EXPECT_EQ(g_exitCalls, 0);

    // Once bound, the orderly quit ends the program, still as a failure.
    g_AppContext.BindWindow(true);
    EXPECT_TRUE(g_AppContext.windowReady);
    EXPECT_EQ(EndCode([] { g_AppContext.ReportError("late"); }), 1);
    EXPECT_EQ(g_exitCalls, 1);
}

// A window asked to stop ends with 0 whatever fails after the stop: the
// failure may be a load the stop called off, which is not reported as a
// damaged file either. The batch's fatal error keeps its own status.
TEST_F(ReporterTest, AFailureAfterAStopEndsTheWindowAsTheStopAsks) {
    NoteCloseStop();
    {
        ReportLocation where("Data/teams.cat");
        g_AppContext.ReportMessage("Team catalog error: %d of its %d entries could not be read!", 1, 2);
        EXPECT_EQ(EndCode([] { g_AppContext.ReportError("Team definition error in file %s!", "A.TEM"); }), 0);
    }
    EXPECT_TRUE(ReporterCapture::Shown().empty());
    EXPECT_EQ(EndCode([] { g_AppContext.ReportError("Error: empty team catalog!"); }), 0);
    EXPECT_EQ(ReporterCapture::Last(), "Error: empty team catalog!");
    SetBatchMode(true);
    EXPECT_EQ(EndCode([] { g_AppContext.ReportError("x"); }), 3);
    ClearStopForTests();
}

TEST_F(ReporterTest, BatchModePrintsEachMessageOnceAsAnErrorLineOnStandardError) {
    SetBatchMode(true);
    {
        PortOverride<ProcessHost, ProcessHost> console{GameSingletons::ProcessPort};
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        g_AppContext.ReportMessage("team %d missing", 7);
        // The same loader error for every object, and in every match.
        for (int i = 0; i < 3; ++i)
            g_AppContext.ReportMessage("Animation file %s could not be opened!", "C:\\g/Data\\a.wba");
        g_AppContext.ReportMessage("Failed to compile %s. in %s\n", "OffWing", "Rika");
        g_AppContext.ReportMessage("Incomplete Team def:\n%s!", "line");
        g_AppContext.ReportMessage("team %d missing", 8);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "error: team 7 missing\n"
                  "error: Animation file C:/g/Data/a.wba could not be opened!\n"
                  "error: Failed to compile OffWing. in Rika\n"
                  "error: Incomplete Team def: line!\n"
                  "error: team 8 missing\n");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(BatchMessageCount(), 5);
    }
    // A fatal error is shown even when its text was shown before.
    EXPECT_EQ(EndCode([] { g_AppContext.ReportError("team %d missing", 7); }), 3);
    EXPECT_EQ(ReporterCapture::Shown(), std::vector<std::string>{"team 7 missing"});
    SetBatchMode(false);
    EXPECT_EQ(BatchMessageCount(), 0);
}

// The batch's closing line states what began the failure: a failure noted
// before the fatal error (the first of them), else the fatal error itself. A
// problem only shown is no cause.
TEST_F(ReporterTest, BatchClosingLineStatesTheFirstCause) {
    const auto closing = [](void (*report)()) {
        testing::internal::CaptureStdout();
        const int code = EndCode(report);
        return std::to_string(code) + " " + testing::internal::GetCapturedStdout();
    };
    SetBatchMode(true);
    g_AppContext.ReportMessage("Animation file a.wba could not be opened!");
    EXPECT_EQ(closing([] { g_AppContext.ReportError("Too many objects"); }),
              "3 stopped by a fatal error: Too many objects\n");

    SetBatchMode(true);
    g_AppContext.ReportMessage("\"Data\\ARENA1.ENV\" is missing.");
    g_AppContext.NoteFailure();
    g_AppContext.ReportMessage("\"Data\\ARENA2.ENV\" is missing.");
    g_AppContext.NoteFailure();
    g_AppContext.ReportMessage("Animation file b.wba could not be opened!");
    EXPECT_EQ(closing([] { g_AppContext.ReportError("Home team or Away Team not Assigned!"); }),
              "3 stopped by a fatal error: \"Data/ARENA1.ENV\" is missing.\n");
    EXPECT_EQ(closing([] { g_AppContext.QuitAfterFailure(); }),
              "3 stopped by a fatal error: \"Data/ARENA1.ENV\" is missing.\n");

    // A new batch forgets it; out of batch mode nothing is kept.
    SetBatchMode(false);
    g_AppContext.ReportMessage("window");
    g_AppContext.NoteFailure();
    SetBatchMode(true);
    g_AppContext.ReportMessage("\"Data\\teams.cat\" is missing.");
    EXPECT_EQ(closing([] { g_AppContext.QuitAfterFailure(); }),
              "3 stopped by a fatal error: \"Data/teams.cat\" is missing.\n");
    SetBatchMode(false);
}

TEST_F(ReporterTest, TextsAreNeverUsedAsFormats) {
    EXPECT_EQ(EndCode([] { g_AppContext.ReportErrorText("100%s sure %n"); }), 1);
    ASSERT_EQ(ReporterCapture::Shown().size(), 1u);
    EXPECT_EQ(ReporterCapture::Shown()[0], "100%s sure %n");
}

// The batch's log line: a path's separators turn, the escapes of damaged bytes
// keep their backslash, and bytes that are no UTF-8 text are escaped.
TEST(BatchMessageLine, TurnsSeparatorsOnlyAndKeepsTheLineUtf8) {
    const struct {
        const char* message;
        const char* line;
    } cases[] = {
        {"file C:\\g\\Data\\a.wba", "file C:/g/Data/a.wba"},
        {"name \"\\x91\\xCC\\xFEkeys\" in Data\\Prefs.txt", "name \"\\x91\\xCC\\xFEkeys\" in Data/Prefs.txt"},
        {"Data\\xray.txt", "Data/xray.txt"},
        {"raw \x91\xCC end", "raw \\x91\\xCC end"},
        {"caf\xC3\xA9 stays", "caf\xC3\xA9 stays"},
        {"overlong \xC0\xAF", "overlong \\xC0\\xAF"},
        // The C1 controls are no text: two bytes of an 8-bit name that form one.
        {"sk\xC2\x91te and \xC2\x9F", "sk\\xC2\\x91te and \\xC2\\x9F"},
        {"no-break\xC2\xA0space stays", "no-break\xC2\xA0space stays"},
        {"two\nlines\r\n", "two lines"},
        {"tab\tkept", "tab\tkept"},
    };
    for (const auto& c : cases) EXPECT_EQ(BatchMessageLine(c.message), c.line) << c.message;
}

}  // namespace
