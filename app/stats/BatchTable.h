#pragma once
// The batch's CSV tables read back for their scores: one file or the parts of
// a job array, joined in memory. Every row is checked against the layout the
// batch writes (a header, then each match's eight rows, the home side's four
// before the away side's), so that a damaged, cut or mismatched table is
// refused with its file and line rather than counted.
#include <cstdint>
#include <istream>
#include <string>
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

struct BatchTable {
    std::vector<std::string> files;
    std::vector<std::string> header;
    std::vector<std::string> teams;
    std::vector<MatchScore> matches;  // sorted by seed once Finish has run
};

// Reads the parts of one table in turn.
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
