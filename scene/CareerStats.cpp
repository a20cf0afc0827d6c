#include "scene/CareerStats.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/core/AppContext.h"
#include "app/core/FileSystem.h"
#include "base/PrintableName.h"

namespace {

constexpr int kGoalsStat = 36;
constexpr int kShotsStat = 40;
constexpr int kShotPercentStat = 41;

// Number readers over a terminated text: leading white space is skipped and a
// value that is missing or beyond its type's range fails.
bool ReadInt(const char*& at, int32_t& out) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(at, &end, 10);
    if (end == at || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    at = end;
    return true;
}

// Only finite values: "inf", "nan" and numbers beyond a float's range fail.
bool ReadFloat(const char*& at, float& out) {
    char* end = nullptr;
    out = std::strtof(at, &end);
    if (end == at || !std::isfinite(out)) return false;
    at = end;
    return true;
}

// True when the line was taken in.
bool ParseLine(const std::string& line, CareerTeamMap& teams, CareerPlayerMap& players) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) return false;
    if (line[0] == '=') {
        CareerTeamRecord r;
        const char* at = line.c_str() + tab + 1;
        if (!ReadInt(at, r.matches) || !ReadInt(at, r.wins) || !ReadInt(at, r.draws) ||
            !ReadInt(at, r.losses) || !ReadInt(at, r.goalsFor) || !ReadInt(at, r.goalsAgainst))
            return false;
        teams[line.substr(1, tab - 1)] = r;
        return true;
    }
    const size_t second = line.find('\t', tab + 1);
    if (second == std::string::npos) return false;
    CareerPlayerRecord r;
    const char* at = line.c_str() + second + 1;
    if (!ReadInt(at, r.matches)) return false;
    for (float& v : r.stats) {
        if (!ReadFloat(at, v)) return false;
    }
    players[line.substr(0, second)] = r;
    return true;
}

// Counts saturate rather than wrap: a file may hold any 32-bit value.
void AddSaturating(int32_t& total, int64_t add) {
    total = static_cast<int32_t>(std::clamp<int64_t>(int64_t(total) + add, INT32_MIN, INT32_MAX));
}

void TakeCareerStatDeltas(CareerStatsFile& career, const CareerMatchSide& team, int side) {
    for (int r = 0; r < kTeamRows; ++r) {
        float delta[kMatchStatCount];
        bool changed = false;
        for (int k = 0; k < kMatchStatCount; ++k) {
            delta[k] = team.statistics[r][k] - career.snapshot[side][r][k];
            career.snapshot[side][r][k] = team.statistics[r][k];
            // A NaN counts as a change.
            if (delta[k] != 0.0f) changed = true;
        }
        if (!changed) continue;
        CareerPlayerRecord& player = career.players[team.teamName + '\t' + team.playerNames[r]];
        // A statistic that is not a finite number, or a sum that would leave
        // the float range, leaves the total as it was.
        for (int k = 0; k < kMatchStatCount; ++k) {
            const float sum = player.stats[k] + delta[k];
            if (std::isfinite(sum)) player.stats[k] = sum;
        }
        if (!career.counted[side][r]) AddSaturating(player.matches, 1);
        career.counted[side][r] = true;
    }
}

void AddCareerTeamResult(CareerStatsFile& career, const std::string& name, int goalsFor, int goalsAgainst) {
    CareerTeamRecord& r = career.teams[name];
    AddSaturating(r.matches, 1);
    AddSaturating(r.goalsFor, goalsFor);
    AddSaturating(r.goalsAgainst, goalsAgainst);
    if (goalsFor > goalsAgainst) {
        AddSaturating(r.wins, 1);
    } else if (goalsFor < goalsAgainst) {
        AddSaturating(r.losses, 1);
    } else {
        AddSaturating(r.draws, 1);
    }
}

}  // namespace

CareerMatchSide CareerSideOf(const TeamRecord& team) {
    CareerMatchSide side;
    side.teamName = team.teamName;
    for (int r = 0; r < kTeamRows; ++r) {
        if (const ObjectDef* def = team.definitions[kTeamRowBlocks[r]].get()) side.playerNames[r] = def->name;
        std::copy(std::begin(team.statistics[r]), std::end(team.statistics[r]), side.statistics[r]);
    }
    return side;
}

