/*
 * Builds a screen of option rows and turns presses on its arrows into edits of g_PendingOptions.
 * The constructor fills that struct from the match and the audio manager on a fresh opening, then
 * adds the controls. OnOwnControl changes one value per press and has RefreshOptionPicture redraw
 * the row through OptionPicture. Right button 1 copies five settings into the match; right button
 * 2 leaves the match alone and puts the entry volumes back. Controls are addressed by number, so
 * the order in which they are added is part of the logic.
 */
#include "frontend/GameConfigUIScreen.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/audio/AudioMgr.h"
#include "app/core/AppContext.h"
#include "frontend/FrontEndFlow.h"
#include "frontend/Widget.h"
#include "render/Bitmap.h"
#include "scene/GauntletLadder.h"
#include "scene/Match.h"

PendingOptions g_PendingOptions;
int32_t g_OptionsEntryVolumes[2] = {0, 0};

namespace {

// Entry 0 is a filler, so that choices 1 to 3 index the table directly.
constexpr int kPeriodLengths[4] = {0, 180000, 300000, 420000};

// The search starts at 1, so a length missing from the table, such as 240000, gives 0, while
// 300000 gives 2.
int PeriodChoiceOf(int ms) {
    for (int choice = 1; choice <= 3; ++choice)
        if (kPeriodLengths[choice] == ms) return choice;
    return 0;
}

// Both arrows toggle 0 and 1.
int Toggle(int value, bool left) {
    // A value outside the pair also finds its way back: 2 goes to 1 on the left arrow and to 0 on
    // the right.
    if (left) return value == 0 ? 1 : value - 1;
    return value > 0 ? 0 : value + 1;
}

// Levels 0 to 7 map to opbar1 to opbar8, so level 3 gives opbar4.
std::string Bar(int level) {
    if (level < 0) level = 0;
    if (level > 7) level = 7;
    return "opbar" + std::to_string(level + 1);
}

}  // namespace

GameConfigUIScreen::GameConfigUIScreen(int32_t returnTo) : returnState(returnTo) {
    lastIndex = kLastArrow;
    const int32_t previous = g_PreviousAppState;
    // Arriving from another state, such as the key configuration, skips this block, so the edits
    // and the entry volumes survive and Cancel can still restore the volumes.
    if (previous == kAppStateLobby || previous == kAppStatePauseFull || previous == kAppStatePauseNoSave) {
        PendingOptions& p = g_PendingOptions;
        if (const Match* match = TheMatch()) {
            p.attackMode = match->GetAttackMode();
            p.teammateMode = match->GetTeammateMode();
            p.periodLength = match->GetPeriodLength();
            p.brutality = match->GetBrutality();
            p.difficulty = match->GetDifficulty();
        }
        const AudioMgr* audio = TheAudioMgr();
        p.musicLevel = audio ? audio->GetMusicVolume() : 0;
        p.effectsLevel = audio ? audio->GetSfxVolume() : 0;
        g_OptionsEntryVolumes[0] = p.musicLevel;
        g_OptionsEntryVolumes[1] = p.effectsLevel;
        // Has to follow the match read above, because the choice is derived from the pending
        // length.
        p.periodChoice = PeriodChoiceOf(p.periodLength);
    }
    BuildOptionControls();
}

std::string GameConfigUIScreen::OptionPicture(int display) {
    PendingOptions& p = g_PendingOptions;
    switch (display) {
        case 26:
            return p.attackMode == 0 ? "attack1" : "attack2";
        case 27:
            return p.teammateMode == 0 ? "teamb1" : "teamb2";
        case 28:
            // Choice 0 leaves the pending length alone: a match with an unlisted length shows
            // perleng3, yet Okay hands its own length back unless a period arrow was pressed.
            if (p.periodChoice >= 1 && p.periodChoice <= 3) p.periodLength = kPeriodLengths[p.periodChoice];
            return p.periodChoice == 2 ? "perleng5" : p.periodChoice == 3 ? "perleng7" : "perleng3";
        case 29:
            return Bar(p.musicLevel);
        case 30:
            return Bar(p.effectsLevel);
        case 31:
            return p.brutality == 0 ? "brutal1" : p.brutality == 1 ? "brutal2" : "opbar0";
        case 32:
            if (p.difficulty >= 0 && p.difficulty <= 2) return "diffic" + std::to_string(p.difficulty + 1);
            return "opbar0";
        default:
            return "opbar0";
    }
}

void GameConfigUIScreen::RefreshOptionPicture(int display) {
    Widget* w = GetWidget(display);
    if (!w) return;
    // The old frame goes first, because AddArt adds a frame instead of replacing one, as the
    // three-picture buttons below show.
    w->ReleaseFrames();
    AddArt(w, OptionPicture(display));
    w->SetDirty(1);
}

