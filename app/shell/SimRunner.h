#pragma once
// The batch simulation's entry points.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

class TeamCatalog;
struct TeamRecord;
namespace ortex {
class Enum;
}

// What "-sim" asked for; empty until the parser fills it.
struct SimOptions {
    std::string home;
    std::string away;
    int count = 0;
    std::string countWord;  // COUNT as it was given
    uint32_t seed = 1;
    bool fixed = true;                       // fixed plans; false: the plans as shipped
    std::string output;                      // empty: "sim_results.csv" in the program's folder
    std::string arena;                       // empty: the home team's arena
    std::optional<std::string> unknownWord;  // the first word that is none of the above: a usage error
    // The first word outside the batch's words that is not a switch: a usage error too.
    std::optional<std::string> strayWord;
    bool filled = false;  // the record holds a parsed command line
};
extern SimOptions g_SimOptions;

// Parses the words after "-sim"; returns how many of them it took. With fewer
// than three words it takes them all and fills nothing, so the program starts
// interactively; a filled record puts the program in batch mode.
int ParseSimArguments(int wordCount, char** words);
// The batch's exit statuses. A fatal error ends the process with 3 on its own;
// a stop signal ends the run after the match under way, or before the table is
// begun, with 128 + its number (129 for SIGHUP, 130 for SIGINT, 143 for
// SIGTERM).
enum SimStatus : int {
    kSimComplete = 0,  // every match completed and nothing was reported
    // The CSV could not be created, another run is writing it, or it could not
    // be written after a match; or standard output could not take the results.
    kSimWriteFailed = 1,
    // A word the batch does not know, an unknown team, COUNT below 1, or a CSV
    // that is the file of standard output or standard error.
    kSimUsage = 2,
    kSimFatal = 3,
    kSimProblems = 4,  // completed, but matches were dropped as stalled or messages were reported
};
// Runs the batch simulation; returns the process's exit status.
int RunBatchSimulation();
// A run stopped before it began its table: its closing line, on standard
// output and standard error; returns its exit status.
int CloseBatchStoppedBeforeTable(int signal);
// The stop's backstop, on its own thread, once the run's main thread has not
// ended the run within the bound: the closing line of a run stopped where
// this one stands, on standard output and standard error, written without
// taking a lock or memory; returns the exit status.
int CloseBatchFromBackstop(int signal);
// The load budget's backstop, on its own thread: a load has spent its CPU
// time. The file named, the closing line of a run stopped where this one
// stands; returns the exit status (problems).
int CloseBatchForLoadPastTime(const char* file, const char* reason);

// A catalog entry chosen by a word of the command line.
struct SimTeam {
    int16_t index = 0;
    bool found = false;
};
// A number inside the catalog picks that entry; otherwise the first entry whose
// file name (without its extension) or team name equals the word, any case.
SimTeam FindSimTeam(const TeamCatalog& catalog, const std::string& word);
// The usage line and the numbered team list, on standard output.
void PrintSimUsage();
void PrintTeamList(const TeamCatalog& catalog);

// Plays one match of up to four periods on the fixed clock; clockMs and
// totalTicks carry over from match to match. False when it stalled, or when
// a stop called it off: in its set-up, or, with stopCallsOff, in its play.
bool SimulateMatch(uint32_t seed, double& clockMs, long long& totalTicks, bool stopCallsOff = false);

// The header line; the statistics columns take their names from the StatID
// enumeration when there is one.
void WriteSimCsvHeader(std::ostream& out, const ortex::Enum* statIds);

// What one side's four rows are made of.
struct SimSide {
    const TeamRecord* team = nullptr;
    int score = 0;
};
struct SimMatchResult {
    bool fixed = true;
    int difficulty = 0;
    int periodMs = 0;
    SimSide home, away;
};
// Eight rows: the home side's rows 0 to 3, then the away side's.
void WriteSimCsvRows(std::ostream& out, int match, uint32_t seed, const SimMatchResult& result);
// The rows of the match the scene has just completed, its lineups synced first.
void WriteSimCsvRows(std::ostream& out, int match, uint32_t seed);
