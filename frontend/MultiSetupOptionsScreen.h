#pragma once
#include "frontend/Screen.h"

// A text field with OK and Cancel; both go back to the lounge and the text is
// not used.
class MultiSetupOptionsScreen : public Screen {
public:
    enum : int { kPanel = 0, kOkay = 1, kCancel = 2, kTextField = 3 };
    MultiSetupOptionsScreen();
    void OnCommand(int message, int index) override;
    virtual void OnOkay();
    virtual void OnCancel();
};
