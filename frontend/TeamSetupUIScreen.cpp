/*
 * Runs the team data pages, numbered 8 to 12. OpenPage and OnBottomButton2 set the page number,
 * from which the art and controls are chosen; StepWithinPage moves the index that belongs to the
 * page and shows it again. InitBrowsing must run before AddLifetimeLabel, because it clears the
 * label pointer. The controls sit in fixed slots from 23 on, so the order in which they are added
 * matters. Statistics pass from the scene or the career records through StatisticsRow into the
 * text cells.
 */
#include "frontend/TeamSetupUIScreen.h"

#include <cmath>
#include <cstdio>

#include "app/core/AppContext.h"
#include "frontend/BitmapCache.h"
#include "frontend/FrontEndFlow.h"
#include "frontend/Widget.h"
#include "render/Bitmap.h"
#include "scene/CareerStats.h"
#include "scene/GauntletLadder.h"
#include "scene/MatchPort.h"
#include "scene/Sceneman.h"

namespace {

constexpr int kCellX[5] = {245, 309, 382, 447, 510};
constexpr int kStatRows = 10;
// Ten rows from here show entries 39 to 48: row 2 is the percentage, row 5 the time. Entry 36 is
// outside the grid and only feeds the percentage total.
constexpr int kFirstShownStat = 39;
constexpr int kTimeStat = 44;
constexpr int kPercentStat = 41;
constexpr int kGoalsStat = 36;
constexpr int kShotsStat = 40;

// " 1:01" below ten seconds past the minute, " 2:10" above.
std::string TimeText(int16_t seconds) {
    char text[32];
    const short minutes = static_cast<short>(seconds / 60), rest = static_cast<short>(seconds % 60);
    // %2hd pads with a space, so a rest of 0 to 9 needs the other format with its own 0: 65
    // seconds gives " 1:05".
    if (rest > 9)
        std::snprintf(text, sizeof text, "%2hd:%2hd", minutes, rest);
    else
        std::snprintf(text, sizeof text, "%2hd:0%hd", minutes, rest);
    return text;
}

std::string ShortText(int16_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%2hd", value);
    return text;
}

std::string PercentText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f%%", value);
    return text;
}

// Cuts towards zero, so 2.9 gives 2. NaN and values beyond int32_t are caught first because
// casting them would be undefined behaviour.
int32_t StatAsInt(float value) {
    if (std::isnan(value)) return 0;
    const double t = std::trunc(double(value));
    if (t >= 2147483647.0) return INT32_MAX;
    if (t <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(t);
}

}  // namespace

std::string TeamArtName(TeamArt family, int team, int k) {
    if (team >= UIScreen::CatalogCount()) return {};
    return FrontEndTeamArt(family, team, k);
}

// Keeps the low 16 bits instead of clamping: 40000 becomes -25536 and 70000 becomes 4464.
int16_t StatAsShort(float value) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(StatAsInt(value))));
}

StatRow StatisticsRow(int row, const float* const blocks[4]) {
    StatRow out;
    const int entry = kFirstShownStat + row;
    int32_t total = 0;
    for (int k = 0; k < 4; ++k) {
        const float v = blocks[k][entry];
        if (entry == kTimeStat) {
            // Thousandths are cut to whole seconds before they are added, so the total agrees with
            // the cells: four times 1500 shows 1 second each and 4 in all, not 6.
            const int16_t seconds = StatAsShort(v * 0.001f);
            out.cells[k] = TimeText(seconds);
            total += seconds;
        } else if (entry == kPercentStat) {
            out.cells[k] = PercentText(v);
        } else {
            const int16_t n = StatAsShort(v);
            out.cells[k] = ShortText(n);
            total += n;
        }
    }
    const int16_t shownTotal = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(total)));
    if (entry == kTimeStat) {
        out.cells[4] = TimeText(shownTotal);
    } else if (entry == kPercentStat) {
        // The total is goals over shots, not the mean of the cells: 1 of 2 and 3 of 10 give 4 / 12
        // = 33.33%, where the mean of the two would be 40%. The sums are 64-bit because four
        // int32_t values can overflow one.
        int64_t goals = 0, shots = 0;
        for (int k = 0; k < 4; ++k) {
            goals += StatAsInt(blocks[k][kGoalsStat]);
            shots += StatAsInt(blocks[k][kShotsStat]);
        }
        out.cells[4] = shots > 0 ? PercentText(double(goals) / double(shots) * 100.0) : "0.00%";
    } else {
        out.cells[4] = ShortText(shownTotal);
    }
    return out;
}

