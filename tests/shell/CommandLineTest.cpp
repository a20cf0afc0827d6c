/*
 * Checks how program arguments become one command line and how the switches in such a line set
 * global flags. The parser cases come from a table, and each one clears four globals, parses its
 * line and compares all four. The joining tests share a helper that builds an argv array and
 * leaves batch mode off afterwards.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/AppContext.h"
#include "app/shell/CommandLine.h"

namespace {

struct SwitchCase {
    const char* line;
    bool autopilot, fullScreen, shaded, soundOff;
};
// GoogleTest prints a failing parameter through this operator; without it the struct would show as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const SwitchCase& c) {
    return out << '"' << c.line << '"';
}

class SwitchParserTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchParserTest, SetsTheFlagsOfTheSwitchesItReads) {
    const SwitchCase& c = GetParam();
    // The flags are globals, so a value left by an earlier case could pass for this one's result.
    g_AutopilotRequested = g_FullScreen = g_KeepDromeShaded = g_SoundOffSwitch = false;
    ParseCommandSwitches(c.line);
    EXPECT_EQ(g_AutopilotRequested, c.autopilot);
    EXPECT_EQ(g_FullScreen, c.fullScreen);
    EXPECT_EQ(g_KeepDromeShaded, c.shaded);
    EXPECT_EQ(g_SoundOffSwitch, c.soundOff);
}

// Adding "-w" after "-f" expects full screen off again, so a later switch can undo an earlier one.
INSTANTIATE_TEST_SUITE_P(Lines, SwitchParserTest,
                         ::testing::Values(SwitchCase{"-m -s", false, false, true, true},
                                           SwitchCase{"-ms", false, false, true, false},  // one '-': only m
                                           SwitchCase{"-s-m", false, false, true, true},  // directly after
                                           SwitchCase{"-q -m", false, false, false, false},  // unknown letter
                                           SwitchCase{"play -m", false, false, false, false},
                                           SwitchCase{"-b", true, false, false, false},
                                           SwitchCase{"-f", false, true, false, false},
                                           SwitchCase{"-f -w", false, false, false, false},
                                           SwitchCase{" \r\nx-m", false, false, true, false},
                                           SwitchCase{"\t-m", false, false, false, false},  // tabs stop it
                                           SwitchCase{"--s", false, false, false, true},
                                           SwitchCase{"-x-s", false, false, false, true},
                                           SwitchCase{"-", false, false, false, false},
                                           SwitchCase{"", false, false, false, false}));

std::string Build(std::vector<const char*> words) {
    std::vector<char*> argv;
    for (const char* w : words) argv.push_back(const_cast<char*>(w));
    // Ends the array as main's argv ends; the count passed below leaves it out.
    argv.push_back(nullptr);
    std::string line = BuildCommandLine(static_cast<int>(words.size()), argv.data());
    // Keeps a "-sim" line in one test from affecting the next.
    SetBatchMode(false);
    return line;
}

TEST(CommandLineTest, JoinsTheArgumentsWithSingleBlanks) {
    EXPECT_EQ(Build({"torvane_Yrra", "-m", "-s", "tex"}), "-m -s tex");
    EXPECT_EQ(Build({"torvane_Yrra"}), "");
}

TEST(CommandLineTest, WordsAfterSimGoToTheBatchRunnerAndTheLineEndsHeadless) {
    EXPECT_EQ(Build({"torvane_Yrra", "-m", "-sim", "HOME", "AWAY", "3", "-b"}), "-m -w -s");
    // With no word before "-sim" the joined part is empty, so the blank before "-w" leads the
    // line.
    EXPECT_EQ(Build({"torvane_Yrra", "-sim"}), " -w -s");
}

}  // namespace
