#pragma once
#include <cstdint>

#include "app/shell/WindowContext.h"

class Screen;

// How a state's screen is given the state it returns to.
enum class ReturnRule {
    None,
    PreviousOrKeptMatchInfo,   // the previous state; the kept match-info state after 19 or 13
    KeptMatchInfo,             // always the kept match-info state
    PreviousOrKeptGameConfig,  // the previous state; the kept game-config state after 19 or 25
    PreviousOrKeptSaveLoad,    // the previous state; the kept save-load state after 19
};

struct FrontEndStateEntry {
    int32_t state;
    Screen* (*build)(int32_t returnState);  // null: no screen
    ReturnRule rule;
};

// The entry for an application state; states without a screen give an entry
// whose build is null. State 10 is reported by SwitchFrontEndScreen.
const FrontEndStateEntry& FindFrontEndState(int32_t state);

// The return state a new screen receives under a rule.
int32_t ResolveReturnState(ReturnRule rule, int32_t previousState, const FrontEndReturns& kept);

// Takes the current screen out of its slot and destroys it, keeping the return
// state of a live match-info, save-load or game-config screen in kept.
void DestroyCurrentScreen(FrontEndReturns* kept = nullptr);

// Replaces the current screen by the one for g_AppContext.appState.
void SwitchFrontEndScreen(FrontEndReturns* kept = nullptr);
