/*
 * Turns the running statistics of a match into lasting totals in a shared text file. At a period's
 * end each row's growth since the last snapshot goes into the unsaved maps, and the save merges
 * those into a fresh read of the file under a lock. The file's contents and the unsaved figures
 * stay apart until a write succeeds, so a query adds the two and a failed write loses nothing
 * while the program runs. Loading comes before recording, because only a good load allows writing,
 * and the snapshot must be cleared before each new match.
 */
#include "scene/CareerStats.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "app/core/AppContext.h"
#include "app/core/FileSystem.h"
#include "app/core/LoadAside.h"
#include "base/InstallDoor.h"
#include "base/PrintableName.h"

namespace {

// Indexes into a player's stats array, used to work out the percentage again from its two sums.
constexpr int kGoalsStat = 36;
constexpr int kShotsStat = 40;
constexpr int kShotPercentStat = 41;

// Number readers over a terminated text: leading white space is skipped and a
// value that is missing or beyond its type's range fails.
bool ReadInt(const char*& at, int32_t& out) {
    char* end = nullptr;
    // strtoll sets errno on overflow but does not reset it on success, so an old ERANGE would fail
    // a good number.
    errno = 0;
    const long long v = std::strtoll(at, &end, 10);
    if (end == at || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    // The cursor and the result change only on success, and the cursor then stands behind the
    // number, ready for the next call.
    out = static_cast<int32_t>(v);
    at = end;
    return true;
}

// Only finite values: "inf", "nan" and numbers beyond a float's range fail.
bool ReadFloat(const char*& at, float& out) {
    char* end = nullptr;
    // The result is written even when the read fails, so a caller must drop the record it was
    // filling. Overflow comes back as infinity and is caught by the finite check.
    out = std::strtof(at, &end);
    if (end == at || !std::isfinite(out)) return false;
    at = end;
    return true;
}

// True when the line was taken in.
bool ParseLine(const std::string& line, CareerTeamMap& teams, CareerPlayerMap& players) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) return false;
    // A leading '=' marks a team. "=Reds", then 3, 2, 0, 1, 9 and 5 after tabs, reads as 3
    // matches, 2 wins, no draw, 1 loss and 9 goals to 5. The tab found above guarantees that the
    // line is not empty.
    if (line[0] == '=') {
        CareerTeamRecord r;
        const char* at = line.c_str() + tab + 1;
        if (!ReadInt(at, r.matches) || !ReadInt(at, r.wins) || !ReadInt(at, r.draws) ||
            !ReadInt(at, r.losses) || !ReadInt(at, r.goalsFor) || !ReadInt(at, r.goalsAgainst))
            return false;
        // Stored only once all six numbers were read, so a bad line leaves the map alone. A second
        // line for the same team replaces the first.
        teams[line.substr(1, tab - 1)] = r;
        return true;
    }
    // The key runs up to the second tab and keeps the first one inside it, which is the form the
    // recording code builds.
    const size_t second = line.find('\t', tab + 1);
    if (second == std::string::npos) return false;
    CareerPlayerRecord r;
    const char* at = line.c_str() + second + 1;
    if (!ReadInt(at, r.matches)) return false;
    // Every statistic must be present: a line with fewer values than kMatchStatCount counts as
    // unread.
    for (float& v : r.stats) {
        if (!ReadFloat(at, v)) return false;
    }
    players[line.substr(0, second)] = r;
    return true;
}

// Counts saturate rather than wrap: a file may hold any 32-bit value.
void AddSaturating(int32_t& total, int64_t add) {
    // The sum is made in 64 bits before clamping, so 2147483647 plus 1 stays 2147483647 instead of
    // overflowing.
    total = static_cast<int32_t>(std::clamp<int64_t>(int64_t(total) + add, INT32_MIN, INT32_MAX));
}

