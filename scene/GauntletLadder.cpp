/*
 * Reads a table that gives every home team a row of opponents, moves the player along that row and
 * judges the awards after a tournament match. The free functions reach the ladder through the
 * current match and leave the chosen numbers in the g_Selected globals. Without a match they fall
 * back to 0, -1 or the number passed in. AdvanceGauntlet ties it together: a loss sends the
 * position back to 0, and a win takes the next entry, where -1 means that the row is finished.
 */
#include "scene/GauntletLadder.h"

#include <cstdlib>
#include <string>

#include "app/core/AppContext.h"
#include "app/core/FileSystem.h"
#include "app/core/IniFile.h"
#include "app/core/PathString.h"
#include "base/PrintableName.h"
#include "scene/GameConfig.h"
#include "scene/Match.h"
#include "scene/Sceneman.h"

int32_t g_SelectedHomeTeam = 5;
int32_t g_SelectedAwayTeam = 10;
int32_t g_SelectedArena = 1;
int32_t g_TournamentMode = 0;

bool IsTournamentMode() {
    return g_TournamentMode == 1;
}

namespace {

constexpr int kHealthRating = 15;
constexpr int kShotPercentStat = 41;
constexpr int kShotsStat = 40;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

GauntletLadder* Ladder() {
    Match* match = TheMatch();
    return match ? match->GetLadder() : nullptr;
}

// Values below zero pass as well, so a limit of 0 accepts a team with rows at 0 and at -5.
// AllRowsExactlyZero would refuse that team.
bool AllRowsAtMost(const TeamRecord& team, float health) {
    for (const auto& row : team.ratings) {
        if (row[kHealthRating] > health) return false;
    }
    return true;
}

bool AllRowsExactlyZero(const TeamRecord& team) {
    for (const auto& row : team.ratings) {
        if (row[kHealthRating] != 0.0f) return false;
    }
    return true;
}

// The mean shooting percentage of the rows that shot; 100 when none did.
bool SharpShooting(const TeamRecord& team) {
    float sum = 0.0f;
    int rows = 0;
    for (const auto& row : team.statistics) {
        if (row[kShotsStat] > 0.0f) {
            // Each row weighs the same however often it shot: rows at 100 and 50 average 75 and
            // fail, even if the second row took a single shot.
            sum += row[kShotPercentStat];
            ++rows;
        }
    }
    return rows == 0 || sum / static_cast<float>(rows) >= 100.0f;
}

}  // namespace

// Starting from -1 makes a row or column that the file does not fill read as "no opponent" rather
// than as team 0.
GauntletLadder::GauntletLadder(int16_t first, int16_t second) : firstLocked(first), secondLocked(second) {
    for (auto& row : table) {
        for (int16_t& entry : row) entry = -1;
    }
}

// The position may run past the last column, since NextLadderOpponent raises it without a limit.
// The range test turns that into -1, the same answer as an unfilled entry.
int16_t GauntletLadder::Opponent(int team, int at) const {
    if (team < 0 || team >= kGauntletRows || at < 0 || at >= kGauntletColumns) return -1;
    return table[team][at];
}

// With teams 8 and 2 locked, 8 going up gives 9 and 2 going down gives 1. At the ends it wraps: in
// a catalog of 10, a locked 9 going up gives 0. Any direction other than 1 counts as down.
int GauntletLadder::StepTeamSkippingLocked(int n, int direction, int catalogCount) const {
    if (unlocked == 1 || catalogCount <= 0) return n;
    // Two locked numbers: at most two steps, and a third would only come back.
    for (int step = 0; step < 2 && (n == firstLocked || n == secondLocked); ++step) {
        if (direction == 1) {
            n = n + 1 > catalogCount - 1 ? 0 : n + 1;
        } else {
            n = n - 1 < 0 ? catalogCount - 1 : n - 1;
        }
    }
    return n;
}

