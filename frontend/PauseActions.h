#pragma once
// What the pause menus' buttons do. Each returns the state left.
#include <cstdint>

int32_t SaveFromPause();
int32_t OpenOptionsFromPause();
// Abandons the match: back to its first period, the lounge's choices cleared.
int32_t ExitMatchToMainMenu();
int32_t ReturnFromPauseFull();
int32_t ReturnFromPauseMinimal();
int32_t ReturnFromPauseNoSave();
int32_t OpenQuitPrompt();

// Leaves a match or tournament for good: the teams are read again for the
// next match, the clock starts at the first period and the lounge forgets
// the game chosen.
void AbandonMatch();
