#pragma once
#include "frontend/Screen.h"

class TeamCatalog;

// The drome from outside before a match: the host's picture, the visitor's
// versus picture, the information kiosk and, in a tournament, the ladder
// position. A key or a click on the drome starts the match.
class DromeExteriorScreen : public Screen {
public:
    enum : int { kHostPicture = 0, kVisitorPicture = 1, kKiosk = 2, kLadderPicture = 3 };
    static constexpr int kVersusCount = 14;

    DromeExteriorScreen();
    void OnCommand(int message, int index) override;

    // The catalog index of the host and of the visitor: the away team hosts
    // when the arena is its drome.
    static int HostTeam(int home, int away, int arena) { return arena == away ? away : home; }
    static int VisitorTeam(int home, int away, int arena) { return arena == away ? home : away; }
    // The visitor's versus picture; null outside the table.
    static const char* VersusPicture(int team);
    // The picture of a ladder position; positions outside 0 to 12 show the first.
    static const char* LadderPicture(int position);
};
