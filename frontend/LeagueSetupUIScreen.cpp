/*
 * Builds a team browser that skips players and teams without a card, and draws and loads page art
 * just for pages 8 to 11.
 */
#include "frontend/LeagueSetupUIScreen.h"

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