void TeamSetupUIScreen::InitBrowsing() {
    lifetimeShown = false;
    lifetimeLabel = nullptr;
    playerIndex = teamIndex = objectIndex = 0;
    teamCount = CatalogCount();
    objectCount = 14;
    // playerIndex is 4 * team + slot, so 9 is slot 1 of team 2. The / 4 and % 4 used elsewhere
    // need PlayersPerTeam() to be 4.
    playerCount = PlayersPerTeam() * teamCount;
    homeShown = true;
}

void TeamSetupUIScreen::SkipTeamsWithoutCard(int direction) {
    ScanTeamCards();
    if (teamCount <= 0 || HasTeamCard(teamIndex)) return;
    // At most one try per team, so the loop ends even if no team has a card. Locked teams are
    // stepped over before each card test.
    for (int i = 0; i < teamCount; ++i) {
        if (direction == 1)
            teamIndex = teamIndex + 1 > teamCount - 1 ? 0 : teamIndex + 1;
        else
            teamIndex = teamIndex - 1 < 0 ? teamCount - 1 : teamIndex - 1;
        teamIndex = StepTeamSkippingLocked(teamIndex, direction);
        if (HasTeamCard(teamIndex)) break;
    }
}

void TeamSetupUIScreen::SkipPlayersWithoutCard(int direction) {
    ScanTeamCards();
    if (playerCount <= 0 || HasTeamCard(playerIndex / 4)) return;
    // Moves one player at a time, so leaving a team can take several turns: if team 2 has no card,
    // 9 goes to 10, 11 and then 12, where team 3 is tested. The limit ends the search when no card
    // is found.
    for (int i = 0; i < 3 * teamCount; ++i) {
        if (direction == 1)
            playerIndex = playerIndex + 1 > playerCount - 1 ? 0 : playerIndex + 1;
        else
            playerIndex = playerIndex - 1 < 0 ? playerCount - 1 : playerIndex - 1;
        // A locked team is skipped whole; the slot stays.
        const int team = StepTeamSkippingLocked(playerIndex / 4, direction);
        playerIndex = 4 * team + playerIndex % 4;
        if (HasTeamCard(team)) break;
    }
}

void TeamSetupUIScreen::SetPageButtons(const char* family, int buttons) {
    static constexpr const char* kPageButtons[5] = {"roster", "stats", "Arena", "gamob2", "tree"};
    for (int i = 0; i < buttons; ++i) {
        SetButtonArt(8 + i, kPageButtons[i]);
        Show(8 + i);
    }
    Widget* panel = GetWidget(1);
    panel->ReleaseFrames();
    // Frames 0 and 6 are the same picture, and frame 3 is "2gray6" whatever the family. The
    // cache's shared flag goes along so that the panel does not take over a cached bitmap.
    for (const char* suffix : {"3", "4", "5", "", "1", "2", "3"}) {
        std::string name = *suffix ? std::string("2") + family + suffix : std::string("2gray6");
        int shared = 0;
        DIBitmap* art = GetCachedBitmap(name.c_str(), &shared);
        if (!art) ReportMissingArt(name.c_str());
        panel->AddFrame(art, shared);
    }
    Show(1);
    panel->SetHeld(1);
    if (Widget* middle = GetWidget(3)) middle->SetHeld(1);
    SetButtonArt(16, "Stleft");
    SetButtonArt(17, "Strite");
    Show(22);
}

// The animation must land in slot 23, as other methods use fixed numbers: 24 and 25 for an
// object's description and title, 26 to 28 for the roster cards, 29 and 30 for the banners. Only
// ladderPicture adds slot 31.
void TeamSetupUIScreen::AddTeamDataControls(bool ladderPicture) {
    auto* animation = AddWidget<LoopFlipbookWidget>({.rect = SizedBy("armor01", 276, 96),
                                                     .frames = RunToFrame(kArenaObjectFrames - 1),
                                                     .hover = 1,
                                                     .held = 1,
                                                     .loop = 1});
    for (int f = 0; f < kArenaObjectFrames; ++f) animation->AddFrame(nullptr);
    animation->SetHidden(1);
    constexpr WidgetRect kPictures[8] = {{0, 0},   {20, 70},  {42, 6},    {367, 65},
                                         {95, 65}, {225, 62}, {171, 311}, {162, 2}};
    for (int i = 0; i < (ladderPicture ? 8 : 7); ++i) {
        Widget* w = AddWidget<DisplayWidget>({.rect = kPictures[i]});
        w->AddFrame(nullptr);
        w->SetHidden(1);
    }
    if (Widget* info = GetWidget(4)) info->SetHeld(1);
    // The team records then hold the statistics of the dromers on the floor.
    if (Sceneman* scene = TheSceneman()) TheMatchPort().SyncTeamLineups(*scene);
}

