#pragma once
// The words of "-sim": parsed into a value, checked against the team catalog,
// and the usage text that answers a line the batch cannot run.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TeamCatalog;

// What "-sim" asked for.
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
    bool filled = false;  // the record holds a parsed command line: the program runs the batch
};

struct SimWords {
    int taken = 0;  // how many of the words the batch took
    SimOptions options;
};
// Parses the words after "-sim". With fewer than three words it takes them
// all and fills nothing, so the program starts interactively.
SimWords ParseSimArguments(int wordCount, char** words);

// The usage line, with its line end.
const char* SimUsageLine();

// A catalog entry chosen by a word of the command line.
struct SimTeam {
    int16_t index = 0;
    bool found = false;
};
// A number inside the catalog picks that entry; otherwise the first entry whose
// file name (without its extension) or team name equals the word, any case.
SimTeam FindSimTeam(const TeamCatalog& catalog, const std::string& word);
// The numbered team list's lines, each with its line end, after its title.
std::vector<std::string> TeamListLines(const TeamCatalog& catalog);

struct SimTeams {
    SimTeam home, away, arena;
};
// The teams the options name; nothing is found without a catalog.
SimTeams FindSimTeams(const TeamCatalog* catalog, const SimOptions& options);
// Each fault of the command line as its line for standard error, in the order
// they are named; csvPath is the table's path, streamAtCsv the standard
// stream it leads to, if any.
std::vector<std::string> SimUsageErrors(const SimOptions& options, const SimTeams& teams,
                                        const std::string& csvPath, const char* streamAtCsv);
