#pragma once
#include "frontend/Screen.h"

// A won tournament: the winner's picture beside an endless animation.
// Confirming it leads to the ending picture.
class FinalCeremonyScreen : public Screen {
public:
    static constexpr int kAnimationFrames = 60;
    FinalCeremonyScreen();
    void OnCommand(int message, int index) override;
};
