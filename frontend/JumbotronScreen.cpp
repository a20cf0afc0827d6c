/*
 * Builds the scoreboard from the current match and scene, then waits for a command. The
 * constructor adds the widgets in a fixed order that must agree with the index constants, as
 * OnCommand recognises the information button by its index. The period decides both how many
 * lights are lit and where a confirm leads: to the next period, or out of the match once it is
 * over.
 */
#include "frontend/JumbotronScreen.h"

#include <cstdio>

#include "app/core/AppContext.h"
#include "frontend/FrontEndFlow.h"
#include "frontend/JumbotronAdList.h"
#include "frontend/ScreenArt.h"
#include "scene/GauntletLadder.h"
#include "scene/Match.h"
#include "scene/Sceneman.h"
#include "scene/TeamFiles.h"

namespace {

constexpr int kMessageLeftUp = 514;
// The period number after the last period.
constexpr int kMatchOver = 4;

const char* TeamPicture(int n) {
    const Sceneman* scene = TheSceneman();
    const TeamCatalog* catalog = scene ? scene->GetCatalog() : nullptr;
    // A missing scene, catalog or team, or an index out of range, gives null, and the caller then
    // adds its widget with no picture.
    const TeamRecord* team = catalog && n >= 0 && n < catalog->Count() ? catalog->Get(n) : nullptr;
    return team ? team->logo : nullptr;
}

void ScoreLabel(Widget* w, int score) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", score);
    w->SetLabel(text);
    w->SetLabelStyle(1);
}

}  // namespace

JumbotronScreen::JumbotronScreen() {
    JumbotronAdList ads;
    ads.Load("jumbo.txt");
    LoadBackground("Jumbo");
    lastIndex = kAdvert;

    const Match* match = TheMatch();
    const int period = match ? match->GetPeriod() : 1;
    int32_t size[2];
    MenuArtSize("Perlite", size);
    // A light for each period played; the period number names the next one.
    const bool lit[3] = {true, period >= 3, period >= kMatchOver};
    const int lightY[3] = {160, 225, 290};
    // Period 3 lights the first two lamps and period 4 all three. Without a match the period
    // counts as 1, which lights the first.
    for (int i = 0; i < 3; ++i) {
        auto* light = AddWidget<LoopFlipbookWidget>(
            {.rect = {330, lightY[i], size[0], size[1]}, .frames = RunToFrame(1), .held = 1});
        AddBackgroundCut(light, *this, size[0], size[1], 330, lightY[i]);
        AddArtFrame(light, lit[i] ? "Perlite" : nullptr);
    }

    const Sceneman* scene = TheSceneman();
    AddArtFrame(AddWidget<DisplayWidget>({.rect = {130, 20}}),
                scene ? TeamPicture(scene->loadedHomeTeam) : nullptr);
    AddArtFrame(AddWidget<DisplayWidget>({.rect = {129, 244}}),
                scene ? TeamPicture(scene->loadedAwayTeam) : nullptr);
    // These two get no picture or label here, but they take indexes 5 and 6; without them the
    // information button would not land on index 9.
    AddWidget<DisplayWidget>({.rect = {130, 125}});
    AddWidget<DisplayWidget>({.rect = {129, 352}});
    ScoreLabel(AddWidget<DisplayWidget>({.rect = {225, 155}}), match ? match->GetHomeScore() : 0);
    ScoreLabel(AddWidget<DisplayWidget>({.rect = {225, 385}}), match ? match->GetAwayScore() : 0);

    MenuArtSize("jumdata", size);
    AddButtonArt(
        AddWidget<FlipbookWidget>({.rect = {375, 366, size[0], size[1]}, .frames = kIdleHoverHeldFrames}),
        "jumdata");

    char ad[kAdNameSize];
    // A name of 80 characters or more does not fit with its terminator, so Pick returns 0 and the
    // advertisement stays blank.
    const bool picked = ads.Pick(ad, sizeof ad) == 1;
    AddArtFrame(AddWidget<DisplayWidget>({.rect = {377, 66}}), picked ? ad : nullptr);
    CheckWidgets();
}

void JumbotronScreen::OnCommand(int message, int index) {
    // Handled before the confirm test, so that opening the match information never also leaves the
    // board.
    if (index == kInformation && message == kMessageLeftUp) {
        OpenMatchInfo();
        return;
    }
    if (!IsScreenConfirm(message, index, pointerWasOverWidget)) return;
    Match* match = TheMatch();
    // The period is read before ResetToFirstPeriod changes it. With no match at all the screen
    // takes the other branch and goes to the start of a match.
    if (match && match->GetPeriod() >= kMatchOver) {
        SetFrontEndState(g_TournamentMode ? kAppStateChampionshipSetup : kAppStateLobby);
        match->ResetToFirstPeriod();
    } else {
        SetFrontEndState(kAppStateStartMatch);
    }
    ClearFrontEndFrame();
    Refresh();
}
