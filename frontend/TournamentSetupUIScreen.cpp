/*
 * Lets the player pick the team for the ladder, keeping the choice in the global
 * g_SelectedHomeTeam. The constructor hides the frame controls it does not need and draws the
 * page; Step moves the choice and redraws. Confirming sets up the first opponent before the state
 * changes.
 */
#include "frontend/TournamentSetupUIScreen.h"

#include "frontend/FrontEndFlow.h"
#include "frontend/Widget.h"
#include "scene/GauntletLadder.h"

TournamentSetupUIScreen::TournamentSetupUIScreen() {
    for (int i : {0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 18, 19, 20, 21}) Hide(i);
    Show(16);
    Show(17);
    Show(3);
    SetButtonArt(14, "Okay");
    SetButtonArt(15, "Cancl");
    SetButtonArt(16, "Stleft");
    SetButtonArt(17, "Strite");
    GetWidget(3)->SetHeld(1);
    StepSelectionsPastLocked();
    ShowPage();
}

int TournamentSetupUIScreen::ProfileTeam() const {
    return g_SelectedHomeTeam;
}

void TournamentSetupUIScreen::ShowPage() {
    LoadPageArt();
    ShowTeam(g_SelectedHomeTeam);
}

// Every press moves at least one team; backward gives up after three times as
// many steps as forward.
void TournamentSetupUIScreen::Step(int direction) {
    // Refreshes the card flags that HasTeamCard reads in the loop below.
    ScanTeamCards();
    if (teamCount <= 0) return;
    const int steps = direction == 1 ? teamCount : 3 * teamCount;
    int i = 0;
    do {
        // Each pass starts from the global again, so it follows whatever team SelectTeam left
        // there.
        int home = g_SelectedHomeTeam + (direction == 1 ? 1 : -1);
        if (home < 0) home = teamCount - 1;
        if (home >= teamCount) home = 0;
        SelectTeam(home, direction);
    } while (++i < steps && !HasTeamCard(g_SelectedHomeTeam));
    ShowPage();
}

void TournamentSetupUIScreen::OnRightButton1() {
    SelectTeam(g_SelectedHomeTeam, 1);
    ResetLadderPosition();
    const int opponent = GetLadderOpponent();
    // The opponent's number also picks the arena, so the match is played at the opponent's.
    g_SelectedAwayTeam = opponent;
    g_SelectedArena = opponent;
    SetFrontEndState(g_SetupReturnState);
}

void TournamentSetupUIScreen::OnRightButton2() {
    SetFrontEndState(g_SetupReturnState);
}
