#pragma once
// The options: seven rows of a picture between two arrows. The volumes are
// applied (and written) at each press; the other five settings wait for Okay.
#include <cstdint>
#include <string>

#include "frontend/UIScreen.h"

// The edits of the options screen. They outlive it, so that a visit to the
// key configuration keeps them.
struct PendingOptions {
    int32_t attackMode = 0;
    int32_t teammateMode = 0;
    int32_t periodLength = 0;
    int32_t periodChoice = 0;  // 1, 2, 3 for 180, 300, 420 s; 0 for another length
    int32_t musicLevel = 0;
    int32_t effectsLevel = 0;
    int32_t brutality = 0;
    int32_t difficulty = 0;
};
extern PendingOptions g_PendingOptions;
// The two volumes as the screen found them when it opened fresh.
extern int32_t g_OptionsEntryVolumes[2];

class GameConfigUIScreen : public UIScreen {
public:
    static constexpr int kFirstDisplay = 26, kFirstArrow = 33, kLastArrow = 46;

    // The return state the screen switch will give, known before the build.
    explicit GameConfigUIScreen(int32_t returnTo = 0);

    void OnOwnControl(int message, int index) override;
    void OnRightButton1() override;
    void OnRightButton2() override;

    // The row's picture for the pending value; the period row also sets the
    // pending length from the choice.
    static std::string OptionPicture(int display);
    void RefreshOptionPicture(int display);

    // The application state this screen returns to.
    int32_t returnState = 0;

private:
    void BuildOptionControls();
};
