/*
 * Checks how the program's arguments are divided between a batch run and the switches of an
 * interactive start. BuildCommandLine returns the words after "-sim" as options and joins the
 * others into one line, and ParseCommandSwitches reads such a line letter by letter, setting
 * global flags and returning the autopilot choice. ParseSimArguments is also tested alone, on the
 * words that follow "-sim". Tables hold most cases, and the flags are cleared around each switch
 * test.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "app/shell/CommandLine.h"
#include "app/shell/SimArguments.h"
#include "tests/support/ParamName.h"

namespace {

// The flags are the state expected after reading the line, starting with all of them off.
struct SwitchCase {
    const char* name;
    const char* line;
    bool autopilot, fullScreen, shaded, soundOff;
};
// The quotes make leading and trailing blanks visible when a failure is printed.
std::ostream& operator<<(std::ostream& out, const SwitchCase& c) {
    return out << '"' << c.line << '"';
}

class SwitchParserTest : public ::testing::TestWithParam<SwitchCase> {
protected:
    void SetUp() override { ClearSwitches(); }
    // A switch left on would change how later tests start the game systems.
    void TearDown() override { ClearSwitches(); }
    // Autopilot is not among these, as the tests read it from the parser's result.
    static void ClearSwitches() { g_FullScreen = g_KeepDromeShaded = g_SoundOffSwitch = false; }
};

TEST_P(SwitchParserTest, SetsTheFlagsOfTheSwitchesItReads) {
    const SwitchCase& c = GetParam();
    EXPECT_EQ(ParseCommandSwitches(c.line).autopilot, c.autopilot);
    EXPECT_EQ(g_FullScreen, c.fullScreen);
    EXPECT_EQ(g_KeepDromeShaded, c.shaded);
    EXPECT_EQ(g_SoundOffSwitch, c.soundOff);
}

// A dash introduces one letter, so the s in "-ms" is no switch. An unknown letter ends the reading
// unless a dash follows it directly: "-x-s" still reaches s, while "-q -m" stops at the blank. A
// later switch can take back an earlier one, as -w does with -f.
INSTANTIATE_TEST_SUITE_P(
    Lines, SwitchParserTest,
    ::testing::Values(
        SwitchCase{"TwoSwitches", "-m -s", false, false, true, true},
        SwitchCase{"OneDashOneLetter", "-ms", false, false, true, false},            // one '-': only m
        SwitchCase{"SwitchDirectlyAfterAnother", "-s-m", false, false, true, true},  // directly after
        SwitchCase{"UnknownLetterThenBlank", "-q -m", false, false, false, false},   // unknown letter
        SwitchCase{"WordFirst", "play -m", false, false, false, false},
        SwitchCase{"Autopilot", "-b", true, false, false, false},
        SwitchCase{"FullScreen", "-f", false, true, false, false},
        SwitchCase{"WindowAfterFullScreen", "-f -w", false, false, false, false},
        SwitchCase{"LineEndsAndAStrayLetter", " \r\nx-m", false, false, true, false},
        SwitchCase{"TabFirst", "\t-m", false, false, false, false},  // tabs stop it
        SwitchCase{"DoubleDash", "--s", false, false, false, true},
        SwitchCase{"UnknownLetterThenDash", "-x-s", false, false, false, true},
        SwitchCase{"LoneDash", "-", false, false, false, false},
        SwitchCase{"Empty", "", false, false, false, false}),
    testsupport::NameFrom<&SwitchCase::name>());

// Builds an argument array like the one main receives: the null at the end is not counted. The
// casts only satisfy the parameter type; the words are string literals, so writing to them would
// be undefined behaviour.
std::string Build(std::vector<const char*> words) {
    std::vector<char*> argv;
    for (const char* w : words) argv.push_back(const_cast<char*>(w));
    argv.push_back(nullptr);
    return BuildCommandLine(static_cast<int>(words.size()), argv.data()).line;
}

TEST(CommandLineTest, JoinsTheArgumentsWithSingleBlanks) {
    // The first word is the program's name and does not reach the line.
    EXPECT_EQ(Build({"torvane_Yrra", "-m", "-s", "tex"}), "-m -s tex");
    EXPECT_EQ(Build({"torvane_Yrra"}), "");
}

TEST(CommandLineTest, WordsTheBatchRunnerTakesNeverReachTheLine) {
    // Home, away, count, seed and plan word all belong to the batch, which leaves the switch in
    // front of "-sim".
    EXPECT_EQ(Build({"torvane_Yrra", "-m", "-sim", "HOME", "AWAY", "3", "7", "fixed"}), "-m");
    // A switch ends the runner's words and goes back to the switch parser.
    EXPECT_EQ(Build({"torvane_Yrra", "-m", "-sim", "HOME", "AWAY", "3", "-b"}), "-m -b");
    // Too few words for a batch run: they are taken and the program starts interactively.
    EXPECT_EQ(Build({"torvane_Yrra", "-sim"}), "");
    EXPECT_EQ(Build({"torvane_Yrra", "-m", "-sim", "HOME", "AWAY"}), "-m");
}

// The batch's words come back to the caller as a value; the parser sets
// nothing the run reads.
TEST(CommandLineTest, TheBatchsWordsComeBackAsAValue) {
    // The first "-sim" takes five words and ends at "-m". The second has a single word, too few
    // for a batch.
    const char* words[] = {"torvane_Yrra", "-sim", "HOME", "AWAY", "3", "7", "shipped", "-m", "-sim", "X"};
    std::vector<char*> argv;
    for (const char* w : words) argv.push_back(const_cast<char*>(w));
    argv.push_back(nullptr);
    // Switched off first, so the check after the call shows that BuildCommandLine itself does not
    // switch it on.
    SetBatchMode(false);
    const ParsedCommandLine parsed = BuildCommandLine(static_cast<int>(std::size(words)), argv.data());
    EXPECT_FALSE(IsBatchMode());
    EXPECT_EQ(parsed.line, "-m");
    // A later "-sim" of too few words leaves the batch that came before.
    EXPECT_TRUE(parsed.sim.filled);
    EXPECT_EQ(parsed.sim.home, "HOME");
    EXPECT_EQ(parsed.sim.count, 3);
    EXPECT_EQ(parsed.sim.seed, 7u);
    // "shipped" turns off the fixed plans, which are the default.
    EXPECT_FALSE(parsed.sim.fixed);
}

// In a batch the switch reader would stop at any other word and drop the rest
// of the line unread: such a word is the run's usage error.
TEST(CommandLineTest, InABatchEveryWordOutsideTheBatchsWordsIsASwitch) {
    struct Case {
        std::vector<const char*> words;
        const char* stray;  // null: none
    };
    // The first bad word is the one reported, whether it stands before "-sim" or after the batch's
    // words. "-7" is not a seed: its dash ends the batch's words, and it is no known switch. After
    // "-b" even a .csv name is out of place. "-bm" is refused whole, although outside a batch a
    // line such as "-ms" has its first letter read.
    const Case cases[] = {
        {{"torvane_Yrra", "-sim", "0", "1", "1", "7", "-b", "-m", "-s", "-w", "-f"}, nullptr},
        {{"torvane_Yrra", "-m", "-sim", "0", "1", "1"}, nullptr},
        {{"torvane_Yrra", "-sim", "0", "1", "1", "7", "-zzz", "u.csv"}, "-zzz"},
        {{"torvane_Yrra", "-sim", "homers", "aways", "2", "-7", "keep.csv"}, "-7"},
        {{"torvane_Yrra", "-sim", "0", "1", "1", "7", "-b", "x.csv"}, "x.csv"},
        {{"torvane_Yrra", "-sim", "0", "1", "1", "-bm"}, "-bm"},
        {{"torvane_Yrra", "-sim", "0", "1", "1", "-"}, "-"},
        {{"torvane_Yrra", "play", "-sim", "0", "1", "1"}, "play"},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv;
        for (const char* w : c.words) argv.push_back(const_cast<char*>(w));
        argv.push_back(nullptr);
        // The optional holds its own string, so it stays valid after the temporary result is gone.
        const std::optional<std::string> stray =
            BuildCommandLine(static_cast<int>(c.words.size()), argv.data()).sim.strayWord;
        // Names the case by its last word if one of the checks below fails.
        SCOPED_TRACE(c.words.back());
        EXPECT_EQ(stray.has_value(), c.stray != nullptr);
        // Both must be present before they are compared; a mismatch has already been reported by
        // the check above.
        if (stray && c.stray) {
            EXPECT_EQ(*stray, c.stray);
        }
    }
    // Outside a batch the line is the switch reader's alone.
    std::vector<char*> play = {const_cast<char*>("torvane_Yrra"), const_cast<char*>("play"),
                               const_cast<char*>("-m"), nullptr};
    // The count leaves out the null at the end.
    const ParsedCommandLine parsed = BuildCommandLine(3, play.data());
    EXPECT_EQ(parsed.line, "play -m");
    EXPECT_FALSE(parsed.sim.filled);
    EXPECT_FALSE(parsed.sim.strayWord);
}

// The words after "-sim" and what they must yield. An option that is not given keeps its default,
// for example seed 1 and fixed plans.
struct SimCase {
    const char* name;
    std::vector<const char*> words;
    int taken;
    bool filled;
    int count;
    uint32_t seed;
    bool fixed;
    const char* output;
    const char* arena;
    // The initializer lets the cases without a usage error leave this member out.
    const char* unknownWord = nullptr;  // a usage error
};
std::ostream& operator<<(std::ostream& out, const SimCase& c) {
    for (const char* w : c.words) out << w << ' ';
    return out;
}
class SimArgumentsTest : public ::testing::TestWithParam<SimCase> {};

TEST_P(SimArgumentsTest, FillsTheOptionsAndSaysHowManyWordsItTook) {
    const SimCase& c = GetParam();
    // No null is added here, so the count alone bounds the words. With no words at all, data() may
    // even be null.
    std::vector<char*> words;
    for (const char* w : c.words) words.push_back(const_cast<char*>(w));
    const SimWords parsed = ParseSimArguments(static_cast<int>(words.size()), words.data());
    const SimOptions& options = parsed.options;
    EXPECT_EQ(parsed.taken, c.taken);
    EXPECT_EQ(options.filled, c.filled);
    // Without a count there is no batch, and the remaining options are not compared; their columns
    // in those rows only fill the table.
    if (c.filled) {
        EXPECT_EQ(options.home, "HOME");
        EXPECT_EQ(options.away, "AWAY");
        EXPECT_EQ(options.count, c.count);
        EXPECT_EQ(options.seed, c.seed);
        EXPECT_EQ(options.fixed, c.fixed);
        EXPECT_EQ(options.output, c.output);
        EXPECT_EQ(options.arena, c.arena);
        // Presence is checked apart from the text, so a word that should not have been reported
        // fails the test as well.
        EXPECT_EQ(options.unknownWord.has_value(), c.unknownWord != nullptr);
        if (c.unknownWord) {
            EXPECT_EQ(options.unknownWord, c.unknownWord);
        }
    }
}

// The count is read leniently: "12x" gives 12 and "-4" gives -4. A seed must be digits throughout
// and fit 32 bits: "7x" is a usage error, 4294967295 is accepted, and 4294967296 is reported while
// the seed stays 1. The number taken covers the three leading words and at most four optional
// ones, 3 + 4 = 7; a fifth is named as unknown but not counted. An unknown word among the four is
// counted, and the reading goes on after it, so "many" does not hide the seed 7.
INSTANTIATE_TEST_SUITE_P(
    Words, SimArgumentsTest,
    ::testing::Values(
        SimCase{"NoWords", {}, 0, false, 0, 1, true, "", ""},
        SimCase{"TeamsOnly", {"HOME", "AWAY"}, 2, false, 0, 1, true, "", ""},
        SimCase{"Count", {"HOME", "AWAY", "3"}, 3, true, 3, 1, true, "", ""},
        SimCase{"AllOptionalWords",
                {"HOME", "AWAY", "12x", "42", "shipped", "arena=Reds", "out.csv"},
                7,
                true,
                12,
                42,
                false,
                "out.csv",
                "Reds"},
        // At most four optional words; a later seed replaces an earlier one.
        SimCase{"AtMostFourOptionalWords",
                {"HOME", "AWAY", "2", "5", "fixed", "9", ".csv", "-m"},
                7,
                true,
                2,
                9,
                true,
                ".csv",
                ""},
        // A fifth would be lost among the switches.
        SimCase{"AFifthOptionalWord",
                {"HOME", "AWAY", "2", "5", "fixed", "9", ".csv", "77"},
                7,
                true,
                2,
                9,
                true,
                ".csv",
                "",
                "77"},
        SimCase{"SwitchEndsTheWords", {"HOME", "AWAY", "2", "5", "-b", "9"}, 4, true, 2, 5, true, "", ""},
        // The output file's extension in any case.
        SimCase{"UpperCaseCsv", {"HOME", "AWAY", "1", "7", "OUT.CSV"}, 5, true, 1, 7, true, "OUT.CSV", ""},
        SimCase{"MixedCaseCsv", {"HOME", "AWAY", "1", "a.Csv"}, 4, true, 1, 1, true, "a.Csv", ""},
        SimCase{"NegativeCount", {"HOME", "AWAY", "-4", "arena="}, 4, true, -4, 1, true, "", ""},
        // Any other word is a usage error, the first one named; case matters
        // for the plan words.
        SimCase{"WordNotASeed", {"HOME", "AWAY", "1", "many", "7"}, 5, true, 1, 7, true, "", "", "many"},
        SimCase{
            "PlanWordInUpperCase", {"HOME", "AWAY", "1", "SHIPPED"}, 4, true, 1, 1, true, "", "", "SHIPPED"},
        SimCase{
            "OtherExtension", {"HOME", "AWAY", "1", "7", "out.txt"}, 5, true, 1, 7, true, "", "", "out.txt"},
        SimCase{"CsvNotAtTheEnd", {"HOME", "AWAY", "1", "OUT.CSV2"}, 4, true, 1, 1, true, "", "", "OUT.CSV2"},
        SimCase{"ArenaWithoutItsSign", {"HOME", "AWAY", "1", "arena"}, 4, true, 1, 1, true, "", "", "arena"},
        SimCase{"DigitsThenLetters", {"HOME", "AWAY", "1", "7x"}, 4, true, 1, 1, true, "", "", "7x"},
        SimCase{"SeedPastThirtyTwoBits",
                {"HOME", "AWAY", "1", "4294967296", "arena=0"},
                5,
                true,
                1,
                1,
                true,
                "",
                "0",
                "4294967296"},
        SimCase{"LargestSeed", {"HOME", "AWAY", "1", "4294967295"}, 4, true, 1, 4294967295u, true, "", ""},
        SimCase{"EmptyWord", {"HOME", "AWAY", "1", ""}, 4, true, 1, 1, true, "", "", ""}),
    testsupport::NameFrom<&SimCase::name>());

}  // namespace
