#include "frontend/LeagueSetupUIScreen.h"

#include "frontend/FrontEndFlow.h"

LeagueSetupUIScreen::LeagueSetupUIScreen() {
    InitBrowsing();
    SkipPlayersWithoutCard(1);
    SkipTeamsWithoutCard(1);
    SetPageButtons("four", 4);
    lastIndex = 81;
    AddTeamDataControls(false);
    AddStatsCells();
    AddLifetimeLabel();
}

void LeagueSetupUIScreen::ShowPage() {
    if (page >= 8 && page <= 11) ShowTeamDataPage();
}

void LeagueSetupUIScreen::LoadPageArt() {
    if (page >= 8 && page <= 11) LoadTeamDataPageArt();
}

void LeagueSetupUIScreen::OpenPage(int number) {
    HideStats();
    Show(16);
    Show(17);
    Show(3);
    page = number;
    ShowPage();
}

void LeagueSetupUIScreen::OnBottomButton2() {
    Show(16);
    Show(17);
    Show(3);
    page = 9;
    ShowPage();
    ShowStats();
}

void LeagueSetupUIScreen::OnLeftButton4() {
    HideStats();
    ReleaseArt();
    SetFrontEndState(returnState);
}
