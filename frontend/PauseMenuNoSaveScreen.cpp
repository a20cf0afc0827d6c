/*
 * Supplies the pause menu without a save button; the other four keep their full-menu heights, and
 * return uses this menu's own state entry.
 */
#include "frontend/PauseMenuNoSaveScreen.h"

#include "frontend/PauseActions.h"

namespace {
constexpr PauseMenuButton kButtons[] = {{"Esops", 94, &OpenOptionsFromPause},
                                        {"Esexit", 151, &ExitMatchToMainMenu},
                                        {"Esretur", 210, &ReturnFromPauseNoSave},
                                        {"Esquit", 267, &OpenQuitPrompt}};
}  // namespace

PauseMenuNoSaveScreen::PauseMenuNoSaveScreen() : PauseMenuScreen("escape3", kButtons) {}
