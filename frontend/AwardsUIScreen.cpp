/*
 * Shows the tournament awards that the current match reports as earned. The constructor builds an
 * icon and a button for every award, then one title and one animation that all awards share.
 * Releasing an award button stores the selection, and releasing the title returns to the overview;
 * both then go through ShowAwardPage, which turns selectedAward and overviewShown into hidden
 * widgets and fresh art. OnDone leaves the screen, either on to the next match or back to
 * returnState.
 */
#include "frontend/AwardsUIScreen.h"

#include <cstdio>

#include "app/core/AppContext.h"
#include "frontend/FrontEndFlow.h"
#include "frontend/Widget.h"
#include "render/Bitmap.h"
#include "scene/GauntletLadder.h"
#include "scene/Match.h"

namespace {

struct Award {
    const char* icon;
    int iconX, iconY;
    const char* button;
    int buttonX, buttonY;
    const char* title;
    const char* animation;
    int sound, soundFrame;  // -1: the animation is silent
};
// The arch's animation is "archr", not its button's name.
constexpr Award kAwards[kAwardFlagCount] = {
    {"icortw", 285, 64, "rtw", 284, 129, "awtrtw", "rtw", -1, -1},
    {"icoanvl", 208, 152, "anvil", 207, 217, "awtanvl", "anvil", 24, 14},
    {"icocrus", 360, 152, "crush", 360, 217, "awtcrus", "crush", 0, 8},
    {"icoarch", 133, 242, "arch", 138, 308, "awtarch", "archr", -1, -1},
    {"icosupr", 284, 242, "super", 283, 308, "awtsupr", "super", -1, -1},
    {"icorazr", 434, 242, "razor", 434, 308, "awtrazr", "razor", -1, -1},
};
constexpr int kAnimationFrames = 31;

// Without a match every award counts as unearned, so the screen opens with no icons or buttons
// showing.
int AwardFlag(int n) {
    const Match* match = TheMatch();
    return match ? match->GetAwardFlag(n) : 0;
}

}  // namespace

AwardsUIScreen::AwardsUIScreen() {
    ReplaceBackground("awbkgd");
    lastIndex = kAnimation;
    if (Widget* award = GetWidget(5)) award->SetHeld(1);
    // The order of creation fixes the indices that the header names: six icons from 23, six
    // buttons from 29, the title at 35 and the animation at 36. A widget added in between would
    // shift those after it.
    for (int n = 0; n < kAwardFlagCount; ++n) {
        Widget* icon = AddWidget<DisplayWidget>({.rect = {kAwards[n].iconX, kAwards[n].iconY}});
        AddArt(icon, kAwards[n].icon);
    }
    for (int n = 0; n < kAwardFlagCount; ++n) {
        const Award& a = kAwards[n];
        auto* button = AddWidget<FlipbookWidget>(
            {.rect = SizedBy(a.button, a.buttonX, a.buttonY), .frames = kIdleHoverHeldFrames});
        // Three pictures for the three button states: "rtw", "rtwr" and "rtwd" for the first
        // award.
        for (const char* suffix : {"", "r", "d"}) AddArt(button, std::string(a.button) + suffix);
    }
    AddWidget<FlipbookWidget>({.rect = SizedBy("awtrtw", 0, 0)})->SetHidden(1);
    auto* animation = AddWidget<LoopFlipbookWidget>(
        {.rect = SizedBy("rtw", 246, 41), .frames = RunToFrame(kAnimationFrames - 1), .held = 1, .loop = 1});
    for (int f = 0; f < kAnimationFrames; ++f) animation->AddFrame(nullptr);
    animation->SetHidden(1);
    // Unearned awards are hidden rather than left out, so that index minus kButtons still gives
    // the award.
    for (int n = 0; n < kAwardFlagCount; ++n) {
        if (AwardFlag(n)) continue;
        Hide(kIcons + n);
        Hide(kButtons + n);
    }
}

void AwardsUIScreen::OnOwnControl(int message, int index) {
    if (message != 514) return;
    // Index 31, for example, selects award 2, whose animation plays sound 0 at frame 8. Zero is a
    // real sound here; only -1 means silence.
    if (index >= kButtons && index < kButtons + kAwardFlagCount) {
        selectedAward = index - kButtons;
        overviewShown = false;
        if (Widget* animation = GetWidget(kAnimation)) {
            animation->SetPressSound(kAwards[selectedAward].sound);
            animation->SetSoundFrame(kAwards[selectedAward].soundFrame);
        }
        ShowAwardPage();
    } else if (index == kTitle) {
        overviewShown = true;
        ShowAwardPage();
    }
}

// Expects the selection to be set beforehand. With neither the overview nor a valid award chosen,
// it only refreshes.
void AwardsUIScreen::ShowAwardPage() {
    if (overviewShown) {
        for (int i : {kTitle, kAnimation}) {
            Hide(i);
            GetWidget(i)->SetDirty(0);
        }
        for (int n = 0; n < kAwardFlagCount; ++n) {
            for (int i : {kIcons + n, kButtons + n}) {
                if (AwardFlag(n))
                    Show(i);
                else
                    Hide(i);
            }
        }
        Widget* pageArea = GetWidget(22);
        pageArea->ReleaseFrames();
        AddArt(pageArea, "awbkgd");
        Show(22);
    } else if (selectedAward >= 0 && selectedAward < kAwardFlagCount) {
        const Award& a = kAwards[selectedAward];
        for (int n = 0; n < kAwardFlagCount; ++n) {
            Hide(kIcons + n);
            Hide(kButtons + n);
        }
        Widget* animation = GetWidget(kAnimation);
        // The last award's frames must go first, so that the new ones fill places 0 to 30. For
        // award 3 they are "archr00" to "archr30".
        animation->ReleaseFrames();
        char name[32];
        for (int f = 0; f < kAnimationFrames; ++f) {
            std::snprintf(name, sizeof name, "%s%02d", a.animation, f);
            AddArt(animation, name);
        }
        Show(kAnimation);
        animation->SetHeld(1);
        Widget* title = GetWidget(kTitle);
        Show(kTitle);
        title->ReleaseFrames();
        AddArt(title, a.title);
        title->SetDirty(1);
        if (Widget* pageArea = GetWidget(22)) pageArea->SetDirty(1);
    }
    Refresh();
}

void AwardsUIScreen::OnDone() {
    if (g_ContinueToNextMatch) {
        // Clearing the flag here makes the way to the next match a single use; a later Done goes
        // back to returnState.
        g_ContinueToNextMatch = false;
        SetFrontEndState(kAppStateDromeExterior);
        return;
    }
    ReleaseArt();
    SetFrontEndState(returnState);
}
