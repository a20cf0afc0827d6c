#pragma once
// The teams as the front end draws them, and the base of the two team-data
// screens: what they browse (a player, a team's arena, an arena object), the
// pages they share with each other and the pickers that step past teams
// without a card.
#include <cstdint>
#include <string>

#include "base/TeamArtNames.h"
#include "frontend/MatchInfoUIScreen.h"

// The picture of a team; empty for a team number outside the 14 or outside
// the catalog, which shows nothing.
std::string TeamArtName(TeamArt family, int team, int k = 1);

// What a statistics cell shows. Entry 44 is a time in milliseconds, entry 41
// a percentage; the others are counts shown as 16-bit numbers.
struct StatRow {
    std::string cells[5];
};
// Row r (entry 39 + r) of four players' 49-entry blocks, with its total.
StatRow StatisticsRow(int row, const float* const blocks[4]);
// A float as the 16-bit number shown: truncated and held to 32 bits first,
// then narrowed with the 16-bit wrap (40000 shows as -25536).
int16_t StatAsShort(float value);

class TeamSetupUIScreen : public MatchInfoUIScreen {
public:
    TeamSetupUIScreen() = default;

    void SkipTeamsWithoutCard(int direction);
    void SkipPlayersWithoutCard(int direction);

    int32_t PlayerIndex() const { return playerIndex; }
    int32_t TeamIndex() const { return teamIndex; }
    int32_t ObjectIndex() const { return objectIndex; }
    bool HomeShown() const { return homeShown; }
    bool LifetimeShown() const { return lifetimeShown; }
    int32_t Page() const { return page; }
    static constexpr int PlayersPerTeam() { return 4; }

    // The pages and arrows both team-data screens have.
    void ShowPage() override { ShowTeamDataPage(); }
    void LoadPageArt() override { LoadTeamDataPageArt(); }
    void OnOwnControl(int message, int) override { RewindControl23(message); }
    void OnLeftButton1() override {}
    void OnBottomButton1() override { OpenPage(8); }
    void OnBottomButton2() override;
    void OnBottomButton3() override { OpenPage(10); }
    void OnBottomButton4() override { OpenPage(11); }
    void OnPrevious() override { StepWithinPage(-1, 0); }
    void OnNext() override { StepWithinPage(1, 1); }

    void StepStatsView(int d);
    void ShowObjectPage(bool show);
    void ShowRosterCards(bool show);
    void FillStatsGrid();
    void ShowStats();
    void HideStats();

protected:
    // The browsing state, the counts, and the two statistics views.
    void InitBrowsing();
    // The five or four page buttons with the bottom panel's frames of that family.
    void SetPageButtons(const char* panelFamily, int buttons);
    // Controls 23 to 30, then the 50 cells; the lifetime label comes after.
    void AddTeamDataControls(bool ladderPicture);
    void AddStatsCells();
    void AddLifetimeLabel();
    void LoadTeamDataPageArt();
    void ShowTeamDataPage();
    void StepWithinPage(int d, int direction);
    // Hides what the other pages showed, shows the arrows and the page.
    void OpenPage(int number);
    // The tournament's tree; the exhibition has none.
    virtual void HideTree() {}
    // Done: back to where the match information was opened from, or with
    // mayContinue, on to the next match after a finished tournament match.
    void LeaveTeamData(bool mayContinue);

    int32_t playerIndex = 0;
    int32_t teamCount = 0;
    int32_t teamIndex = 0;
    int32_t objectIndex = 0;
    int32_t objectCount = 14;
    int32_t playerCount = 0;
    bool homeShown = true;
    bool lifetimeShown = false;
    Widget* lifetimeLabel = nullptr;
    int32_t firstStatsCell = 32;
};