bool ReadGauntletFile(GauntletLadder& ladder, const char* name) {
    ConfigFile file;
    if (!file.Open(name)) {
        g_AppContext.ReportError(
            "ERROR OPENING GAUNTLET TEAM FILE %s",
            PrintableName(
                ResolveBackslashPath(MakeDataPath(g_AppContext.dataFolder, name ? name : "").c_str()))
                .c_str());
    }
    std::string line;
    int dataLine = 0;
    while (file.ReadLine(line)) {
        // Comment lines do not raise dataLine, so they take no table row, and the line number in
        // the error message counts data lines from 0.
        if (!line.empty() && line[0] == '#') continue;
        size_t at = 0;
        while (at < line.size() && !IsBlank(line[at])) ++at;
        // A name that runs to the end of the line has no opponent behind it. An empty line ends
        // here too, since at and size are both 0.
        if (at == line.size()) {
            g_AppContext.ReportMessage("Gauntlet Error--Opponent Team errors on line: %d!", dataLine);
            return false;
        }
        // Lines past the table's rows are read for their errors only.
        if (dataLine < kGauntletRows) {
            int column = 0;
            while (at < line.size() && column < kGauntletColumns) {
                while (at < line.size() && IsBlank(line[at])) ++at;
                if (at == line.size()) break;
                const long n = std::strtol(line.c_str() + at, nullptr, 10);
                // Numbers that do not fit the entry type become -1 instead of being cut down to
                // some other team: 40000 is stored as -1.
                ladder.table[dataLine][column++] = static_cast<int16_t>(n < -1 || n > INT16_MAX ? -1 : n);
                while (at < line.size() && !IsBlank(line[at])) ++at;
            }
        }
        ++dataLine;
    }
    // The ladder stays empty, as the file gives it, but not in silence.
    if (dataLine == 0) {
        file.ForgetLine();
        g_AppContext.ReportMessage("Gauntlet Error--the file holds no opponent line!");
    }
    // The setting can open the lock but not close it. A line error above returns before this point
    // and leaves the lock as it was.
    if (ReadIniInt("Misc", "Potatoe", 0) != 0) ladder.unlocked = 1;
    return true;
}

int GetLadderPosition() {
    GauntletLadder* ladder = Ladder();
    return ladder ? ladder->position : 0;
}

void SetLadderPosition(int n) {
    if (GauntletLadder* ladder = Ladder()) ladder->position = static_cast<int16_t>(n);
}

void ResetLadderPosition() {
    SetLadderPosition(0);
}

// Reads the entry at the current position without moving, and overwrites the away team even when
// the answer is -1.
int GetLadderOpponent() {
    GauntletLadder* ladder = Ladder();
    g_SelectedAwayTeam = ladder ? ladder->Opponent(g_SelectedHomeTeam, ladder->position) : -1;
    return g_SelectedAwayTeam;
}

int NextLadderOpponent() {
    GauntletLadder* ladder = Ladder();
    if (!ladder) return g_SelectedAwayTeam = -1;
    ++ladder->position;
    g_SelectedAwayTeam = ladder->Opponent(g_SelectedHomeTeam, ladder->position);
    return g_SelectedAwayTeam;
}

void SetGauntletUnlocked(int flag) {
    if (GauntletLadder* ladder = Ladder()) ladder->unlocked = flag;
    // A zero flag locks the ladder in memory and leaves the stored setting alone, so a stored 1
    // opens the lock again at the next ReadGauntletFile.
    if (flag != 0) WriteIniInt("Misc", "Potatoe", 1);
}

int StepTeamSkippingLocked(int n, int direction) {
    Sceneman* scene = TheSceneman();
    GauntletLadder* ladder = Ladder();
    if (!ladder) return n;
    const int count = scene && scene->GetCatalog() ? scene->GetCatalog()->Count() : 0;
    return ladder->StepTeamSkippingLocked(n, direction, count);
}

int SelectTeam(int n, int direction) {
    g_SelectedHomeTeam = StepTeamSkippingLocked(n, direction);
    return g_SelectedHomeTeam;
}

int GetHomeTeamIndex() {
    Sceneman* scene = TheSceneman();
    return scene ? scene->loadedHomeTeam : 0;
}

void AdvanceGauntlet(Match& match, Sceneman& scene, int homeScore, int awayScore) {
    const TeamRecord* home = scene.GetHomeTeam();
    const TeamRecord* away = scene.GetAwayTeam();
    const bool awayKnockedOut = away && AllRowsAtMost(*away, 0.0f);
    // A draw wins if goals were scored and the away team has no health left: 3-3 can win, 0-0
    // cannot.
    const bool won = homeScore > awayScore || (homeScore == awayScore && homeScore != 0 && awayKnockedOut);
    if (!won) {
        ResetLadderPosition();
        // The position must be back at 0 before this call, so that it yields the first opponent.
        // The arena takes the opponent's number.
        g_SelectedArena = GetLadderOpponent();
        match.ClearAwardFlags();
        scene.SetTeamsStale(true);
        return;
    }
    g_SelectedArena = NextLadderOpponent();
    if (g_SelectedArena == -1) match.SetAwardFlag(5, 1);
    const bool scoredThirty = homeScore >= 30;
    const bool shutOut = awayScore == 0;
    const bool wipedOut = away && AllRowsExactlyZero(*away);
    const bool sharp = home && SharpShooting(*home);
    if (scoredThirty) match.SetAwardFlag(4, 1);
    if (shutOut) match.SetAwardFlag(2, 1);
    if (!match.GetAwardFlag(1) && wipedOut) match.SetAwardFlag(1, 1);
    if (!match.GetAwardFlag(3) && sharp) match.SetAwardFlag(3, 1);
    // Tests this match's results rather than the stored flags, so awards gathered over several
    // matches do not add up to this one.
    if (!match.GetAwardFlag(0) && scoredThirty && shutOut && wipedOut && sharp) match.SetAwardFlag(0, 1);
}
