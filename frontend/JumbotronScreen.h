#pragma once
#include "frontend/Screen.h"

// Between the periods and after the last: the period lights, both teams with
// their scores, an information button and an advertisement. A key or a click
// on the board goes on.
class JumbotronScreen : public Screen {
public:
    enum : int { kInformation = 9, kAdvert = 10 };
    static constexpr int kAdNameSize = 80;

    JumbotronScreen();
    void OnCommand(int message, int index) override;
};