void TeamSetupUIScreen::AddStatsCells() {
    // Cells fill consecutive slots row by row, so row 2, column 3 is firstStatsCell + 13;
    // FillStatsGrid and HideStats count on that.
    firstStatsCell = nextIndex;
    for (int r = 0; r < kStatRows; ++r)
        for (int c = 0; c < 5; ++c) {
            Widget* cell = AddWidget<DisplayWidget>({.rect = {kCellX[c], 94 + 21 * r}});
            cell->SetHidden(1);
            cell->SetDirty(1);
        }
}

void TeamSetupUIScreen::AddLifetimeLabel() {
    lifetimeLabel = AddWidget<DisplayWidget>({.rect = {382, 304}});
    lifetimeLabel->SetHidden(1);
}

void TeamSetupUIScreen::LoadTeamDataPageArt() {
    Widget* area = GetWidget(22);
    area->ReleaseFrames();
    switch (page) {
        case 8: {
            // Slot 0 is the team's roster page, slots 1 to 3 are single players: index 9 loads
            // card 1 of team 2.
            const int slot = playerIndex % 4;
            AddArt(area, slot == 0 ? std::string("Pcrost")
                                   : TeamArtName(TeamArt::PlayerCard, playerIndex / 4, slot));
            break;
        }
        case 9:
            AddArt(area, "curgame");
            break;
        case 10:
            AddArt(area, TeamArtName(TeamArt::ArenaData, teamIndex));
            break;
        case 11:
            AddArt(area, "objdes");
            break;
        case 12:
            AddArt(area, "tournbk");
            break;
        default:
            break;
    }
    area->SetDirty(1);
}

void TeamSetupUIScreen::ShowTeamDataPage() {
    LoadPageArt();
    ShowObjectPage(page == 11);
    ShowRosterCards(page == 8);
    // What the page before drew may lie outside this one's pictures (a larger
    // page, the statistics' cells, the roster's cards): hidden widgets are not
    // painted over, so the whole screen is.
    SetFullRedraw(1);
    Refresh();
}

void TeamSetupUIScreen::ShowRosterCards(bool show) {
    if (show && playerIndex % 4 == 0) {
        const int team = playerIndex / 4;
        const std::string names[3] = {TeamArtName(TeamArt::Card, team),
                                      TeamArtName(TeamArt::Substitute, team, 1),
                                      TeamArtName(TeamArt::Substitute, team, 2)};
        for (int i = 0; i < 3; ++i) {
            Widget* w = GetWidget(26 + i);
            w->ReleaseFrames();
            AddArt(w, names[i]);
            Show(26 + i);
        }
        return;
    }
    for (int i = 26; i <= 28; ++i) Hide(i);
}

void TeamSetupUIScreen::ShowObjectPage(bool show) {
    if (!show) {
        for (int i = 23; i <= 25; ++i) Hide(i);
        return;
    }
    Widget* animation = GetWidget(23);
    Widget* description = GetWidget(24);
    Widget* title = GetWidget(25);
    for (Widget* w : {animation, description, title}) w->ReleaseFrames();
    if (objectIndex >= 0 && objectIndex < kArenaObjectPages) {
        const ArenaObjectArt& o = kArenaObjectArt[objectIndex];
        AddArt(description, o.description);
        AddArt(title, o.title);
        char name[32];
        for (int f = 1; f <= kArenaObjectFrames; ++f) {
            // Picture numbers start at 1 and have two digits, so frame 0 comes from a name ending
            // in 01.
            std::snprintf(name, sizeof name, "%s%02d", o.animation, f);
            AddArt(animation, name);
        }
    }
    animation->SetFrame(0);
    animation->SetHovered(1);
    animation->SetHeld(1);
    for (int i = 23; i <= 25; ++i) Show(i);
}

void TeamSetupUIScreen::FillStatsGrid() {
    const Sceneman* scene = TheSceneman();
    const TeamRecord* team = scene ? (homeShown ? scene->GetHomeTeam() : scene->GetAwayTeam()) : nullptr;
    static const float kNone[kMatchStatCount] = {};
    // In the lifetime view blocks points into this array, so it must outlive the StatisticsRow
    // calls below. Without a scene or team the blocks stay on kNone and the grid shows zeros.
    CareerPlayerRecord career[4];
    const float* blocks[4] = {kNone, kNone, kNone, kNone};
    for (int k = 0; k < 4 && team; ++k) {
        if (lifetimeShown) {
            career[k] = GetCareerPlayerRecord(*team, k);
            blocks[k] = career[k].stats;
        } else {
            blocks[k] = team->statistics[k];
        }
    }
    if (lifetimeLabel) {
        if (lifetimeShown) {
            const CareerTeamRecord record = team ? GetCareerTeamRecord(*team) : CareerTeamRecord{};
            char text[160];
            std::snprintf(text, sizeof text, "Lifetime %d-%d-%d, dromers %d %d %d %d", record.wins,
                          record.draws, record.losses, career[0].matches, career[1].matches,
                          career[2].matches, career[3].matches);
            lifetimeLabel->SetLabel(text);
        }
        lifetimeLabel->SetHidden(lifetimeShown ? 0 : 1);
        lifetimeLabel->SetDirty(1);
    }
    for (int r = 0; r < kStatRows; ++r) {
        const StatRow row = StatisticsRow(r, blocks);
        for (int c = 0; c < 5; ++c)
            if (Widget* cell = GetWidget(firstStatsCell + 5 * r + c)) cell->SetLabel(row.cells[c].c_str());
    }
}