CareerStatsFile& TheCareerStats() {
    static CareerStatsFile career;
    return career;
}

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
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        if (!ParseLine(line, teams, players) && unread && !line.empty()) unread->push_back(std::move(line));
        start = end + 1;
    }
}

void SetCareerFilePath(std::string path) {
    CareerStatsFile& career = TheCareerStats();
    career.path = std::move(path);
    career.teams.clear();
    career.players.clear();
    career.unread.clear();
    career.loaded = false;
    career.writable = false;
}

// A line per team and per player of every team file; far below this.
constexpr uint64_t kMaxCareerFileBytes = 16u << 20;

CareerStatsFile& LoadCareerFile() {
    CareerStatsFile& career = TheCareerStats();
    if (!career.loaded) {
        career.loaded = true;
        if (career.path.empty()) return career;
        std::string text;
        const ReadStatus status = ReadWholeFile(career.path, text, kMaxCareerFileBytes);
        if (status == ReadStatus::kOk) {
            ParseCareerText(text, career.teams, career.players, &career.unread);
        } else if (status != ReadStatus::kMissing) {
            // Rewriting it from what could be read would lose it.
            g_AppContext.ReportMessage(
                "Career file \"%s\" cannot be read whole (%s); it is kept as it is and this run's career "
                "statistics are not recorded.",
                PrintableName(career.path).c_str(),
                status == ReadStatus::kTooLarge ? "larger than 16 MiB" : "not a readable file");
            return career;
        }
        career.writable = true;
    }
    return career;
}

void RecordCareerMatch(const CareerMatchSide& home, const CareerMatchSide& away, int homeScore, int awayScore,
                       bool matchComplete) {
    if (TheCareerStats().path.empty()) return;
    CareerStatsFile& career = LoadCareerFile();
    if (!career.writable) return;
    TakeCareerStatDeltas(career, home, 0);
    TakeCareerStatDeltas(career, away, 1);
    if (matchComplete) {
        AddCareerTeamResult(career, home.teamName, homeScore, awayScore);
        AddCareerTeamResult(career, away.teamName, awayScore, homeScore);
    }
    // Not reported: the totals in memory stay and go out with the next period.
    WriteFileReplacing(career.path, CareerFileText(career.teams, career.players, career.unread));
}

void RecordCareerMatch(const TeamRecord& home, const TeamRecord& away, int homeScore, int awayScore,
                       bool matchComplete) {
    RecordCareerMatch(CareerSideOf(home), CareerSideOf(away), homeScore, awayScore, matchComplete);
}

void ClearCareerSnapshot() {
    CareerStatsFile& career = TheCareerStats();
    for (auto& side : career.snapshot) {
        for (auto& row : side) std::fill(std::begin(row), std::end(row), 0.0f);
    }
    for (auto& side : career.counted) std::fill(std::begin(side), std::end(side), false);
}

CareerTeamRecord GetCareerTeamRecord(const TeamRecord& team) {
    if (TheCareerStats().path.empty()) return {};
    const CareerStatsFile& career = LoadCareerFile();
    const auto it = career.teams.find(team.teamName);
    return it == career.teams.end() ? CareerTeamRecord{} : it->second;
}

CareerPlayerRecord GetCareerPlayerRecord(const TeamRecord& team, int row) {
    if (TheCareerStats().path.empty() || row < 0 || row >= kTeamRows) return {};
    const CareerStatsFile& career = LoadCareerFile();
    const CareerMatchSide side = CareerSideOf(team);
    const auto it = career.players.find(side.teamName + '\t' + side.playerNames[row]);
    if (it == career.players.end()) return {};
    CareerPlayerRecord r = it->second;
    if (r.stats[kShotsStat] > 0.0f)
        r.stats[kShotPercentStat] = 100.0f * r.stats[kGoalsStat] / r.stats[kShotsStat];
    return r;
}
