/*
 * Supplies the five buttons of the full pause menu; a button's place in the table is the widget
 * index by which PauseMenuScreen::OnCommand finds its action.
 */
#include "frontend/PauseMenuFullScreen.h"

#include "frontend/PauseActions.h"

namespace {
constexpr PauseMenuButton kButtons[] = {{"Essave", 35, &SaveFromPause},
                                        {"Esops", 94, &OpenOptionsFromPause},
                                        {"Esexit", 151, &ExitMatchToMainMenu},
                                        {"Esretur", 210, &ReturnFromPauseFull},
                                        {"Esquit", 267, &OpenQuitPrompt}};
}  // namespace

PauseMenuFullScreen::PauseMenuFullScreen() : PauseMenuScreen("escape1", kButtons) {}
