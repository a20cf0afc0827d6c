#pragma once
// The team data of an exhibition: the tournament team data without the tree.
#include "frontend/TeamSetupUIScreen.h"

class LeagueSetupUIScreen : public TeamSetupUIScreen {
public:
    LeagueSetupUIScreen();

    void ShowPage() override;
    void LoadPageArt() override;
    void OnOwnControl(int message, int) override { RewindControl23(message); }
    void OnLeftButton1() override {}
    void OnLeftButton4() override;
    void OnBottomButton1() override { OpenPage(8); }
    void OnBottomButton2() override;
    void OnBottomButton3() override { OpenPage(10); }
    void OnBottomButton4() override { OpenPage(11); }
    void OnPrevious() override { StepWithinPage(-1, 0); }
    void OnNext() override { StepWithinPage(1, 1); }

private:
    void OpenPage(int number);
};
