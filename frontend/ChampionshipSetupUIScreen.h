#pragma once
// The team data of a tournament: rosters, the match's statistics, arenas,
// arena objects and the tree of the home team's ladder.
#include <cstdint>

#include "frontend/TeamSetupUIScreen.h"

class ChampionshipSetupUIScreen : public TeamSetupUIScreen {
public:
    static constexpr int kLadderPicture = 31, kFirstLadderSlot = 82, kLadderSlots = 12;

    ChampionshipSetupUIScreen();

    void OnLeftPanelOpen() override;
    void OnLeftButton4() override { LeaveTeamData(true); }
    void OnBottomButton5() override;

    void ShowTree();
    void HideTree() override;

private:
    int32_t openedFrom = 0;
};
