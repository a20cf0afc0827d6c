/*
 * Lets the player pick a home team, an arena and a visiting team on pages 8, 9 and 10, writing
 * straight into the selection globals. An arrow calls Step, which moves the current page's
 * selection, moves it on while its team has no card, and redraws through ShowPage. The two teams
 * are also stepped past each other, while the arena may match either of them.
 */
#include "frontend/HeadToHeadSetupUIScreen.h"

#include "frontend/BitmapCache.h"
#include "frontend/FrontEndFlow.h"
#include "frontend/TeamSetupUIScreen.h"
#include "frontend/Widget.h"
#include "scene/GauntletLadder.h"

HeadToHeadSetupUIScreen::HeadToHeadSetupUIScreen() {
    for (int i : {0, 4, 5, 6, 7, 11, 12, 18, 19, 20, 21}) Hide(i);
    Show(16);
    Show(17);
    Show(3);
    Widget* panel = GetWidget(1);
    panel->ReleaseFrames();
    for (const char* name : {"2three3", "2three4", "2three5", "2gray6", "2three1", "2three2", "2three3"}) {
        int shared = 0;
        DIBitmap* art = GetCachedBitmap(name, &shared);
        if (!art) ReportMissingArt(name);
        panel->AddFrame(art, shared);
    }
    panel->SetHeld(1);
    SetButtonArt(8, "Homtem");
    SetButtonArt(9, "Arena");
    SetButtonArt(10, "Vistem");
    SetButtonArt(14, "Okay");
    SetButtonArt(15, "Cancl");
    SetButtonArt(16, "Stleft");
    SetButtonArt(17, "Strite");
    // The bottom buttons carry the same numbers as the pages, so button 8 starts held to match the
    // opening page.
    GetWidget(8)->SetHeld(1);
    GetWidget(3)->SetHeld(1);
    // Selections left from earlier may be locked or lack a card, so they are moved to usable ones
    // before ShowPage draws the first of them.
    StepSelectionsPastLocked();
    SkipHomeWithoutCard(1);
    SkipArenaWithoutCard(1);
    SkipVisitorWithoutCard(1);
    page = 8;
    ShowPage();
}

// The arena page has no team to profile and gives -1.
int HeadToHeadSetupUIScreen::ProfileTeam() const {
    return page == 8 ? g_SelectedHomeTeam : page == 10 ? g_SelectedAwayTeam : -1;
}

void HeadToHeadSetupUIScreen::LoadPageArt() {
    if (page == 9) {
        Widget* area = GetWidget(22);
        area->ReleaseFrames();
        area->SetDirty(1);
        area->SetHidden(0);
        AddArt(area, TeamArtName(TeamArt::ArenaSetup, g_SelectedArena));
    } else {
        LoadPlayerBackground();
    }
}

void HeadToHeadSetupUIScreen::ShowPage() {
    LoadPageArt();
    if (page == 9) {
        HideTeam();
    } else if (page == 8 || page == 10) {
        ShowTeam(page == 8 ? g_SelectedHomeTeam : g_SelectedAwayTeam);
    }
}

void HeadToHeadSetupUIScreen::OpenPage(int number) {
    for (int i : {17, 16, 3}) Show(i);
    page = number;
    ShowPage();
}

void HeadToHeadSetupUIScreen::OnRightButton1() {
    // Nothing is left to store here, because the steps have already written the globals.
    SetFrontEndState(g_SetupReturnState);
}

// Cancel keeps the choices: they were stored as they were made.
void HeadToHeadSetupUIScreen::OnRightButton2() {
    SetFrontEndState(g_SetupReturnState);
}

void HeadToHeadSetupUIScreen::StepHome(int d, int direction) {
    int home = SelectTeam(g_SelectedHomeTeam + d, direction);
    // The step past the visitor can change the number again, so SelectTeam runs a second time on
    // the result.
    home = StepPastOtherTeam(home, g_SelectedAwayTeam, d, teamCount);
    g_SelectedHomeTeam = SelectTeam(home, direction);
}

void HeadToHeadSetupUIScreen::StepArena(int d, int direction) {
    int arena = g_SelectedArena + d;
    // Wraps at both ends: with 8 teams, 7 + 1 becomes 0 and 0 - 1 becomes 7.
    if (arena > teamCount - 1) arena = 0;
    if (arena < 0) arena = teamCount - 1;
    g_SelectedArena = StepTeamSkippingLocked(arena, direction);
}

void HeadToHeadSetupUIScreen::StepVisitor(int d, int direction) {
    int visitor = StepTeamSkippingLocked(g_SelectedAwayTeam + d, direction);
    visitor = StepPastOtherTeam(visitor, g_SelectedHomeTeam, d, teamCount);
    g_SelectedAwayTeam = StepTeamSkippingLocked(visitor, direction);
}

void HeadToHeadSetupUIScreen::Step(int d, int direction) {
    if (page == 8) {
        StepHome(d, direction);
        SkipHomeWithoutCard(direction);
    } else if (page == 9) {
        StepArena(d, direction);
        SkipArenaWithoutCard(direction);
    } else if (page == 10) {
        StepVisitor(d, direction);
        SkipVisitorWithoutCard(direction);
    } else {
        return;
    }
    ShowPage();
}

void HeadToHeadSetupUIScreen::SkipHomeWithoutCard(int direction) {
    // A direction of 1 means forward and anything else back, so OnPrevious, which passes 0, gives
    // -1.
    const int d = direction == 1 ? 1 : -1;
    ScanTeamCards();
    int home = SelectTeam(g_SelectedHomeTeam, direction);
    home = StepPastOtherTeam(home, g_SelectedAwayTeam, d, teamCount);
    g_SelectedHomeTeam = SelectTeam(home, direction);
    // The count bounds the search, so it ends even when no team has a card; one try fewer than the
    // teams, as the visitor's is passed over.
    for (int i = 0; i < teamCount - 1 && !HasTeamCard(g_SelectedHomeTeam); ++i) StepHome(d, direction);
}

void HeadToHeadSetupUIScreen::SkipArenaWithoutCard(int direction) {
    ScanTeamCards();
    for (int i = 0; i < teamCount && !HasTeamCard(g_SelectedArena); ++i)
        StepArena(direction == 1 ? 1 : -1, direction);
}

void HeadToHeadSetupUIScreen::SkipVisitorWithoutCard(int direction) {
    // The visitor's card is judged by the flags of the last scan.
    const bool hadCard = HasTeamCard(g_SelectedAwayTeam);
    // Runs after the test above but before the early return, so later HasTeamCard calls see fresh
    // flags either way.
    ScanTeamCards();
    if (hadCard) return;
    for (int i = 0; i < teamCount && !HasTeamCard(g_SelectedAwayTeam); ++i)
        StepVisitor(direction == 1 ? 1 : -1, direction);
}
