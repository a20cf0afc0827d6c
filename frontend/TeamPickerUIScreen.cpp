/*
 * Shows one team at a time on controls 23 to 29 and corrects team choices that clash. The
 * constructor creates the controls hidden and with empty frames; ShowTeam loads a team's pictures
 * and reveals them, and HideTeam hides them again. While the screen runs, OnOwnControl rewinds the
 * slides at their end and turns a click on a profile button into ShowProfile, which asks
 * ProfileTeam whose picture to load.
 */
#include "frontend/TeamPickerUIScreen.h"

#include <string>

#include "frontend/FrontEndFlow.h"
#include "frontend/TeamSetupUIScreen.h"
#include "frontend/Widget.h"
#include "render/Bitmap.h"
#include "scene/GauntletLadder.h"

// The caller has already moved team by d; this only corrects the result. With 8 teams and other 7,
// a forward step to 7 becomes 8 and wraps to 0; with other 0, a step to 8 lands on 1. Going back,
// -1 becomes 7, or 6 when other is 7.
int StepPastOtherTeam(int team, int other, int d, int count) {
    if (team == other) team += d;
    if (d < 0 && team < 0) {
        team = count - 1;
        if (team == other) team = count - 2;
    } else if (d > 0 && team >= count) {
        team = other == 0 ? 1 : 0;
    }
    return team;
}

// Slots are given out in order, so the AddWidget calls must follow the order of kSlides to
// kTeamPicture, and the base class must have used slots 0 to 22 by then.
TeamPickerUIScreen::TeamPickerUIScreen() {
    lastIndex = kTeamPicture;
    teamCount = CatalogCount();
    ReplaceBackground("Hviewp");
    // The slides' widget is sized by the first team's first slide.
    auto* slides = AddWidget<LoopFlipbookWidget>(
        {.rect = SizedBy("Chipl01", 206, 63), .frames = RunToFrame(19), .hover = 1, .held = 1, .loop = 1});
    for (int f = 0; f < 20; ++f) slides->AddFrame(nullptr);
    for (const WidgetRect rect : {WidgetRect{0, 0}, WidgetRect{9, 101}}) {
        AddWidget<DisplayWidget>({.rect = rect, .hover = 1, .held = 1})->AddFrame(nullptr);
    }
    for (int x : {7, 107}) {
        auto* button = AddWidget<ButtonWidget>(
            {.rect = SizedBy("startr1", x, 67), .frames = kIdleHoverHeldFrames, .group = 0});
        for (int f = 0; f < 3; ++f) button->AddFrame(nullptr);
    }
    for (const WidgetRect rect : {WidgetRect{430, 67}, WidgetRect{580, 9}}) {
        AddWidget<DisplayWidget>({.rect = rect, .hover = 1, .held = 1})->AddFrame(nullptr);
    }
    for (int i = kSlides; i <= kTeamPicture; ++i) Hide(i);
    GetWidget(kFirstProfileButton)->SetHeld(1);
    GetWidget(kSecondProfileButton)->SetHeld(0);
}

void TeamPickerUIScreen::StepSelectionsPastLocked() {
    g_SelectedHomeTeam = SelectTeam(g_SelectedHomeTeam, 1);
    g_SelectedArena = StepTeamSkippingLocked(g_SelectedArena, 1);
    g_SelectedAwayTeam = StepTeamSkippingLocked(g_SelectedAwayTeam, 1);
}

void TeamPickerUIScreen::LoadPlayerBackground() {
    Widget* area = GetWidget(22);
    area->ReleaseFrames();
    area->SetDirty(1);
    area->SetHidden(0);
    int32_t w = 0, h = 0;
    area->GetSize(&w, &h);
    DIBitmap* art = LoadBitmap("playbkg");
    if (!art) ReportMissingArt("playbkg");
    area->AddFrameAt(art, 0, w, h, 0, 0, 0, 0);
}

void TeamPickerUIScreen::LoadPlayerSlides(int team) {
    Widget* slides = GetWidget(kSlides);
    slides->ReleaseFrames();
    // Picture k fills frames 2k - 2 and 2k - 1, so ten pictures make up the 20 frames the flipbook
    // runs through.
    for (int k = 1; k <= 10; ++k) {
        const std::string name = TeamArtName(TeamArt::Slide, team, k);
        if (name.empty()) return;
        // Each slide shows for two widget ticks.
        DIBitmap* art = LoadBitmap(name.c_str());
        if (!art) ReportMissingArt(name.c_str());
        slides->AddFrame(art);
        slides->AddFrame(art);
    }
}

void TeamPickerUIScreen::LoadTeamArt(int team) {
    for (int i = kSlideBackground; i <= kTeamPicture; ++i) GetWidget(i)->ReleaseFrames();
    // The card name only tests whether the team has art; without one the controls stay empty,
    // since their frames are already released.
    if (TeamArtName(TeamArt::Card, team).empty()) return;
    AddArt(GetWidget(kSlideBackground), TeamArtName(TeamArt::SlideBackground, team));
    AddArt(GetWidget(kProfile), TeamArtName(TeamArt::Profile, team, 1));
    for (const char* name : {"startr1", "startr2", "startr3"}) AddArt(GetWidget(kFirstProfileButton), name);
    for (const char* name : {"starts1", "starts2", "starts3"}) AddArt(GetWidget(kSecondProfileButton), name);
    AddArt(GetWidget(kTeamText), TeamArtName(TeamArt::TeamText, team));
    AddArt(GetWidget(kTeamPicture), TeamArtName(TeamArt::TeamPicture, team));
}

void TeamPickerUIScreen::ShowTeam(int team) {
    LoadPlayerSlides(team);
    Widget* slides = GetWidget(kSlides);
    slides->SetFrame(0);
    slides->SetHovered(1);
    slides->SetHeld(1);
    Show(kSlides);
    LoadTeamArt(team);
    for (int i = kSlideBackground; i <= kTeamPicture; ++i) Show(i);
    // LoadTeamArt has just loaded profile 1, so the first button must be the held one.
    GetWidget(kFirstProfileButton)->SetHeld(1);
    GetWidget(kSecondProfileButton)->SetHeld(0);
}

void TeamPickerUIScreen::HideTeam() {
    GetWidget(kSlides)->ReleaseFrames();
    for (int i = kSlides; i <= kTeamPicture; ++i) Hide(i);
}

void TeamPickerUIScreen::ShowProfile(int which) {
    Widget* profile = GetWidget(kProfile);
    profile->ReleaseFrames();
    const int team = ProfileTeam();
    // With no team the control is still shown, but without frames.
    if (team >= 0) AddArt(profile, TeamArtName(TeamArt::Profile, team, which));
    Show(kProfile);
    Refresh();
}

void TeamPickerUIScreen::OnOwnControl(int message, int index) {
    if (index == kSlides && message == kCmdLoopEnd) {
        GetWidget(kSlides)->SetFrame(0);
    } else if (index == kFirstProfileButton && message == 514) {
        ShowFirstProfile();
    } else if (index == kSecondProfileButton && message == 514) {
        ShowSecondProfile();
    }
}
