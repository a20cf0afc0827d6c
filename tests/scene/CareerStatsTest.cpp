#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

#include "scene/CareerStats.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ReporterCapture.h"
#include "tests/support/SmallTmpfs.h"
#include "tests/support/UnprivilegedChild.h"
#include "tools/writers/TempDir.h"

namespace {

CareerMatchSide Side(const std::string& team) {
    CareerMatchSide side;
    side.teamName = team;
    for (int r = 0; r < kTeamRows; ++r) side.playerNames[r] = team + " player " + std::to_string(r);
    return side;
}

std::string ReadText(const std::string& path) {
    const auto bytes = writers::ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

class CareerTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = tmp.File("career.txt");
        SetCareerFilePath(path);
        ClearCareerSnapshot();
    }
    void TearDown() override { SetCareerFilePath(""); }

    // The totals as a fresh load of the file gives them.
    CareerStatsFile Reloaded() {
        SetCareerFilePath(path);
        return LoadCareerFile();
    }

    writers::TempDir tmp;
    std::string path;
};

TEST_F(CareerTest, ThreePeriodMatchCountsPlayersOnceAndTeamsAtTheEnd) {
    CareerMatchSide a = Side("A"), b = Side("B");
    a.statistics[0][36] = 1;  // period 1: A's first player scores
    RecordCareerMatch(a, b, 1, 0, false);
    CareerStatsFile after1 = Reloaded();
    EXPECT_TRUE(after1.teams.empty());
    ASSERT_EQ(after1.players.size(), 1u);
    EXPECT_EQ(after1.players["A\tA player 0"].matches, 1);

    a.statistics[0][36] = 2;
    b.statistics[1][5] = 4;
    RecordCareerMatch(a, b, 2, 1, false);
    a.statistics[0][36] = 3;
    RecordCareerMatch(a, b, 3, 1, true);

    CareerStatsFile career = Reloaded();
    const CareerTeamRecord& ra = career.teams["A"];
    const CareerTeamRecord& rb = career.teams["B"];
    EXPECT_EQ((std::vector<int>{ra.matches, ra.wins, ra.draws, ra.losses, ra.goalsFor, ra.goalsAgainst}),
              (std::vector<int>{1, 1, 0, 0, 3, 1}));
    EXPECT_EQ((std::vector<int>{rb.matches, rb.wins, rb.draws, rb.losses, rb.goalsFor, rb.goalsAgainst}),
              (std::vector<int>{1, 0, 0, 1, 1, 3}));
    EXPECT_EQ(career.players["A\tA player 0"].matches, 1);
    EXPECT_EQ(career.players["A\tA player 0"].stats[36], 3.0f);
    EXPECT_EQ(career.players["B\tB player 1"].stats[5], 4.0f);
    EXPECT_EQ(career.players.size(), 2u);  // players whose statistics never changed get no line

    // A second match, a draw: the player counts a second match, both teams a draw.
    ClearCareerSnapshot();
    a = Side("A");
    b = Side("B");
    a.statistics[0][1] = 0.1f;
    RecordCareerMatch(a, b, 0, 0, false);
    a.statistics[0][1] = 0.2f;
    RecordCareerMatch(a, b, 2, 2, true);
    career = Reloaded();
    EXPECT_EQ(career.players["A\tA player 0"].matches, 2);
    EXPECT_EQ(career.teams["A"].draws, 1);
    EXPECT_EQ(career.teams["B"].draws, 1);
    EXPECT_EQ(career.teams["B"].matches, 2);
}