// A statistic that is not a finite number, or a sum that would leave the
// float range, leaves the total as it was.
void AddStatistic(float& total, float add) {
    const float sum = total + add;
    if (std::isfinite(sum)) total = sum;
}

void AddFigures(CareerTeamRecord& to, const CareerTeamRecord& add) {
    AddSaturating(to.matches, add.matches);
    AddSaturating(to.wins, add.wins);
    AddSaturating(to.draws, add.draws);
    AddSaturating(to.losses, add.losses);
    AddSaturating(to.goalsFor, add.goalsFor);
    AddSaturating(to.goalsAgainst, add.goalsAgainst);
}

void AddFigures(CareerPlayerRecord& to, const CareerPlayerRecord& add) {
    AddSaturating(to.matches, add.matches);
    for (int k = 0; k < kMatchStatCount; ++k) AddStatistic(to.stats[k], add.stats[k]);
}

template <class Map>
void AddFigures(Map& to, const Map& add) {
    // Indexing creates a zeroed record for a key that is new to the target, so one loop both
    // merges and inserts.
    for (const auto& [key, figures] : add) AddFigures(to[key], figures);
}

// The record of key in the file as last read, with the unsaved figures.
template <class Map>
typename Map::mapped_type Totals(const Map& file, const Map& unsaved, const std::string& key) {
    // A key found in neither map gives all zeros, and neither map gains an entry from the lookup.
    typename Map::mapped_type totals{};
    if (const auto it = file.find(key); it != file.end()) totals = it->second;
    if (const auto it = unsaved.find(key); it != unsaved.end()) AddFigures(totals, it->second);
    return totals;
}

// Books what each row gained since the previous call. The match statistics are running sums: with
// 2 after the first period and 5 after the second, the calls add 2 and then 3. Adding the sums
// themselves would count the first period twice.
void TakeCareerStatDeltas(CareerStatsFile& career, const CareerMatchSide& team, int side) {
    for (int r = 0; r < kTeamRows; ++r) {
        CareerPlayerRecord delta;
        bool changed = false;
        for (int k = 0; k < kMatchStatCount; ++k) {
            delta.stats[k] = team.statistics[r][k] - career.snapshot[side][r][k];
            // Moved on even though the file is not written yet: from here the gain lives in the
            // unsaved map, and a failed write must not book it again.
            career.snapshot[side][r][k] = team.statistics[r][k];
            // A NaN counts as a change.
            if (delta.stats[k] != 0.0f) changed = true;
        }
        if (!changed) continue;
        // A player's match is counted once, at the first period in which a statistic changed. The
        // flag stays set until ClearCareerSnapshot, and a row without changes counts no match.
        if (!career.counted[side][r]) delta.matches = 1;
        career.counted[side][r] = true;
        AddFigures(career.unsavedPlayers[team.teamName + '\t' + team.playerNames[r]], delta);
    }
}

// Books one finished match from the view of the named team. The nested choice picks the counter
// that becomes 1: 3 to 2 sets wins, 2 to 3 losses and 2 to 2 draws.
void AddCareerTeamResult(CareerStatsFile& career, const std::string& name, int goalsFor, int goalsAgainst) {
    CareerTeamRecord result;
    result.matches = 1;
    result.goalsFor = goalsFor;
    result.goalsAgainst = goalsAgainst;
    (goalsFor > goalsAgainst ? result.wins : goalsFor < goalsAgainst ? result.losses : result.draws) = 1;
    AddFigures(career.unsavedTeams[name], result);
}

// A line per team and per player of every team file; far below this.
constexpr uint64_t kMaxCareerFileBytes = 16u << 20;
// Another program holds the lock only while it reads and writes the file, a
// few milliseconds. The wait is on the main thread: past it the write counts as
// failed, is reported and is tried again with the next period or at exit.
constexpr int kCareerLockWaitMs = 400;

