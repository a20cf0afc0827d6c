/*
 * Checks the batch simulation from its parts up to whole runs: the CSV header and rows, the choice
 * of a team from a word, the command line's errors, and matches played without a player. The CSV
 * tests fill team records by hand and need no running game, while the later ones start the game
 * systems on the fixture's two-team folder and call RunBatchSimulation or SimulateMatch. Those
 * share global state, namely the selected teams, the fixed clock, batch mode, autopilot and the
 * period switch, so they set what they need before a match and put switches back afterwards. Exact
 * text, exit codes and CSV contents are compared, so a change of wording or column order shows
 * here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/GameClock.h"
#include "app/shell/GameSystems.h"
#include "app/shell/SimRunner.h"
#include "behaviours/AgendaPools.h"
#include "geometry/RandomStream.h"
#include "plantools/vocabulary.h"
#include "scene/FreeCamera.h"
#include "scene/GauntletLadder.h"
#include "scene/Match.h"
#include "scene/Sceneman.h"
#include "scene/TeamFiles.h"
#include "tests/app/shell/GameSystemsFixture.h"
#include "tests/support/ParamName.h"

namespace {

// Builds the statistics part of the expected header, each name with its comma in front. A position
// past the end of the list or with an empty name falls back to its number: {"A", "", "B"} gives
// ",A,stat1,B,stat3" and so on. The size is tested before the element is read.
std::string StatColumns(const std::vector<std::string>& names) {
    std::string text;
    for (int k = 0; k < kMatchStatCount; ++k) {
        const bool named = k < static_cast<int>(names.size()) && !names[k].empty();
        text += "," + (named ? names[k] : "stat" + std::to_string(k));
    }
    return text;
}

// The twelve columns that come before the statistics. The stalled-run test uses them too, to
// recognise the header of a real CSV.
const char* const kFixedColumns =
    "match,seed,plans,difficulty,period_ms,team,side,player,row,health,score,opponent_score";

TEST(SimCsvTest, HeaderNamesTheStatisticsFromTheEnumerationElseByNumber) {
    std::ostringstream plain;
    // A null enumeration is allowed and leaves each statistic named by its number.
    WriteSimCsvHeader(plain, nullptr);
    EXPECT_EQ(plain.str(), kFixedColumns + StatColumns({}) + "\n");

    // A value without a member, and members past the 49 columns, leave no trace.
    ortex::Enum stats("StatID");
    stats.add("id_STAT_Goals", 0);
    stats.add("id_STAT_Hits", 2);
    stats.add("id_STAT_Beyond", 60);
    std::ostringstream named;
    WriteSimCsvHeader(named, &stats);
    EXPECT_EQ(named.str(), kFixedColumns + StatColumns({"id_STAT_Goals", "", "id_STAT_Hits"}) + "\n");
}

// The records are filled so that a wrong index shows up in the text: each definition carries its
// side and slot in its name, and the few numbers that are not zero sit at the edges of the arrays.
TEST(SimCsvTest, EightRowsHomeFirstWithTheReportedSlotsAndTheStreamsNumbers) {
    TeamRecord home, away;
    SetTeamString(home.teamName, "Home Rollers");
    SetTeamString(away.teamName, "Away Skaters");
    for (int slot = 0; slot < kTeamBlocks; ++slot) {
        home.definitions[slot] = std::make_unique<ObjectDef>();
        home.definitions[slot]->name = "Home " + std::to_string(slot);
        away.definitions[slot] = std::make_unique<ObjectDef>();
        away.definitions[slot]->name = "Away " + std::to_string(slot);
    }
    // Index 15 is the health column. Its neighbour gets a different number, so reading one place
    // off would print 3 in place of 87.5.
    home.ratings[0][15] = 87.5f;
    home.ratings[0][14] = 3.0f;  // not the health rating
    home.statistics[0][0] = 2.0f;
    home.statistics[0][1] = 0.25f;
    // The last statistic, and one with more digits than a stream prints by default: six
    // significant digits turn it into 1.23457e+08.
    home.statistics[0][48] = 123456789.0f;
    away.ratings[3][15] = 1e-7f;
    away.statistics[3][47] = 4.0f;
    // The false becomes "shipped" in the rows, and a true becomes "fixed". Each side's own score
    // is written first, so the home rows end their fixed part with 3,1 and the away rows with 1,3.
    SimMatchResult result{false, 2, 300000, {&home, 3}, {&away, 1}};

    std::ostringstream out;
    // The seed is the largest 32-bit value, which would come out as -1 if it were written as a
    // signed number.
    WriteSimCsvRows(out, 4, 4294967295u, result);
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 8u);

    std::vector<std::string> firstStats(kMatchStatCount, "0");
    firstStats[0] = "2", firstStats[1] = "0.25", firstStats[48] = "1.23457e+08";
    std::string expected = "4,4294967295,shipped,2,300000,Home Rollers,home,Home 0,0,87.5,3,1";
    for (const std::string& s : firstStats) expected += "," + s;
    EXPECT_EQ(lines[0], expected);

    // Slot 2 (the goalie) has no row: rows 2 and 3 are slots 3 and 4.
    const char* const leads[8] = {"",
                                  "4,4294967295,shipped,2,300000,Home Rollers,home,Home 1,1,0,3,1,",
                                  "4,4294967295,shipped,2,300000,Home Rollers,home,Home 3,2,0,3,1,",
                                  "4,4294967295,shipped,2,300000,Home Rollers,home,Home 4,3,0,3,1,",
                                  "4,4294967295,shipped,2,300000,Away Skaters,away,Away 0,0,0,1,3,",
                                  "4,4294967295,shipped,2,300000,Away Skaters,away,Away 1,1,0,1,3,",
                                  "4,4294967295,shipped,2,300000,Away Skaters,away,Away 3,2,0,1,3,",
                                  "4,4294967295,shipped,2,300000,Away Skaters,away,Away 4,3,1e-07,1,3,"};
    for (int n = 1; n < 8; ++n) EXPECT_EQ(lines[n].rfind(leads[n], 0), 0u) << lines[n];
    // Statistic 47 of the last away row is 4 and statistic 48 is 0, so the row must end with both
    // and have no comma after them.
    EXPECT_EQ(lines[7].substr(lines[7].size() - 4), ",4,0");
}

// Names are written as they are unless they hold a comma, a double quote or a
// line break; those go in double quotes with their quotes doubled.
TEST(SimCsvTest, ANameThatWouldBreakTheRowIsQuoted) {
    struct Case {
        const char* name;
        const char* field;
    };
    const Case cases[] = {
        {"Home Rollers", "Home Rollers"},
        {"Home, \"the\" Rollers", "\"Home, \"\"the\"\" Rollers\""},
        {"Two\nLines", "\"Two\nLines\""},
        {"Line\rEnd", "\"Line\rEnd\""},
        {"\"", "\"\"\"\""},
        {"O'Dell; 'x'", "O'Dell; 'x'"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TeamRecord home, away;
        SetTeamString(home.teamName, c.name);
        SetTeamString(away.teamName, "Away");
        // Only slot 0 of the home side gets a definition. The other slots stay null, so the writer
        // also has to get through rows without one.
        home.definitions[0] = std::make_unique<ObjectDef>();
        home.definitions[0]->name = c.name;
        SimMatchResult result{true, 1, 300000, {&home, 2}, {&away, 0}};
        std::ostringstream out;
        WriteSimCsvRows(out, 0, 1, result);
        const std::string rows = out.str();
        // The same name is used for the team and the player, so the quoting is checked in both
        // columns. The numbers after it are row 0, health 0 and the score of 2 to 0.
        const std::string lead =
            std::string("0,1,fixed,1,300000,") + c.field + ",home," + c.field + ",0,0,2,0,";
        EXPECT_EQ(rows.rfind(lead, 0), 0u) << rows.substr(0, 120);
        // The row without its names has the header's other fields.
        const std::string rest = rows.substr(lead.size(), rows.find("\n", lead.size()) - lead.size());
        // The lead already ends in a comma, so the 49 statistics that follow have 48 commas
        // between them. One more would mean that a name had split its field.
        EXPECT_EQ(std::count(rest.begin(), rest.end(), ','), kMatchStatCount - 1);
    }
}

// The name becomes part of the test's name, and the index is compared only when the word is
// expected to find a team.
struct LookupCase {
    const char* name;
    const char* word;
    bool found;
    int index;
};
// Lets a failure show the word that was looked up, in quotes so that the empty one can be seen.
std::ostream& operator<<(std::ostream& out, const LookupCase& c) {
    return out << '"' << c.word << '"';
}

class SimTeamLookupTest : public ::testing::TestWithParam<LookupCase> {
protected:
    shelltest::GameSystemsFolder folder;  // teams.cat: HOMERS.TEM (Home Rollers), AWAYS.TEM (Away Skaters)
};

TEST_P(SimTeamLookupTest, ChoosesByIndexFileNameOrTeamNameAnyCase) {
    const LookupCase& c = GetParam();
    TeamCatalog catalog;
    // The expected indexes below mean something only for a catalogue of exactly two teams, so this
    // is settled first.
    ASSERT_EQ(catalog.Count(), 2);
    const SimTeam team = FindSimTeam(catalog, c.word);
    EXPECT_EQ(team.found, c.found);
    if (c.found) {
        EXPECT_EQ(team.index, c.index);
    }
}

// A word that starts as a number is read as an index up to its first other character, so "1st" is
// 1 and "-0" is 0. 4294967296 is 2 to the power 32 and would wrap to team 0 in 32 bits, so it must
// not be found. A file name matches without its extension only.
INSTANTIATE_TEST_SUITE_P(
    Words, SimTeamLookupTest,
    ::testing::Values(LookupCase{"Index", "1", true, 1}, LookupCase{"IndexZero", "0", true, 0},
                      LookupCase{"DigitsThenLetters", "1st", true, 1}, LookupCase{"MinusZero", "-0", true, 0},
                      LookupCase{"NegativeIndex", "-1", false, 0},
                      LookupCase{"IndexPastTheEnd", "2", false, 0},
                      LookupCase{"Overflowing", "4294967296", false, 0},
                      LookupCase{"FileNameAnyCase", "homers", true, 0},
                      LookupCase{"FileNameUpper", "AWAYS", true, 1},
                      LookupCase{"FileNameWithExtension", "AWAYS.TEM", false, 0},
                      LookupCase{"TeamName", "away SKATERS", true, 1},
                      LookupCase{"Unknown", "Reds", false, 0}, LookupCase{"Empty", "", false, 0}),
    testsupport::NameFrom<&LookupCase::name>());

// One faulty command line. The error is kept without the "error: -sim: " in front and the line
// break behind, which the test adds.
struct UsageCase {
    const char* name;
    const char* home;
    const char* away;
    const char* count;
    const char* arena;
    const char* error;  // the line on standard error
};
std::ostream& operator<<(std::ostream& out, const UsageCase& c) {
    return out << c.name;
}

// Taking the parameter through an interface lets one fixture serve both the parameterised test and
// the plain ones below, which must not call GetParam. Each test gets a new fixture, and with it a
// fresh context.
class SimUsageTest : public shelltest::GameSystemsTest, public ::testing::WithParamInterface<UsageCase> {
protected:
    BatchContext context;
};

TEST_P(SimUsageTest, PrintsTheUsageAndTheTeamsAndEndsWithTwo) {
    const UsageCase& c = GetParam();
    ASSERT_TRUE(StartGameSystems());
    context.options.home = c.home;
    context.options.away = c.away;
    // The count is given both as typed and as a number because atoi returns 0 for "many" as well
    // as for "0". Only the word tells "is not a number" from "is below 1".
    context.options.countWord = c.count;
    context.options.count = std::atoi(c.count);
    context.options.arena = c.arena;
    context.options.output = (folder.tmp.Path() / "never.csv").string();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // Both streams are captured around this call alone and released before the first expectation,
    // so that the test's own failure messages are not swallowed.
    const int status = RunBatchSimulation(context);
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 2);
    EXPECT_EQ(err, std::string("error: -sim: ") + c.error + "\n");
    EXPECT_EQ(out,
              "usage: torvane_Yrra -sim HOME AWAY COUNT [SEED] [shipped|fixed] [arena=TEAM] [OUTPUT.csv]\n"
              "Teams:\n"
              "  0  HOMERS.TEM  Home Rollers\n"
              "  1  AWAYS.TEM  Away Skaters\n"
              "stopped: 1 usage error in the command line, named on standard error; no match was played\n");
    // The run has to stop before it opens its output, so a mistyped command leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists(folder.tmp.Path() / "never.csv"));
}

// Each case breaks one option and leaves the others valid, because the expected last line speaks
// of 1 usage error.
INSTANTIATE_TEST_SUITE_P(
    Options, SimUsageTest,
    ::testing::Values(UsageCase{"UnknownHome", "Reds", "1", "1", "", "unknown team \"Reds\""},
                      UsageCase{"UnknownAway", "0", "Blues", "1", "", "unknown team \"Blues\""},
                      UsageCase{"UnknownArena", "0", "1", "1", "Nowhere", "unknown team \"Nowhere\""},
                      UsageCase{"NoMatches", "0", "1", "0", "", "COUNT \"0\" is below 1"},
                      UsageCase{"NegativeCount", "0", "1", "-3", "", "COUNT \"-3\" is below 1"},
                      UsageCase{"CountWithoutDigits", "0", "1", "many", "",
                                "COUNT \"many\" is not a number"}),
    testsupport::NameFrom<&UsageCase::name>());

TEST_F(SimUsageTest, AnUncreatableCsvStopsTheRunBeforeItPlays) {
    ASSERT_TRUE(StartGameSystems());
    context.options.home = "0";
    context.options.away = "1";
    context.options.count = 1;
    // The folder "missing" is never made, so creating the file fails while the options themselves
    // are in order.
    const std::string path = (folder.tmp.Path() / "missing" / "out.csv").string();
    context.options.output = path;
    SetBatchMode(true);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = RunBatchSimulation(context);
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string out = ::testing::internal::GetCapturedStdout();
    // Batch mode is global, so it is switched off before the checks and later tests start without
    // it.
    SetBatchMode(false);
    EXPECT_EQ(status, kSimWriteFailed);
    EXPECT_EQ(err, "error: The CSV file " + path + " cannot be created (the folder " +
                       (folder.tmp.Path() / "missing").string() + " does not exist).\n");
    EXPECT_EQ(out, "stopped: the CSV could not be created; no match was played\n");
}

TEST_F(SimUsageTest, AWordTheParserDidNotKnowIsNamedAndGivesTheUsage) {
    ASSERT_TRUE(StartGameSystems());
    context.options.home = "0";
    context.options.away = "1";
    context.options.count = 1;
    context.options.countWord = "1";
    // The teams and the count are valid here, so the unknown word is the only thing that can be
    // reported.
    context.options.unknownWord = "OUT.CSV2";
    context.options.output = (folder.tmp.Path() / "never.csv").string();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = RunBatchSimulation(context);
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, kSimUsage);
    EXPECT_EQ(err,
              "error: -sim: \"OUT.CSV2\" is not a seed, shipped, fixed, arena=TEAM or a file name ending in "
              ".csv\n");
    EXPECT_EQ(out.rfind("usage: torvane_Yrra -sim HOME AWAY", 0), 0u) << out;
    EXPECT_FALSE(std::filesystem::exists(context.options.output));
}

// Plays one full match directly, then runs a batch in which no period can end. The first part pins
// down the seed and the clock, the second what a stall does to the exit code, the printed summary
// and the CSV.
TEST_F(SimUsageTest, EachPeriodIsSeededFromTheMatchSeedAndTheRunGoesOnPastAStall) {
    ASSERT_TRUE(StartGameSystems());
    g_SelectedHomeTeam = 0, g_SelectedAwayTeam = 1, g_SelectedArena = 0;
    double clockMs = 3600000.0;
    g_FixedClockMs = 3600000;
    long long ticks = 0;
    // The clock and the tick count are passed by reference and moved on by the match, which is
    // what the checks below read.
    ASSERT_TRUE(SimulateMatch(5, clockMs, ticks));
    // Three periods: the last one's stream is 4 x 5 + 2.
    EXPECT_EQ(g_RandomSeed, 22u);
    // A step lasts a little over 33.3 ms, so dividing by 34 gives slightly fewer steps than three
    // periods need. With periods of 300000 ms the bound is 26470, while 27000 steps are needed.
    EXPECT_GT(ticks, 3LL * TheMatch()->GetPeriodLength() / 34);
    // The step has only a float's precision, so doubles add it up this many times without
    // rounding, and the sum can be compared with a single multiplication.
    EXPECT_DOUBLE_EQ(clockMs, 3600000.0 + static_cast<double>(ticks) * 33.33333206176758);

    // Periods that never end: each match gives up after its first 54,000 steps.
    g_NoPeriodEnd = true;
    context.options.home = "homers";
    context.options.away = "1";
    context.options.count = 2;
    context.options.countWord = "2";
    // The largest seed makes the second match wrap round to seed 0, as the expected text shows.
    // Two matches are asked for to show that the first stall does not end the run.
    context.options.seed = 4294967295u;
    context.options.output = (folder.tmp.Path() / "stalls.csv").string();
    ::testing::internal::CaptureStdout();
    const int status = RunBatchSimulation(context);
    // Both switches are global and are reset before anything is checked, so a failure here does
    // not carry over into other tests.
    g_NoPeriodEnd = false;
    SetAutopilot(false);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, kSimProblems);
    EXPECT_NE(out.find("match 0 (seed 4294967295) stalled and was dropped\nmatch 1 (seed 0) stalled and was "
                       "dropped\n0 of 2 matches, 0 ticks in "),
              std::string::npos)
        << out;
    EXPECT_NE(
        out.find("\ncompleted with problems: 2 matches dropped as stalled, 0 messages on standard error\n"),
        std::string::npos)
        << out;
    std::ifstream csv(context.options.output);
    std::string header, more;
    // The header is there although no match finished, and a dropped match must not leave a row
    // after it.
    EXPECT_TRUE(std::getline(csv, header));
    EXPECT_EQ(header.rfind(kFixedColumns, 0), 0u);
    EXPECT_FALSE(std::getline(csv, more));
}

// Nothing of one match reaches the next: after a match, a match of another
// seed from the same clock gives the rows it gives in a scene just started.
TEST_F(SimUsageTest, AMatchAfterAnotherPlaysAsInAFreshScene) {
    SetBatchMode(true);
    // Plays one match and returns its rows. Teams, arena, mode and clock are set again on each
    // call, so between two calls only the seed and whatever the scene has kept can differ.
    auto play = [](uint32_t seed) {
        g_TournamentMode = 0;
        g_SelectedHomeTeam = 0, g_SelectedAwayTeam = 1, g_SelectedArena = 0;
        double clockMs = 3600000.0;
        g_FixedClockMs = 3600000;
        long long ticks = 0;
        EXPECT_TRUE(SimulateMatch(seed, clockMs, ticks));
        std::ostringstream rows;
        // Without a result argument the rows come from the match still loaded, so this has to
        // happen before the game systems stop. The match number is 0 each time, which keeps that
        // column from making the texts differ.
        WriteSimCsvRows(rows, 0, seed);
        return rows.str();
    };
    ASSERT_TRUE(StartGameSystems());
    SetAutopilot(true);
    // The rows of this match are not needed; it is played only so that the next one starts in a
    // used scene.
    play(7);
    const std::string afterAnother = play(9);
    StopGameSystems();
    ASSERT_TRUE(StartGameSystems());
    SetAutopilot(true);
    const std::string fresh = play(9);
    SetAutopilot(false);
    SetBatchMode(false);
    EXPECT_EQ(afterAnother, fresh);
    // Two empty texts would be equal as well, so the eight rows are counted too.
    EXPECT_EQ(std::count(fresh.begin(), fresh.end(), '\n'), 8);
}

// A long batch must not grow: each match gives back every agenda item its
// plans took, so the pools stop growing once they hold what a match needs.
TEST_F(SimUsageTest, MatchesGiveBackEveryAgendaItemTheyTook) {
    SetBatchMode(true);
    ASSERT_TRUE(StartGameSystems());
    SetAutopilot(true);
    // Adds up the sizes of the agenda pools. A kind may have no pool, in which case the lookup
    // gives null and the kind is passed over.
    auto poolSizes = [] {
        size_t total = 0;
        for (int kind = 0; kind < kAgendaKindCount; ++kind) {
            if (AgendaItemPool* pool = FindAgendaPool(kind)) total += pool->Size();
        }
        return total;
    };
    // The clock is set once and runs on through all four matches, as in a long batch, while the
    // team selection is renewed for each.
    double clockMs = 3600000.0;
    g_FixedClockMs = 3600000;
    long long ticks = 0;
    std::vector<size_t> sizes;
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        g_TournamentMode = 0;
        g_SelectedHomeTeam = 0, g_SelectedAwayTeam = 1, g_SelectedArena = 0;
        EXPECT_TRUE(SimulateMatch(seed, clockMs, ticks));
        sizes.push_back(poolSizes());
    }
    SetAutopilot(false);
    SetBatchMode(false);
    // The size after match 4 is compared with the size after match 2, not match 1, since the pools
    // may still be growing to what a match needs at first. A match that kept items would make the
    // later number larger, and the message lists all four sizes to show where growth set in.
    EXPECT_EQ(sizes[3], sizes[1]) << "after matches 1 to 4: " << sizes[0] << ' ' << sizes[1] << ' '
                                  << sizes[2] << ' ' << sizes[3];
}

}  // namespace
