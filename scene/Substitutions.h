#pragma once
class EngineObject;
class Sceneman;
struct TeamRecord;

// The health at or below which a player counts as nearly out: 3, 6 or 9 for
// difficulty 0, 1, 2. A difficulty outside 0..2 counts as 0.
float DifficultyFactor(int difficulty);
// The match's difficulty; 0 without a match.
int MatchDifficulty();

// A player's health: the live one for a playing row, the stored one for a
// benched row (side 0 home, 1 away; row 0..3, else 0).
float PlayerHealth(const Sceneman& scene, int side, int row);
// The four playing dromers 0-3 all at or below the threshold.
bool AllDromersNearlyOut(const Sceneman& scene);
// All four players of a side at or below the threshold / none above 0.
bool AllPlayersNearlyOut(const Sceneman& scene, int side);
bool AllPlayersKnockedOut(const Sceneman& scene, int side);
// Slot 0 home first, 1 away first, 2 home second, 3 away second.
bool CanSubstitute(const Sceneman& scene, int slot, int row);

// The two bench rows (ascending) for the record's two playing rows; -1, -1
// when they are equal or out of range.
struct SubstitutionPair {
    int first = -1;
    int second = -1;
};
SubstitutionPair GetSubstitutionPair(const TeamRecord& team);

// A row's health with what its time on the bench so far gives back (no cap).
float BenchRecovery(const Sceneman& scene, const TeamRecord& team, int row);

// Brings both teams' rows to the rating set of difficulty n (0..2), keeping
// every health; difficulty 0 also gives the home goalie its special set.
void ApplyDifficultyRatings(Sceneman& scene, int n);

// Copies each playing dromer's ratings and statistics into the row it plays.
void SyncTeamLineups(Sceneman& scene);

// Mines and swarf within 10 units of the object.
int CountMinesAndSwarfNear(const Sceneman& scene, int id);
