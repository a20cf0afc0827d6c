#pragma once
#include "frontend/Screen.h"

// The ending of a tournament by difficulty, then five credit pictures, then
// the lobby; each confirmation shows the next.
class TrainingEndScreen : public Screen {
public:
    static constexpr int kCredits = 5;
    TrainingEndScreen();
    void OnCommand(int message, int index) override;
    int CreditIndex() const { return creditIndex; }

private:
    int32_t creditIndex = 0;
};