TEST_F(CareerTest, FileIsTabSeparatedWithNineDigitFloatsAndReadsBackEqual) {
    CareerTeamMap teams;
    CareerPlayerMap players;
    teams["Zeta"] = {3, 1, 1, 1, 7, -2};
    teams["Alpha"] = {1, 0, 0, 1, 0, 30};
    CareerPlayerRecord p;
    p.matches = 4;
    p.stats[0] = 0.1f;
    p.stats[1] = 1e20f;
    p.stats[2] = -3.0f;
    p.stats[48] = NAN;
    players["Zeta\tOne"] = p;
    players["Alpha\tTwo"] = CareerPlayerRecord{};
    const std::string text = CareerFileText(teams, players);
    EXPECT_EQ(text.substr(0, text.find("Alpha\tTwo")),
              "=Alpha\t1\t0\t0\t1\t0\t30\n=Zeta\t3\t1\t1\t1\t7\t-2\n");
    EXPECT_NE(text.find("Zeta\tOne\t4\t0.100000001\t1.00000002e+20\t-3\t0\t"), std::string::npos);

    CareerTeamMap teamsBack;
    CareerPlayerMap playersBack;
    ParseCareerText(text, teamsBack, playersBack);
    EXPECT_EQ(CareerFileText(teamsBack, playersBack), text);
    EXPECT_EQ(playersBack["Zeta\tOne"].stats[1], 1e20f);
    // What is not a number is written as 0, so that the line reads back.
    EXPECT_EQ(playersBack["Zeta\tOne"].stats[48], 0.0f);
}

