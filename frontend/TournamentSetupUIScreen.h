#pragma once
// The choice of the team that runs the gauntlet ladder: the exhibition set-up
// reduced to its home-team page. Okay starts the ladder for that team.
#include "frontend/TeamPickerUIScreen.h"

class TournamentSetupUIScreen : public TeamPickerUIScreen {
public:
    TournamentSetupUIScreen();

    void ShowPage() override;
    void LoadPageArt() override { LoadPlayerBackground(); }
    void OnRightButton1() override;
    void OnRightButton2() override;
    void OnPrevious() override { Step(0); }
    void OnNext() override { Step(1); }

protected:
    int ProfileTeam() const override;

private:
    void Step(int direction);
};
