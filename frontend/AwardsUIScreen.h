#pragma once
// The six tournament awards the match logic granted: an overview of the earned
// ones, and for a selected award its title and a looping animation.
#include <cstdint>

#include "frontend/MatchInfoUIScreen.h"

class AwardsUIScreen : public MatchInfoUIScreen {
public:
    static constexpr int kIcons = 23, kButtons = 29, kTitle = 35, kAnimation = 36;

    AwardsUIScreen();
    void OnOwnControl(int message, int index) override;
    void OnLeftButton4() override { OnDone(); }
    void OnDone();
    void ShowAwardPage();

    int32_t SelectedAward() const { return selectedAward; }
    bool OverviewShown() const { return overviewShown; }

private:
    int32_t selectedAward = -1;
    bool overviewShown = false;
};