// The teams whose figures are unsaved, for a message.
std::string UnsavedTeamNames(const CareerStatsFile& career) {
    // The set drops duplicates, since a team can appear both by its result and by several of its
    // players.
    std::set<std::string> names;
    for (const auto& entry : career.unsavedTeams) names.insert(entry.first);
    for (const auto& entry : career.unsavedPlayers)
        names.insert(entry.first.substr(0, entry.first.find('\t')));
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    return PrintableName(list);
}

// Returns false in every case, so that the save can report and fail in one statement.
bool ReportUnsaved(CareerStatsFile& career, bool atExit, const std::string& why) {
    if (atExit || !career.failureReported) {
        const ReportWithoutLocation named;
        g_AppContext.ReportMessage(
            atExit ? "The career statistics of %s could not be saved to \"%s\": %s. They are lost."
                   : "The career statistics of %s could not be saved to \"%s\": %s. They are kept and "
                     "saved with the next period's, or when the program ends.",
            UnsavedTeamNames(career).c_str(), PrintableName(career.path).c_str(), why.c_str());
    }
    career.failureReported = true;
    return false;
}

}  // namespace

CareerMatchSide CareerSideOf(const TeamRecord& team) {
    CareerMatchSide side;
    side.teamName = team.teamName;
    for (int r = 0; r < kTeamRows; ++r) {
        // The row is mapped to its definition through kTeamRowBlocks. Without a definition the
        // name stays empty, but the statistics are still copied.
        if (const ObjectDef* def = team.definitions[kTeamRowBlocks[r]].get()) side.playerNames[r] = def->name;
        std::copy(std::begin(team.statistics[r]), std::end(team.statistics[r]), side.statistics[r]);
    }
    return side;
}

// Built on the first call, so it does not depend on the order in which globals are initialized.
CareerStatsFile& TheCareerStats() {
    static CareerStatsFile career;
    return career;
}

// Teams and players come out in the maps' sorted order, so the same figures give the same text.
// The save relies on this when it compares the new text with the old.
std::string CareerFileText(const CareerTeamMap& teams, const CareerPlayerMap& players,
                           const std::vector<std::string>& unread) {
    std::string text;
    char number[32];
    for (const auto& [name, r] : teams) {
        text += '=';
        text += name;
        for (int32_t v : {r.matches, r.wins, r.draws, r.losses, r.goalsFor, r.goalsAgainst}) {
            std::snprintf(number, sizeof number, "\t%d", v);
            text += number;
        }
        text += '\n';
    }
    for (const auto& [key, r] : players) {
        text += key;
        std::snprintf(number, sizeof number, "\t%d", r.matches);
        text += number;
        for (float v : r.stats) {
            // What is written can be read back.
            std::snprintf(number, sizeof number, "\t%.9g", std::isfinite(v) ? static_cast<double>(v) : 0.0);
            text += number;
        }
        text += '\n';
    }
    for (const std::string& line : unread) {
        text += line;
        text += '\n';
    }
    return text;
}

void ParseCareerText(std::string_view text, CareerTeamMap& teams, CareerPlayerMap& players,
                     std::vector<std::string>* unread) {
    size_t start = 0;
    while (start < text.size()) {
        // A step of the load's budget a line; past it, the load is refused.
        if (LoadBudgetSpentBeyondStop()) return;
        size_t end = text.find('\n', start);
        // The last line may lack its newline; the start then moves past the end and the loop
        // stops.
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        // Empty lines are dropped, while other unreadable ones are kept for the caller that will
        // rewrite the file.
        if (!ParseLine(line, teams, players) && unread && !line.empty()) unread->push_back(std::move(line));
        start = end + 1;
    }
}

// Figures not yet saved are dropped with the old path, so save first if they matter. The match
// snapshot is left alone; ClearCareerSnapshot resets it.
void SetCareerFilePath(CareerStatsFile& career, std::string path) {
    career.path = std::move(path);
    career.teams.clear();
    career.players.clear();
    career.unsavedTeams.clear();
    career.unsavedPlayers.clear();
    career.loaded = false;
    career.writable = false;
    career.failureReported = false;
    // The file is written only at a period's end; what a run killed in its
    // write left goes at the start.
    if (!career.path.empty()) RemoveStaleTemporaries(career.path);
}