TEST_F(CareerTest, UnreadableLinesAreSkipped) {
    std::string floats;
    for (int k = 0; k < 49; ++k) floats += "\t" + std::to_string(k);
    struct Case {
        const char* label;
        std::string line;
        size_t teams, players;
    };
    const Case cases[] = {
        {"team", "=T\t1 2 3\t4\t5\t6", 1, 0},
        {"team without a tab", "=T 1 2 3 4 5 6", 0, 0},
        {"team with five numbers", "=T\t1\t2\t3\t4\t5", 0, 0},
        {"team number beyond 32 bits", "=T\t1\t2\t3\t4\t5\t99999999999", 0, 0},
        {"team number not a number", "=T\t1\t2\tx\t4\t5\t6", 0, 0},
        {"team with extra values", "=T\t1\t2\t3\t4\t5\t6\t7\tjunk", 1, 0},
        {"player", "T\tP\t3" + floats, 0, 1},
        {"player with one tab", "T P\t3" + floats, 0, 0},
        {"player with 48 floats", "T\tP\t3" + floats.substr(0, floats.rfind('\t')), 0, 0},
        {"player without matches", "T\tP\tx" + floats, 0, 0},
        {"blank", "", 0, 0},
        {"carriage return", "T\tP\t3" + floats + "\r", 0, 1},
        {"infinite float", "T\tP\t3\tinf" + floats.substr(floats.find('\t', 1)), 0, 0},
        {"NaN float", "T\tP\t3" + floats.substr(0, floats.rfind('\t')) + "\tnan", 0, 0},
        {"float beyond the range", "T\tP\t3\t1e39" + floats.substr(floats.find('\t', 1)), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CareerTeamMap teams;
        CareerPlayerMap players;
        ParseCareerText(c.line + "\n", teams, players);
        EXPECT_EQ(teams.size(), c.teams);
        EXPECT_EQ(players.size(), c.players);
    }
    // A later line with the same key replaces the earlier one.
    CareerTeamMap teams;
    CareerPlayerMap players;
    ParseCareerText("=T\t1\t1\t1\t1\t1\t1\n=T\t2\t2\t2\t2\t2\t2", teams, players);
    EXPECT_EQ(teams["T"].matches, 2);
}

TEST_F(CareerTest, LookupsRecomputeTheShootingPercentage) {
    TeamRecord team;
    SetTeamString(team.teamName, "Pack");
    team.definitions[3] = std::make_unique<ObjectDef>();
    team.definitions[3]->name = "Runner";
    team.statistics[2][36] = 3;
    team.statistics[2][40] = 4;
    team.statistics[2][41] = 12;
    CareerMatchSide side = CareerSideOf(team);
    EXPECT_EQ(side.playerNames[2], "Runner");
    RecordCareerMatch(side, Side("Other"), 0, 0, true);
    EXPECT_EQ(GetCareerPlayerRecord(team, 2).stats[41], 75.0f);
    EXPECT_EQ(GetCareerPlayerRecord(team, 2).matches, 1);
    EXPECT_EQ(GetCareerTeamRecord(team).draws, 1);
    EXPECT_EQ(GetCareerPlayerRecord(team, 4).matches, 0);

    // With no shots the stored value stands.
    ClearCareerSnapshot();
    team.statistics[2][40] = 0;
    team.statistics[2][41] = 12;
    SetCareerFilePath(tmp.File("other.txt"));
    RecordCareerMatch(CareerSideOf(team), Side("Other"), 0, 0, false);
    EXPECT_EQ(GetCareerPlayerRecord(team, 2).stats[41], 12.0f);

    // Career statistics off: nothing read or written, everything zero.
    SetCareerFilePath("");
    ClearCareerSnapshot();
    RecordCareerMatch(team, team, 1, 0, true);
    EXPECT_EQ(GetCareerTeamRecord(team).matches, 0);
    EXPECT_EQ(GetCareerPlayerRecord(team, 2).matches, 0);
}

TEST_F(CareerTest, FailedWriteLeavesTheOldFileWhole) {
    testsupport::ReporterCapture reports;
    CareerMatchSide a = Side("A"), b = Side("B");
    a.statistics[0][0] = 1;
    RecordCareerMatch(a, b, 1, 0, true);
    const std::string before = ReadText(path);
    ASSERT_FALSE(before.empty());
    a.statistics[0][0] = 2;
    {
        // The disk fills part-way through the new file.
        testsupport::FileSizeLimit limit(before.size() / 2);
        RecordCareerMatch(a, b, 1, 0, true);
    }
    EXPECT_EQ(ReadText(path), before);
    // The period waits in memory for the next write.
    SaveCareerFileAtExit();
    EXPECT_EQ(Reloaded().players["A\tA player 0"].stats[0], 2.0f);
}

// A full disk at a period's end: the player is told once which statistics
// could not be saved; they are written with the next period once there is
// room again, or at the end of the program, which says when they are lost.
TEST_F(CareerTest, FailedWriteOnAFullDiskIsReportedAndRetried) {
    testsupport::SmallTmpfs disk(64 << 10);
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs";
    testsupport::ReporterCapture reports;
    path = disk.File("career.txt");
    SetCareerFilePath(path);
    CareerMatchSide a = Side("A"), b = Side("B");
    a.statistics[0][0] = 1;
    RecordCareerMatch(a, b, 0, 0, false);
    const std::string before = ReadText(path);
    ASSERT_FALSE(before.empty());

    disk.Fill();
    a.statistics[0][0] = 3;
    RecordCareerMatch(a, b, 1, 0, false);
    b.statistics[2][7] = 5;
    RecordCareerMatch(a, b, 1, 0, true);
    EXPECT_EQ(ReadText(path), before);
    ASSERT_EQ(reports.Shown().size(), 1u);
    EXPECT_EQ(reports.Last(), "The career statistics of A could not be saved to \"" + path +
                                  "\": No space left on device. They are kept and saved with the next "
                                  "period's, or when the program ends.");

    disk.Free();
    SaveCareerFileAtExit();
    CareerStatsFile career = Reloaded();
    EXPECT_EQ(career.players["A\tA player 0"].stats[0], 3.0f);
    EXPECT_EQ(career.players["A\tA player 0"].matches, 1);
    EXPECT_EQ(career.players["B\tB player 2"].stats[7], 5.0f);
    EXPECT_EQ(career.teams["A"].wins, 1);
    EXPECT_EQ(career.teams["B"].losses, 1);
    EXPECT_EQ(reports.Shown().size(), 1u);

    // Still full at the end: said, not lost in silence.
    ClearCareerSnapshot();
    disk.Fill();
    RecordCareerMatch(a, b, 0, 0, false);
    SaveCareerFileAtExit();
    ASSERT_EQ(reports.Shown().size(), 3u);
    EXPECT_NE(reports.Last().find("could not be saved to \"" + path +
                                  "\": No space left on device. They are lost."),
              std::string::npos)
        << reports.Last();
}

// A folder this user may not write, with no lock file in it yet: the report
// names the permission refused, not the lock file that is missing because of
// it, nor the file being read at the time.
TEST_F(CareerTest, ReadOnlyFolderIsReportedAsSuch) {
    const std::string folder = tmp.File("read-only");
    ASSERT_EQ(::mkdir(folder.c_str(), 0555), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    path = folder + "/career.txt";
    testsupport::ReporterCapture reports;
    const std::optional<std::string> shown = testsupport::RunUnprivileged([&] {
        SetCareerFilePath(path);
        ReportLocation reading(tmp.File("Data/common.cfg"));
        reading.SetLine(11);
        CareerMatchSide a = Side("A"), b = Side("B");
        a.statistics[0][0] = 1;
        RecordCareerMatch(a, b, 1, 0, false);
        return reports.Last();
    });
    if (!shown) GTEST_SKIP() << "cannot run as a user whom permissions bind";
    EXPECT_EQ(*shown, "The career statistics of A could not be saved to \"" + path +
                          "\": Permission denied. They are kept and saved with the next period's, or when "
                          "the program ends.");
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Two programs of one installation, each with its own memory, end matches in
// turn: every match of each stays in the file.
TEST_F(CareerTest, TwoProgramsRecordingInTurnKeepEveryMatch) {
    // A program of its own: a child process that plays a match each time it is
    // given a byte, and answers when the match is recorded.
    struct Program {
        pid_t pid = -1;
        int play = -1, played = -1;
    };
    const auto start = [] {
        int toChild[2], toParent[2];
        if (::pipe(toChild) != 0 || ::pipe(toParent) != 0) return Program{};
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(toChild[1]);
            ::close(toParent[0]);
            char byte;
            while (::read(toChild[0], &byte, 1) == 1) {
                ClearCareerSnapshot();
                CareerMatchSide a = Side("A"), b = Side("B");
                a.statistics[0][36] = 1;
                RecordCareerMatch(a, b, 0, 0, false);  // the first period counts the player
                a.statistics[0][36] = 2;
                RecordCareerMatch(a, b, 2, 1, true);
                if (::write(toParent[1], &byte, 1) != 1) break;
            }
            ::_exit(0);
        }
        ::close(toChild[0]);
        ::close(toParent[1]);
        return Program{pid, toChild[1], toParent[0]};
    };
    Program programs[2] = {start(), start()};
    ASSERT_GT(programs[0].pid, 0);
    ASSERT_GT(programs[1].pid, 0);
    constexpr int kMatches = 6;
    for (int m = 0; m < kMatches; ++m) {
        const Program& p = programs[m % 2 == 0 ? 1 : 0];
        char byte = 'm';
        ASSERT_EQ(::write(p.play, &byte, 1), 1);
        ASSERT_EQ(::read(p.played, &byte, 1), 1);
        EXPECT_EQ(Reloaded().teams["A"].matches, m + 1) << "after match " << m + 1;
    }
    // The second program holds the first one's end too: close both, then wait.
    for (const Program& p : programs) ::close(p.play);
    for (const Program& p : programs) ::waitpid(p.pid, nullptr, 0);
    const CareerStatsFile career = Reloaded();
    EXPECT_EQ(career.teams.at("A").wins, kMatches);
    EXPECT_EQ(career.teams.at("B").goalsFor, kMatches);
    EXPECT_EQ(career.players.at("A\tA player 0").matches, kMatches);
    EXPECT_EQ(career.players.at("A\tA player 0").stats[36], 2.0f * kMatches);
}

// A run killed between writing its temporary file and the rename leaves the
// file behind; the next start removes it, but not that of a program that runs.
TEST_F(CareerTest, TemporaryOfAKilledRunIsRemovedAtStart) {
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ASSERT_GT(dead, 0);
    ::waitpid(dead, nullptr, 0);
    const std::string left = path + ".tmp" + std::to_string(dead) + "-0";
    const std::string running = path + ".tmp" + std::to_string(::getppid()) + "-3";
    for (const std::string& file : {left, running}) writers::WriteFileBytes(file, nullptr, 0);
    SetCareerFilePath(path);
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_TRUE(std::filesystem::exists(running));
}

// A file too large to read whole is neither taken as empty nor rewritten.
TEST_F(CareerTest, FileThatCannotBeReadWholeIsKeptAndNamed) {
    std::string big = "=Team\t1\t1\t0\t0\t3\t1\n";
    while (big.size() <= (17u << 20)) big += big;
    writers::WriteFileBytes(path, reinterpret_cast<const uint8_t*>(big.data()), big.size());
    testsupport::ReporterCapture reports;
    CareerMatchSide a = Side("A"), b = Side("B");
    a.statistics[0][0] = 1;
    RecordCareerMatch(a, b, 1, 0, false);
    RecordCareerMatch(a, b, 1, 0, true);
    EXPECT_TRUE(ReadText(path) == big);
    ASSERT_EQ(reports.Shown().size(), 1u);
    EXPECT_NE(reports.Last().find("\"" + path + "\" cannot be read whole"), std::string::npos)
        << reports.Last();
}

TEST_F(CareerTest, LinesThatDoNotReadAreWrittenBackAsTheyWere) {
    std::string floats;
    for (int k = 0; k < 49; ++k) floats += "\t1";
    const std::string kept[] = {"a note the player wrote", "T\tP\t2\tinf" + floats.substr(2), "=Short\t1\t2",
                                "T\tQ\tx" + floats + "\r"};
    std::string text = "=A\t1\t1\t0\t0\t2\t0\n";
    for (const std::string& line : kept) text += line + "\n";
    writers::WriteFileBytes(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    CareerMatchSide a = Side("A"), b = Side("B");
    a.statistics[1][2] = 1;
    RecordCareerMatch(a, b, 1, 0, true);
    const std::string after = ReadText(path);
    for (const std::string& line : kept) EXPECT_NE(after.find("\n" + line + "\n"), std::string::npos) << line;
    EXPECT_EQ(Reloaded().teams["A"].matches, 2);
    // And again after a second rewrite: nothing doubles.
    RecordCareerMatch(a, b, 1, 0, false);
    EXPECT_EQ(ReadText(path), after);
}

// A statistic that is not a finite number, or a sum beyond the float range,
// leaves the total as it was; counts saturate.
TEST_F(CareerTest, NonFiniteValuesAreNeverWrittenAndCountsDoNotWrap) {
    const std::string text = "=A\t2147483647\t2147483647\t0\t0\t2147483647\t0\n";
    writers::WriteFileBytes(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    CareerMatchSide a = Side("A"), b = Side("B");
    a.statistics[0][0] = INFINITY;
    a.statistics[0][1] = NAN;
    a.statistics[0][2] = 3e38f;
    a.statistics[0][3] = 1;
    RecordCareerMatch(a, b, 5, 0, false);
    a.statistics[0][2] = -3e38f;  // a change of -6e38
    a.statistics[0][3] = 2;
    RecordCareerMatch(a, b, 5, 0, true);
    const std::string written = ReadText(path);
    EXPECT_EQ(written.find("inf"), std::string::npos) << written;
    EXPECT_EQ(written.find("nan"), std::string::npos) << written;
    CareerStatsFile career = Reloaded();
    const CareerPlayerRecord& p = career.players["A\tA player 0"];
    EXPECT_EQ(p.stats[0], 0.0f);
    EXPECT_EQ(p.stats[1], 0.0f);
    EXPECT_EQ(p.stats[2], 3e38f);
    EXPECT_EQ(p.stats[3], 2.0f);
    EXPECT_EQ(career.teams["A"].matches, INT32_MAX);
    EXPECT_EQ(career.teams["A"].goalsFor, INT32_MAX);
}

}  // namespace
