/*
 * Loads one still background and passes each command to IsScreenConfirm, whose yes is what moves
 * the front end on.
 */
#include "frontend/GameIntroScreen.h"

#include "app/core/AppContext.h"
#include "frontend/FrontEndFlow.h"
#include "frontend/ScreenArt.h"

GameIntroScreen::GameIntroScreen() {
    LoadBackground("gintro");
}

void GameIntroScreen::OnCommand(int message, int index) {
    if (IsScreenConfirm(message, index, pointerWasOverWidget)) SetFrontEndState(kAppStateDromeExterior);
}
