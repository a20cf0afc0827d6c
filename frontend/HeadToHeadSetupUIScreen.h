#pragma once
// The exhibition set-up: home team, arena and visiting team on three pages.
// The choices go into the selection globals as they are made.
#include "frontend/TeamPickerUIScreen.h"

class HeadToHeadSetupUIScreen : public TeamPickerUIScreen {
public:
    HeadToHeadSetupUIScreen();

    void ShowPage() override;
    void LoadPageArt() override;
    void OnBottomButton1() override { OpenPage(8); }
    void OnBottomButton2() override { OpenPage(9); }
    void OnBottomButton3() override { OpenPage(10); }
    void OnRightButton1() override;
    void OnRightButton2() override;
    void OnPrevious() override { Step(-1, 0); }
    void OnNext() override { Step(1, 1); }

    void SkipHomeWithoutCard(int direction);
    void SkipArenaWithoutCard(int direction);
    void SkipVisitorWithoutCard(int direction);
    int Page() const { return page; }

protected:
    int ProfileTeam() const override;

private:
    void OpenPage(int number);
    void Step(int d, int direction);
    // One step of each selection as the arrows make it.
    void StepHome(int d, int direction);
    void StepArena(int d, int direction);
    void StepVisitor(int d, int direction);
};
