#pragma once
// A dromer's 49 match statistics: counts, derived percentages and timed
// intervals, stamped with the match time of the current tick (the game clock
// when no match exists).
#include <cstdint>

constexpr int kMatchStatCount = 49;

struct MatchStatBlock {
    float values[kMatchStatCount] = {};
};

// Shared by every block: an interval opened by counting 37 and closed by 38.
extern uint8_t g_StatIntervalOpen;

// Counts event n and recomputes the values derived from it; returns S[n].
// Numbers outside 0..48 are ignored and give 0.
float AddMatchStat(MatchStatBlock& block, int n);
float GetMatchStat(const MatchStatBlock& block, int n);
void SetMatchStat(MatchStatBlock& block, int n, float value);
// S[n], stamped with the match time first when it was exactly 0.
float GetStatTimeOrNow(MatchStatBlock& block, int n);
// Stamps S[n] with the match time; the stop of a timed triple adds the interval
// to its total and clears its start.
float StampStatTime(MatchStatBlock& block, int n);
void ClearMatchStats(MatchStatBlock& block);
