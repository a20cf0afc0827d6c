#pragma once
// The team data of a tournament: rosters, the match's statistics, arenas,
// arena objects and the tree of the home team's ladder.
#include <cstdint>

#include "frontend/TeamSetupUIScreen.h"

class ChampionshipSetupUIScreen : public TeamSetupUIScreen {
public:
    static constexpr int kLadderPicture = 31, kFirstLadderSlot = 82, kLadderSlots = 12;

    ChampionshipSetupUIScreen();

    void ShowPage() override { ShowTeamDataPage(); }
    void LoadPageArt() override { LoadTeamDataPageArt(); }
    void OnOwnControl(int message, int) override { RewindControl23(message); }
    void OnLeftPanelOpen() override;
    void OnLeftButton1() override {}
    void OnLeftButton4() override;
    void OnBottomButton1() override { OpenPage(8); }
    void OnBottomButton2() override;
    void OnBottomButton3() override { OpenPage(10); }
    void OnBottomButton4() override { OpenPage(11); }
    void OnBottomButton5() override;
    void OnPrevious() override { StepWithinPage(-1, 0); }
    void OnNext() override { StepWithinPage(1, 1); }

    void ShowTree();
    void HideTree();

private:
    void OpenPage(int number);

    int32_t openedFrom = 0;
};
