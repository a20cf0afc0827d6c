#pragma once
// The batch's CSV tables read back for their scores: one file or the parts of
// a job array, joined in memory. Every row is checked against the layout the
// batch writes (a header, then each match's eight rows, the home side's four
// before the away side's), so that a damaged, cut or mismatched table is
// refused with its file and line rather than counted.
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace batchstats {

// What a table may hold: far beyond any batch, and enough to keep a hostile
// file from taking the machine's memory.
inline constexpr std::size_t kMaxRowBytes = std::size_t{1} << 20;
inline constexpr std::size_t kMaxColumns = 4096;
inline constexpr std::size_t kMaxMatches = 5'000'000;
inline constexpr std::size_t kMaxTeams = 1024;
inline constexpr int64_t kMaxGoals = 1'000'000;

// The columns every table begins with, in this order.
inline constexpr const char* kLeadingColumns[] = {"match",     "seed",   "plans", "difficulty",
                                                  "period_ms", "team",   "side",  "player",
                                                  "row",       "health", "score", "opponent_score"};

struct MatchScore {
    uint32_t seed = 0;
    int32_t home = 0;  // goals
    int32_t away = 0;
    uint32_t homeTeam = 0;  // index into BatchTable::teams
    uint32_t awayTeam = 0;
    uint32_t file = 0;  // index into BatchTable::files
    uint64_t line = 0;  // the line of the match's first row
};

// Where a table is refused, and why.
struct TableError {
    std::string file;
    uint64_t line = 0;  // 0: the file as a whole
    std::string what;
    std::string Text() const;
};

// A name from a table on one line of a report: control characters as '?'.
std::string Printable(std::string_view text);

// What a match was played with, as the table carries it. One sample is played
// with one setting: a mix would pass for an effect of none of them.
struct MatchSettings {
    std::string plans, difficulty, periodMs;
    bool operator==(const MatchSettings&) const = default;
    std::string Text() const;  // "plans fixed, difficulty 1, period 300000 ms"
};

struct BatchTable {
    std::vector<std::string> files;
    MatchSettings settings;     // of every match
    uint32_t settingsFile = 0;  // where the first match gave them
    uint64_t settingsLine = 0;
    std::vector<std::string> header;
    std::vector<std::string> teams;
    std::vector<MatchScore> matches;  // sorted by seed once Finish has run
};

// Reads the parts of one table in turn: one sample, so every match must have
// been played with the same settings.
class TableReader {
public:
    // False, with the place and the reason, when the part is not a whole
    // table of the batch's or does not match the parts before it.
    bool Add(std::istream& in, const std::string& fileName, TableError& error);
    // Checks the joined table (at least one match, each seed once) and hands
    // it over, sorted by seed.
    bool Finish(BatchTable& table, TableError& error);

private:
    uint32_t TeamIndex(const std::string& name, bool& added);

    BatchTable m_table;
    std::unordered_map<std::string, uint32_t> m_teamIndex;
};

}  // namespace batchstats
