#pragma once
// Hit, damage and rating actions that other slots share: the plan flags and
// the substitution functions serve as actions (count 2) and as decisions.
#include <cstdint>

class PlanCall;

// The last hit the human-controlled dromer took, for the developer tools.
struct LastHit {
    int16_t speedClass = -1;
    int16_t column = -1;
    int16_t dromer = -1;
    int16_t other = -1;
};
extern LastHit g_LastHit;

// The speed ratings that boosts restore are taken afresh at the next boost.
void ForgetBoostBases();

// Flags W, X and Y: count 2 sets the owner's flag, any other count chooses 1
// while it is set (action 109 = decision 97, 111 = 98; 134 has no decision).
void FlagW(PlanCall& call);
void FlagX(PlanCall& call);
void FlagY(PlanCall& call);
// The owner's substitute row: count 2 sets it, else chooses it (4 for none)
// (action 117 = decision 107).
void SubstituteRow(PlanCall& call);
// Substitution: count 2 substitutes the owner, else chooses whether it can
// (action 118 = decision 110).
void Substitute(PlanCall& call);
