/*
 * Supplies a pause menu with just return and quit, kept at their heights from the full menu.
 */
#include "frontend/PauseMenuMinimalScreen.h"

#include "frontend/PauseActions.h"

namespace {
constexpr PauseMenuButton kButtons[] = {{"Esretur", 210, &ReturnFromPauseMinimal},
                                        {"Esquit", 267, &OpenQuitPrompt}};
}  // namespace

PauseMenuMinimalScreen::PauseMenuMinimalScreen() : PauseMenuScreen("escape2", kButtons) {}