void SetCareerFilePath(std::string path) {
    SetCareerFilePath(TheCareerStats(), std::move(path));
}

CareerStatsFile& LoadCareerFile(CareerStatsFile& career) {
    if (!career.loaded) {
        // Set before reading, so a file that failed is neither read nor reported again until the
        // path is set anew.
        career.loaded = true;
        if (career.path.empty()) return career;
        std::string overBudget;
        const ReadStatus status =
            door::Load(career.path, kMaxCareerFileBytes, [&](const door::LoadedFile& file) {
                ParseCareerText(file.Bytes(), career.teams, career.players);
                // A parse cut short by the budget returns normally and leaves half-filled maps, so
                // its reason is carried out of the callback and tested beside the status.
                const LoadEnd end = file.Budget().End();
                if (end != LoadEnd::kWithin && end != LoadEnd::kStopped) overBudget = file.Budget().Reason();
            });
        if ((status != ReadStatus::kOk && status != ReadStatus::kMissing) || !overBudget.empty()) {
            // Rewriting it from what could be read would lose it.
            career.teams.clear();
            career.players.clear();
            const ReportWithoutLocation named;
            const std::string why = !overBudget.empty()               ? overBudget
                                    : status == ReadStatus::kTooLarge ? "larger than 16 MiB"
                                    : status == ReadStatus::kRefused  ? DescribeReadStatus(status, 0)
                                                                      : "not a readable file";
            g_AppContext.ReportMessage(
                "Career file \"%s\" cannot be read whole (%s); it is kept as it is and this run's career "
                "statistics are not recorded.",
                PrintableName(career.path).c_str(), why.c_str());
            return career;
        }
        // Reached after a whole read or when there is no file yet; in the second case the maps are
        // empty and the first save creates the file.
        career.writable = true;
    }
    return career;
}

CareerStatsFile& LoadCareerFile() {
    CareerStatsFile& career = TheCareerStats();
    // First asked for by the team screens, on the window's main thread.
    if (!career.loaded) RunLoadAside([&] { LoadCareerFile(career); });
    return career;
}

// Merges the unsaved figures into the file in a fixed order: lock, read, add, write, and only then
// forget them. An early return before that last step keeps them for another try. True also comes
// back when there is no path or the file may not be written.
bool SaveCareerFile(CareerStatsFile& career, bool atExit) {
    if (career.path.empty() || !career.writable) return true;
    if (career.unsavedTeams.empty() && career.unsavedPlayers.empty()) return true;
    ExclusiveFileLock lock;
    int error = 0;
    if (!lock.Acquire(career.path + ".lock", kCareerLockWaitMs, error))
        return ReportUnsaved(career, atExit,
                             error == EWOULDBLOCK ? "another program keeps it locked" : std::strerror(error));
    std::string text;
    CareerTeamMap teams;
    CareerPlayerMap players;
    std::vector<std::string> unread;
    // Read again under the lock: another program may have added its figures.
    const ReadStatus status = door::Load(career.path, kMaxCareerFileBytes, [&](const door::LoadedFile& file) {
        // The exact text is kept to tell later whether the merge changed anything.
        text.assign(file.Bytes());
        ParseCareerText(text, teams, players, &unread);
    });
    if (status != ReadStatus::kOk && status != ReadStatus::kMissing)
        return ReportUnsaved(career, atExit, "the file " + DescribeReadStatus(status, kMaxCareerFileBytes));
    // Taken before the merge, so that a failed write does not count figures twice. With 10 matches
    // in the file and 1 unsaved, a failure leaves 10 plus 1, and a success leaves 11 plus nothing;
    // a query gives 11 both times.
    career.teams = teams;
    career.players = players;
    AddFigures(teams, career.unsavedTeams);
    AddFigures(players, career.unsavedPlayers);
    const std::string written = CareerFileText(teams, players, unread);
    // An unchanged text is not written again, for instance when the counts were already at their
    // limit.
    if ((status == ReadStatus::kMissing || written != text) &&
        !WriteFileReplacing(career.path, written, &error))
        return ReportUnsaved(career, atExit, std::strerror(error));
    career.teams = std::move(teams);
    career.players = std::move(players);
    career.unsavedTeams.clear();
    career.unsavedPlayers.clear();
    career.failureReported = false;
    return true;
}

