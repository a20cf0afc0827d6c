#pragma once
// What the exhibition and tournament set-up screens share: a team's player
// slides, its texts and pictures and the two profile buttons (controls 23 to
// 29), shown for the team of the current page.
#include <cstdint>

#include "frontend/UIScreen.h"

class TeamPickerUIScreen : public UIScreen {
public:
    static constexpr int kSlides = 23, kSlideBackground = 24, kProfile = 25, kFirstProfileButton = 26,
                         kSecondProfileButton = 27, kTeamText = 28, kTeamPicture = 29;

    void OnOwnControl(int message, int index) override;

    void LoadPlayerSlides(int team);
    void LoadTeamArt(int team);
    void ShowFirstProfile() { ShowProfile(1); }
    void ShowSecondProfile() { ShowProfile(2); }

protected:
    TeamPickerUIScreen();
    // The team whose profile pictures the buttons show; -1 for none.
    virtual int ProfileTeam() const = 0;
    // "playbkg" cut to the page area.
    void LoadPlayerBackground();
    // Slides, art and profile buttons of a team, shown.
    void ShowTeam(int team);
    void HideTeam();
    void ShowProfile(int which);
    // The selections stepped past the ladder's locked teams.
    static void StepSelectionsPastLocked();

    int32_t teamCount = 0;
};

// One arrow step of a team that must differ from another: equal to it, one
// further; past either end, round to the other end, avoiding it there too.
int StepPastOtherTeam(int team, int other, int d, int count);