void TeamSetupUIScreen::ShowStats() {
    FillStatsGrid();
    const Sceneman* scene = TheSceneman();
    const int team = scene ? (homeShown ? scene->loadedHomeTeam : scene->loadedAwayTeam) : -1;
    Widget* banners[2] = {GetWidget(29), GetWidget(30)};
    banners[0]->ReleaseFrames();
    AddArt(banners[0], TeamArtName(TeamArt::BannerB, team));
    banners[1]->ReleaseFrames();
    AddArt(banners[1], TeamArtName(TeamArt::BannerA, team));
    Show(29);
    Show(30);
    for (int i = 0; i < 5 * kStatRows; ++i) Show(firstStatsCell + i);
    SetFullRedraw(1);
    Refresh();
}

void TeamSetupUIScreen::StepStatsView(int d) {
    // Four views in a ring: 0 home match, 1 away match, 2 home lifetime, 3 away lifetime. C++
    // keeps the sign in %, hence the + 4: from 0, a step of -1 gives -1 and then 3.
    int v = (homeShown ? 0 : 1) + 2 * (lifetimeShown ? 1 : 0);
    v = ((v + d) % 4 + 4) % 4;
    homeShown = v % 2 == 0;
    lifetimeShown = v >= 2;
}

void TeamSetupUIScreen::HideStats() {
    auto hide = [](Widget* w) {
        // A screen may lack the label or some of these slots, so null is let through.
        if (!w) return;
        w->SetHidden(1);
        w->SetDirty(0);
    };
    hide(lifetimeLabel);
    hide(GetWidget(29));
    hide(GetWidget(30));
    for (int i = 0; i < 5 * kStatRows; ++i) hide(GetWidget(firstStatsCell + i));
}

void TeamSetupUIScreen::StepWithinPage(int d, int direction) {
    // Overshooting lands on the first or last entry, not on the remainder, which suits steps of 1
    // or -1: from 13 of 16, a step of 4 would give 0, not 1.
    auto wrap = [d](int value, int count) {
        value += d;
        if (value > count - 1) return 0;
        if (value < 0) return count - 1;
        return value;
    };
    switch (page) {
        case 8:
            if (playerCount <= 0) return;
            playerIndex = wrap(playerIndex, playerCount);
            // Locked teams are skipped first and the slot is kept: stepping from 7 to 8 with team
            // 2 locked and team 3 open gives 12. The card search then starts from there.
            playerIndex = 4 * StepTeamSkippingLocked(playerIndex / 4, direction) + playerIndex % 4;
            SkipPlayersWithoutCard(direction);
            ShowPage();
            break;
        case 9:
            StepStatsView(d);
            ShowPage();
            ShowStats();
            break;
        case 10:
            if (teamCount <= 0) return;
            teamIndex = StepTeamSkippingLocked(wrap(teamIndex, teamCount), direction);
            SkipTeamsWithoutCard(direction);
            ShowPage();
            break;
        case 11:
            objectIndex = wrap(objectIndex, objectCount);
            ShowPage();
            break;
        default:
            break;
    }
}

void TeamSetupUIScreen::OpenPage(int number) {
    HideTree();
    HideStats();
    for (int i : {16, 17, 3}) Show(i);
    page = number;
    ShowPage();
}

// Does the work of OpenPage for page 9 but without HideStats, since ShowStats fills and shows
// those controls right after the page.
void TeamSetupUIScreen::OnBottomButton2() {
    HideTree();
    for (int i : {16, 17, 3}) Show(i);
    page = 9;
    ShowPage();
    ShowStats();
}

void TeamSetupUIScreen::LeaveTeamData(bool mayContinue) {
    HideTree();
    HideStats();
    ReleaseArt();
    // The flag is used up here, so it leads onward once; with mayContinue false it stays set for a
    // later call. The return keeps returnState from replacing the new state.
    if (mayContinue && g_ContinueToNextMatch) {
        g_ContinueToNextMatch = false;
        SetFrontEndState(kAppStateDromeExterior);
        return;
    }
    SetFrontEndState(returnState);
}
