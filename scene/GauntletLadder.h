#pragma once
#include <cstdint>

class Match;
class Sceneman;

constexpr int kGauntletRows = 20;     // home team numbers 0..19
constexpr int kGauntletColumns = 20;  // ladder positions 0..19
constexpr int kAwardFlagCount = 6;

// The front end's choices that the match start reads (catalog numbers), and
// whether the game is a tournament (1) or an exhibition (0).
extern int32_t g_SelectedHomeTeam;
extern int32_t g_SelectedAwayTeam;
extern int32_t g_SelectedArena;
extern int32_t g_TournamentMode;
bool IsTournamentMode();

// Each home team's fixed sequence of opponents, the position reached on it and
// the lock that keeps two teams out of the team choice until it is completed.
class GauntletLadder {
public:
    GauntletLadder(int16_t firstLocked, int16_t secondLocked);

    // The table entry, or -1 outside the table.
    int16_t Opponent(int team, int position) const;
    // One step past each locked team while the ladder is locked; the catalog
    // numbers wrap around at both ends.
    int StepTeamSkippingLocked(int n, int direction, int catalogCount) const;

    int16_t table[kGauntletRows][kGauntletColumns];
    int16_t position = 0;
    int32_t unlocked = 0;
    int16_t firstLocked;
    int16_t secondLocked;
};

// Fills the table from a file of the data folder: one line per home team, its
// name and then its opponents. True at the end of the file; false after a line
// without opponents (reported; the rows read so far stay). A file that cannot
// be opened is fatal.
bool ReadGauntletFile(GauntletLadder& ladder, const char* name);

// The match's ladder. The selections are the globals above.
int GetLadderPosition();
void SetLadderPosition(int n);
void ResetLadderPosition();
int GetLadderOpponent();
int NextLadderOpponent();
void SetGauntletUnlocked(int flag);
int StepTeamSkippingLocked(int n, int direction);
int SelectTeam(int n, int direction);
int GetHomeTeamIndex();

// The end of a tournament match: the ladder moves up or starts over and the
// award flags are judged. The caller has first brought the team records up to
// date with the playing dromers' health and statistics.
void AdvanceGauntlet(Match& match, Sceneman& scene, int homeScore, int awayScore);
