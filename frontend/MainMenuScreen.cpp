/*
 * Runs the lounge as a small state machine around g_LoungeMenuLevel, with the sign's animation as
 * its clock. The menu widgets start hidden; when the sign reaches its held frame, its end notice
 * arrives in OnCommand and ShowMenu reveals them. Changing level goes through RebuildMenu, which
 * swaps the art, hides the menu and plays the sign again. The same widgets serve both levels, so
 * OnCommand looks at the level before it decides what a click means.
 */
#include "frontend/MainMenuScreen.h"

#include <cstdio>

#include "app/core/AppContext.h"
#include "frontend/BitmapCache.h"
#include "frontend/FrontEndFlow.h"
#include "frontend/ScreenArt.h"
#include "scene/GauntletLadder.h"

namespace {

constexpr int kMessageLeftUp = 514;

// The art of widgets 2 to 6 by lounge level; null leaves three empty frames.
constexpr const char* kMenuArt[2][5] = {
    {"Singl", "Multi", "Loadgm", nullptr, "tolobb"},
    {"Exhib", "Tourn", nullptr, nullptr, "Prvius"},
};

}  // namespace

MainMenuScreen::MainMenuScreen() {
    LoadBackground("Lounge");
    lastIndex = kBack;

    int32_t size[2];
    MenuArtSize("Ardoor1", size);
    auto* door = AddWidget<FlipbookWidget>(
        {.rect = {370, 214, size[0], size[1]}, .frames = RunToFrame(4), .riseSound = 296, .fallSound = 297});
    AddBackgroundCut(door, *this, size[0], size[1], 370, 214);
    for (const char* name : {"Ardoor1", "Ardoor2", "Ardoor3", "Ardoor4"}) AddArtFrame(door, name);

    // The sign plays once to its last frame, the background again, so it vanishes.
    MenuArtSize("gs01", size);
    // The sign has twelve frames: the background at 0, the ten pictures at 1 to 10 and the
    // background again at 11, which is kSignEnd.
    auto* sign = AddWidget<LoopFlipbookWidget>(
        {.rect = {45, 177, size[0], size[1]}, .frames = RunToFrame(kSignEnd), .held = 1});
    AddBackgroundCut(sign, *this, size[0], size[1], 45, 177);
    for (int i = 1; i <= 10; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "gs%02d", i);
        AddArtFrame(sign, name);
    }
    AddBackgroundCut(sign, *this, size[0], size[1], 45, 177);

    const struct {
        const char* sizeOf;
        int y;
    } items[] = {{"Singl", 208}, {"Multi", 235}, {"Loadgm", 262}};
    for (const auto& item : items) {
        MenuArtSize(item.sizeOf, size);
        AddWidget<ButtonWidget>(
            {.rect = {96, item.y, size[0], size[1]}, .frames = kIdleHoverHeldFrames, .pressSound = 293})
            ->SetHidden(1);
    }
    // A slot that is never hit: it has no size.
    AddWidget<FlipbookWidget>({.rect = {96, 289, 0, 0}, .frames = kIdleHoverHeldFrames, .riseSound = 293})
        ->SetHidden(1);
    MenuArtSize("tolobb", size);
    AddWidget<FlipbookWidget>(
        {.rect = {96, 315, size[0], size[1]}, .frames = kIdleHoverHeldFrames, .pressSound = 293})
        ->SetHidden(1);

    // FillMenuArt indexes widgets 2 to 6 directly, so they must have been added by now.
    FillMenuArt();
    CheckWidgets();
}

void MainMenuScreen::FillMenuArt() {
    // Any value other than 1 counts as the top level.
    const int level = g_LoungeMenuLevel == 1 ? 1 : 0;
    for (int i = kFirst; i <= kBack; ++i) {
        widgets[i]->ReleaseFrames();
        // At level 1 the third button has no art and gets three null frames, one each for idle,
        // hover and held. The spare slot is skipped and stays without frames.
        if (const char* name = kMenuArt[level][i - kFirst])
            AddButtonArt(widgets[i].get(), name);
        else if (i != kSpare)
            for (int f = 0; f < 3; ++f) widgets[i]->AddFrame(nullptr);
    }
}

void MainMenuScreen::ShowMenu(bool shown) {
    for (int i = kFirst; i <= kBack; ++i) {
        widgets[i]->SetHidden(shown ? 0 : 1);
        widgets[i]->SetDirty(1);
    }
}

void MainMenuScreen::RebuildMenu(int level) {
    g_LoungeMenuLevel = level;
    Widget* sign = widgets[kSign].get();
    // The end notice fires when the current frame equals the held frame, so the two ends are
    // swapped to choose the direction: level 1 runs from 0 up to 11, level 0 from 11 down to 0.
    sign->SetFrame(level == 1 ? 0 : kSignEnd);
    sign->SetHeldFrame(level == 1 ? kSignEnd : 0);
    sign->SetHeld(1);
    sign->SetDirty(1);
    // The art is chosen from g_LoungeMenuLevel, so the level has to be stored first.
    FillMenuArt();
    ShowMenu(false);
    // The background under the hidden menu shows again.
    SetFullRedraw(1);
    Refresh();
}

void MainMenuScreen::OnCommand(int message, int index) {
    if (index == kSign) {
        // The notice is sent from inside Screen::Draw's loop over the widgets. The sign is widget
        // 1, so widgets 2 to 6, made visible and dirty here, are drawn later in the same pass.
        if (message == kCmdLoopEnd) ShowMenu(true);
        return;
    }
    if (message != kMessageLeftUp) return;
    const bool top = g_LoungeMenuLevel == 0;
    switch (index) {
        case kArenaDoor: {
            // Game type 5 is the tournament and 4 the exhibition, as set by the second-level
            // buttons below; another type leaves the mode as it was.
            if (g_GameType == 5) g_TournamentMode = 1;
            if (g_GameType == 4) g_TournamentMode = 0;
            int next = kAppStateDromeExterior;
            // A tournament at ladder position 0 goes through the game intro first; later positions
            // and exhibitions go straight to the drome exterior.
            if (g_TournamentMode && GetLadderPosition() == 0) next = kAppStateGameIntro;
            SetFrontEndState(next);
            // The next Screen constructed creates the bitmap cache again if it finds it off.
            FreeBitmapCache();
            break;
        }
        case kFirst:
            if (top) {
                RebuildMenu(1);
            } else {
                g_GameType = 4;
                g_TournamentMode = 0;
                g_SetupReturnState = kAppStateMainMenu;
                SetFrontEndState(kAppStateHeadToHeadSetup);
            }
            break;
        case kSecond:
            if (top) {
                TheFrontEndShell().ShowInfoBox("Network play is not available in this build yet.",
                                               g_AppContext.windowTitle.c_str());
                SetFullRedraw(1);
                Refresh();
            } else {
                g_TournamentMode = 1;
                g_GameType = 5;
                g_SetupReturnState = kAppStateMainMenu;
                SetFrontEndState(kAppStateTournamentSetup);
            }
            break;
        case kThird:
            if (top) SetFrontEndState(kAppStateSaveLoad);
            break;
        case kBack:
            if (top)
                SetFrontEndState(kAppStateLobby);
            else
                RebuildMenu(0);
            break;
        default:
            break;
    }
}
