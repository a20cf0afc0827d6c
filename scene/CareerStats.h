#pragma once
// Statistics kept across matches in a text file beside the program: per team
// the results, per player (team and player name) the sums of the match
// statistics. Rewritten whole at the end of every period, and only with what
// the file holds at that moment: programs of one installation share it.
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
    // The file as this run last read or wrote it.
    CareerTeamMap teams;
    CareerPlayerMap players;
    // This run's figures that are not in the file yet. Each write adds them
    // to what the file holds at that moment, so that another program's
    // figures written in between are kept.
    CareerTeamMap unsavedTeams;
    CareerPlayerMap unsavedPlayers;
    bool loaded = false;
    // False when the file was there but could not be read whole: it is then
    // never rewritten and nothing is recorded.
    bool writable = false;
    // A failed write was reported; the next failure is not, until a write succeeds.
    bool failureReported = false;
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

// Also removes the file's temporaries that killed runs left.
void SetCareerFilePath(std::string path);
void SetCareerFilePath(CareerStatsFile& career, std::string path);
// The file read on first use.
CareerStatsFile& LoadCareerFile();
CareerStatsFile& LoadCareerFile(CareerStatsFile& career);
// At every period end: each row's statistics since the last call are added to
// its player; a complete match also adds both teams' results. They are then
// added to the file under its lock (see SaveCareerFile).
void RecordCareerMatch(const CareerMatchSide& home, const CareerMatchSide& away, int homeScore, int awayScore,
                       bool matchComplete);
void RecordCareerMatch(const TeamRecord& home, const TeamRecord& away, int homeScore, int awayScore,
                       bool matchComplete);
void RecordCareerMatch(CareerStatsFile& career, const CareerMatchSide& home, const CareerMatchSide& away,
                       int homeScore, int awayScore, bool matchComplete);
// Adds the unsaved figures to the file as it is now, holding a lock file
// beside it ("<file>.lock") from the read to the rename. A failure is
// reported (at the end of the program always, else once until a write
// succeeds) and the figures wait for the next write. True when nothing is
// left unsaved.
bool SaveCareerFile(CareerStatsFile& career, bool atExit = false);
// The last chance for figures a failed write left: at the end of the program.
void SaveCareerFileAtExit();
// A new match begins.
void ClearCareerSnapshot();
void ClearCareerSnapshot(CareerStatsFile& career);
// The totals: the file as last read, with this run's unsaved figures.
CareerTeamRecord GetCareerTeamRecord(const TeamRecord& team);
CareerPlayerRecord GetCareerPlayerRecord(const TeamRecord& team, int row);