void SaveCareerFileAtExit() {
    RunLoadAside([] { SaveCareerFile(TheCareerStats(), true); });
}

void RecordCareerMatch(CareerStatsFile& career, const CareerMatchSide& home, const CareerMatchSide& away,
                       int homeScore, int awayScore, bool matchComplete) {
    if (career.path.empty()) return;
    // Must come first: writable is decided by the load, and the snapshot stays untouched if
    // nothing can be recorded.
    LoadCareerFile(career);
    if (!career.writable) return;
    TakeCareerStatDeltas(career, home, 0);
    TakeCareerStatDeltas(career, away, 1);
    // Pass true once per match, as each such call adds another result for both teams.
    if (matchComplete) {
        AddCareerTeamResult(career, home.teamName, homeScore, awayScore);
        AddCareerTeamResult(career, away.teamName, awayScore, homeScore);
    }
    // The result can be ignored, because figures that were not written stay in the unsaved maps.
    SaveCareerFile(career);
}

void RecordCareerMatch(const CareerMatchSide& home, const CareerMatchSide& away, int homeScore, int awayScore,
                       bool matchComplete) {
    RecordCareerMatch(TheCareerStats(), home, away, homeScore, awayScore, matchComplete);
}

void RecordCareerMatch(const TeamRecord& home, const TeamRecord& away, int homeScore, int awayScore,
                       bool matchComplete) {
    RecordCareerMatch(CareerSideOf(home), CareerSideOf(away), homeScore, awayScore, matchComplete);
}

void ClearCareerSnapshot() {
    ClearCareerSnapshot(TheCareerStats());
}

// Must run before the first period of a match is recorded. With an old snapshot of 5 and a new
// count of 0 the gain would be -5, and players already flagged would not get their match counted.
void ClearCareerSnapshot(CareerStatsFile& career) {
    for (auto& side : career.snapshot) {
        for (auto& row : side) std::fill(std::begin(row), std::end(row), 0.0f);
    }
    for (auto& side : career.counted) std::fill(std::begin(side), std::end(side), false);
}

CareerTeamRecord GetCareerTeamRecord(const TeamRecord& team) {
    if (TheCareerStats().path.empty()) return {};
    const CareerStatsFile& career = LoadCareerFile();
    return Totals(career.teams, career.unsavedTeams, team.teamName);
}

CareerPlayerRecord GetCareerPlayerRecord(const TeamRecord& team, int row) {
    // The row is checked here because it indexes the names directly below.
    if (TheCareerStats().path.empty() || row < 0 || row >= kTeamRows) return {};
    const CareerStatsFile& career = LoadCareerFile();
    const CareerMatchSide side = CareerSideOf(team);
    CareerPlayerRecord r =
        Totals(career.players, career.unsavedPlayers, side.teamName + '\t' + side.playerNames[row]);
    // The stored percentage is a sum of gains and means nothing across matches, so it is worked
    // out from the totals: 3 goals from 12 shots give 25. Without shots the division is skipped.
    if (r.stats[kShotsStat] > 0.0f)
        r.stats[kShotPercentStat] = 100.0f * r.stats[kGoalsStat] / r.stats[kShotsStat];
    return r;
}
