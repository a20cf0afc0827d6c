#pragma once
#include "frontend/Screen.h"

// The lounge: the arena door starts the game chosen, and a sign rolls out a
// menu of two levels (the top level, then exhibition or tournament).
class MainMenuScreen : public Screen {
public:
    enum : int { kArenaDoor = 0, kSign = 1, kFirst = 2, kSecond = 3, kThird = 4, kSpare = 5, kBack = 6 };
    static constexpr int kSignEnd = 11;

    MainMenuScreen();
    void OnCommand(int message, int index) override;
    // Gives widgets 2 to 6 the art of the current lounge level.
    void FillMenuArt();

private:
    void ShowMenu(bool shown);
    // Rolls the sign forward (to level 1) or back, and hides the menu until it ends.
    void RebuildMenu(int level);
};
