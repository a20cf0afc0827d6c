#pragma once
// Statistics kept across matches in a text file beside the program: per team
// the results, per player (team and player name) the sums of the match
// statistics. Rewritten whole at the end of every period.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "scene/TeamFiles.h"

struct CareerTeamRecord {
    int32_t matches = 0;
    int32_t wins = 0;
    int32_t draws = 0;
    int32_t losses = 0;
    int32_t goalsFor = 0;
    int32_t goalsAgainst = 0;
};

struct CareerPlayerRecord {
    int32_t matches = 0;
    float stats[kMatchStatCount] = {};
};

using CareerTeamMap = std::map<std::string, CareerTeamRecord>;
// Keyed by the team name, a TAB and the player name.
using CareerPlayerMap = std::map<std::string, CareerPlayerRecord>;

// One side of a match as the career file sees it: the names and each row's
// statistics so far in the match.
struct CareerMatchSide {
    std::string teamName;
    std::string playerNames[kTeamRows];
    float statistics[kTeamRows][kMatchStatCount] = {};
};
// The side of a team record: the players of rows 0-3 are its definitions 0, 1, 3 and 4.
CareerMatchSide CareerSideOf(const TeamRecord& team);

struct CareerStatsFile {
    std::string path;  // empty: career statistics are off
    CareerTeamMap teams;
    CareerPlayerMap players;
    // Lines of the file that could not be read, written back as they were.
    std::vector<std::string> unread;
    bool loaded = false;
    // False when the file was there but could not be read whole: it is then
    // never rewritten and nothing is recorded.
    bool writable = false;
    float snapshot[2][kTeamRows][kMatchStatCount] = {};
    bool counted[2][kTeamRows] = {};
};
// The process's one career file.
CareerStatsFile& TheCareerStats();

// The file's text and its reading. A line that cannot be read (numbers
// missing, beyond their range or not finite) is skipped, and given to unread
// when that is given; the text ends with the unread lines as they were.
std::string CareerFileText(const CareerTeamMap& teams, const CareerPlayerMap& players,
                           const std::vector<std::string>& unread = {});
void ParseCareerText(std::string_view text, CareerTeamMap& teams, CareerPlayerMap& players,
                     std::vector<std::string>* unread = nullptr);

void SetCareerFilePath(std::string path);
// The maps, read from the file on first use.
CareerStatsFile& LoadCareerFile();
// At every period end: each row's statistics since the last call are added to
// its player; a complete match also adds both teams' results. The file is
// then rewritten (a failed write keeps the old file; the totals stay in memory).
void RecordCareerMatch(const CareerMatchSide& home, const CareerMatchSide& away, int homeScore, int awayScore,
                       bool matchComplete);
void RecordCareerMatch(const TeamRecord& home, const TeamRecord& away, int homeScore, int awayScore,
                       bool matchComplete);
// A new match begins.
void ClearCareerSnapshot();
CareerTeamRecord GetCareerTeamRecord(const TeamRecord& team);
CareerPlayerRecord GetCareerPlayerRecord(const TeamRecord& team, int row);