void GameConfigUIScreen::BuildOptionControls() {
    ReplaceBackground("Hviewl");
    for (int i : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 18, 19, 20, 21}) Hide(i);
    Show(2);
    GetWidget(2)->SetHeld(1);
    SetButtonArt(14, "Okay");
    SetButtonArt(15, "Cancl");

    // The additions must keep this order: background, buttons 24 and 25, pictures 26 to 32, arrows
    // 33 to 46. OnOwnControl and RefreshOptionPicture rely on these numbers.
    auto* background = AddWidget<LoopFlipbookWidget>({.held = 1});
    AddArt(background, "Optbkgd");
    for (const auto& [base, y] : {std::pair<const char*, int>{"cuskey", 55}, {"opjoy", 87}}) {
        auto* button =
            AddWidget<FlipbookWidget>({.rect = SizedBy(base, 44, y), .frames = kIdleHoverHeldFrames});
        for (const char* suffix : {"", "r", "d"}) AddArt(button, std::string(base) + suffix);
    }
    for (int display = kFirstDisplay; display < kFirstArrow; ++display) {
        Widget* w = AddWidget<DisplayWidget>({.rect = {344, 124 + 32 * (display - kFirstDisplay)}});
        AddArt(w, OptionPicture(display));
    }
    for (int arrow = kFirstArrow; arrow <= kLastArrow; ++arrow) {
        const bool left = arrow % 2 == 1;
        // Ordered as idle, hover, held, which is why picture 3 stands before picture 2.
        const char* names[3] = {left ? "oparlt1" : "oparrt1", left ? "oparlt3" : "oparrt3",
                                left ? "oparlt2" : "oparrt2"};
        // Two arrows share a row: 37 and 38 both give 2, hence y = 124 + 32 * 2 = 188, level with
        // picture 28.
        const int row = (arrow - kFirstArrow) / 2;
        auto* w = AddWidget<FlipbookWidget>({.rect = SizedBy(names[0], left ? 323 : 536, 124 + 32 * row),
                                             .frames = kIdleHoverHeldFrames,
                                             .pressSound = 289});
        for (const char* name : names) AddArt(w, name);
    }
    // The difficulty stays as it is during a ladder run, unless the options
    // were opened from the lobby.
    if (g_PreviousAppState != kAppStateLobby && returnState != kAppStateLobby && GetLadderPosition() != 0) {
        // Just the arrows go; picture 32 still shows the difficulty.
        Hide(45);
        Hide(46);
    }
}

void GameConfigUIScreen::OnOwnControl(int message, int index) {
    if (message != 514) return;
    PendingOptions& p = g_PendingOptions;
    AudioMgr* audio = TheAudioMgr();
    switch (index) {
        case 24:
            SetFrontEndState(kAppStateKeyConfig);
            return;
        case 25: {
            std::string text = g_AppContext.texts.GetText(166);
            text += g_AppContext.texts.GetText(169);
            TheFrontEndShell().ShowInfoBox(text.c_str(), g_AppContext.windowTitle.c_str());
            return;
        }
        case 33:
        case 34:
            p.attackMode = Toggle(p.attackMode, index == 33);
            RefreshOptionPicture(26);
            break;
        case 35:
        case 36:
            p.teammateMode = Toggle(p.teammateMode, index == 35);
            RefreshOptionPicture(27);
            break;
        case 37:
            // From 1 this wraps to 3, and so it does from 0, an unlisted length. The refresh then
            // stores the matching length, here 420000.
            if (--p.periodChoice < 1) p.periodChoice = 3;
            RefreshOptionPicture(28);
            break;
        case 38:
            if (++p.periodChoice > 3) p.periodChoice = 1;
            RefreshOptionPicture(28);
            break;
        case 39:
        case 40: {
            const int level = index == 39 ? std::max(p.musicLevel - 1, 0) : std::min(p.musicLevel + 1, 7);
            if (audio) {
                // The level is read back after setting, so the bar shows what the audio manager
                // holds. Without an audio manager the pending level stays unchanged.
                audio->SetMusicVolume(level);
                p.musicLevel = audio->GetMusicVolume();
            }
            RefreshOptionPicture(29);
            break;
        }
        case 41:
        case 42: {
            const int level = index == 41 ? std::max(p.effectsLevel - 1, 0) : std::min(p.effectsLevel + 1, 7);
            if (audio) {
                audio->SetSfxVolume(level);
                p.effectsLevel = audio->GetSfxVolume();
            }
            RefreshOptionPicture(30);
            break;
        }
        case 43:
            if (--p.brutality < 0) p.brutality = 1;
            RefreshOptionPicture(31);
            break;
        case 44:
            if (++p.brutality > 1) p.brutality = 0;
            RefreshOptionPicture(31);
            break;
        case 45:
            if (--p.difficulty < 0) p.difficulty = 2;
            RefreshOptionPicture(32);
            break;
        case 46:
            if (++p.difficulty > 2) p.difficulty = 0;
            RefreshOptionPicture(32);
            break;
        default:
            return;
    }
    Refresh();
}

void GameConfigUIScreen::OnRightButton1() {
    if (Match* match = TheMatch()) {
        const PendingOptions& p = g_PendingOptions;
        match->SetAttackMode(p.attackMode);
        match->SetTeammateMode(p.teammateMode);
        match->SetPeriodLength(p.periodLength);
        match->SetBrutality(p.brutality);
        match->SetDifficulty(p.difficulty);
    }
    SetFrontEndState(returnState);
}

void GameConfigUIScreen::OnRightButton2() {
    if (AudioMgr* audio = TheAudioMgr()) {
        // Only the volumes need undoing, since the match has not been touched. The pending struct
        // keeps its edits until an opening from the lobby or a pause reloads it.
        audio->SetSfxVolume(g_OptionsEntryVolumes[1]);
        audio->SetMusicVolume(g_OptionsEntryVolumes[0]);
    }
    SetFrontEndState(returnState);
}
