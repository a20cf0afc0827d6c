#pragma once
// The team data of an exhibition: the tournament team data without the tree.
#include "frontend/TeamSetupUIScreen.h"

class LeagueSetupUIScreen : public TeamSetupUIScreen {
public:
    LeagueSetupUIScreen();

    void ShowPage() override;
    void LoadPageArt() override;
    void OnLeftButton4() override { LeaveTeamData(false); }
};
