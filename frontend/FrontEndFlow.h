#pragma once
// The bookkeeping of the front end's state flow: where pause menus and set-up
// screens go back to, the lounge's choices, and the rules that pick a state
// other than the one asked for.
#include <cstdint>

// The state left when the last pause menu opened, then the state left when the
// full (18), minimal (19) and no-save (20) pause menus opened.
extern int32_t g_PauseReturnStates[4];
// Where the exhibition and tournament set-up screens go back to.
extern int32_t g_SetupReturnState;
// The lounge's level (0 or 1) and the game chosen there (4 exhibition, 5 tournament, 0 none).
extern int32_t g_LoungeMenuLevel;
extern int32_t g_GameType;

// Stores the new application state; returns the one before. The screen of the
// new state is built at the next main-loop step.
int32_t SetFrontEndState(int32_t state);
// Clears the lounge level, the game type and the tournament mode.
void ResetMatchMode();
// Opens the match-information screen.
int32_t OpenMatchInfo();
// What Escape on a front-end screen does: back from a pause menu, else into one.
void EscapeToPauseMenu();
// The state to enter instead of state when it ends a tournament: entering the
// drome exterior (16) from the team data (9) or the awards (11) in tournament
// mode leads to the ending picture (28) after the last arena of an easy or
// medium ladder, and to the final ceremony (26) when no opponent is left.
int32_t RedirectTournamentEntry(int32_t state, int32_t previous);
// Makes the game palette current and starts gamepad input; always 1.
int InitPaletteAndGamepads();
// Says once per name that a front-end picture could not be shown.
void ReportMissingArt(const char* name);
