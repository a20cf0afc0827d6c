#pragma once
// The small menu between matches: info, awards, save/load and done down the
// left edge. Also the base of the awards and team-data screens, which keep its
// four left buttons, its return state and its shared button art.
#include <cstdint>

#include "frontend/UIScreen.h"

// True while the match-info button art is not in the bitmap cache.
extern bool g_MatchInfoArtNeedsPreload;
// Set by the tournament team data after a finished match: its done button and
// that of the awards lead to the next match.
extern bool g_ContinueToNextMatch;

class MatchInfoUIScreen : public UIScreen {
public:
    MatchInfoUIScreen();

    void OnLeftButton1() override { OnInfo(); }
    void OnLeftButton2() override { OnAwards(); }
    void OnLeftButton3() override { OnSaveLoad(); }
    void OnLeftButton4() override { OnDone(); }

    void OnInfo();
    void OnAwards();
    void OnSaveLoad();
    void OnDone();
    bool ShowsSaveLoad() const { return saveLoadShown; }

    static void PreloadArt();
    static void ReleaseArt();

    // The application state this screen returns to.
    int32_t returnState = 0;

protected:
    bool saveLoadShown = false;
};
