/*
 * Turns one key press of a running match into at most one action and tells the caller whether it
 * was used. HandleMatchKey tries the typed cheat words first, then the fixed keys, then the two
 * bindings, so an earlier stage hides a later one. Actions leave as object messages to the viewed
 * dromer, as level steps through the match port or as toggles confirmed on the HUD. The Escape
 * option at the end keeps its own cached value and shares nothing with the key handling.
 */
#include "scene/MatchKeys.h"

#include "app/core/AppContext.h"
#include "app/core/GameSingletons.h"
#include "app/core/IniFile.h"
#include "app/core/RenderToggles.h"
#include "geometry/models/ModelRenderer.h"
#include "scene/DeviceObjects.h"
#include "scene/InputEventLog.h"
#include "scene/Match.h"
#include "scene/MatchCheats.h"
#include "scene/MatchMessages.h"
#include "scene/MatchPort.h"
#include "scene/Sceneman.h"
#include "scene/Substitutions.h"

namespace {

constexpr int kShownMs = 1500;
// Object message numbers for PostMessageSimple: 87 here has nothing to do with HUD list entry 87,
// kMsgDromeShaded.
constexpr int kSubstituteMessage = 87;
constexpr int kJumpMessage = 8;
constexpr int kQuickShotMessage = 34;
constexpr int kQuickShotBinding = 8, kJumpBinding = 9;

enum Key : int {
    kKeyOne = '1',
    kKeyTwo = '2',
    kKeypadPlus = 107,
    kKeypadMinus = 109,
    kKeyF7 = 118,
    kKeyF8 = 119,
    kKeyEqualsPlus = 187,
    kKeyMinus = 189,
};

EngineObject* ViewedDromer(Sceneman* scene) {
    return scene ? scene->GetObject(scene->viewedPlayer) : nullptr;
}

void RequestSubstitute(Sceneman* scene, bool second) {
    EngineObject* dromer = ViewedDromer(scene);
    if (!dromer) return;
    // An odd id belongs to the away team, an even one to home.
    const TeamRecord* team = (dromer->GetId() & 1) ? scene->GetAwayTeam() : scene->GetHomeTeam();
    if (!team) return;
    const SubstitutionPair pair = GetSubstitutionPair(*team);
    dromer->PostMessageSimple(kSubstituteMessage, second ? pair.second : pair.first);
}

// Shift: effects volume; else Ctrl: music volume; else the view size.
void StepLevel(int step) {
    // Shift is tested first, so with both keys held the effects volume moves.
    if (ShiftHeld()) {
        TheMatchPort().StepSoundLevel(false, step);
    } else if (CtrlHeld()) {
        TheMatchPort().StepSoundLevel(true, step);
    } else if (Match* match = TheMatch()) {
        match->SetScreenSize(match->GetScreenSize() + step);
    }
}

void Say(int entry) {
    MatchMessages& messages = TheMatchMessages();
    // Clearing first lets the new text replace queued ones instead of waiting behind them.
    messages.Clear();
    messages.QueueByIndex(entry, 0, kShownMs);
}

void ToggleTextureOption() {
    if (!g_RenderToggles.textureLibraryLoaded) return;
    Say(ToggleRenderOption(kToggleTextureOption1) ? kMsgTexturesOn : kMsgTexturesOff);
}

void ToggleTexturedDrome() {
    const bool available =
        g_RenderToggles.textureLibraryLoaded || TheModelRenderer().HardwareRendererActive();
    if (!available || g_KeepDromeShaded) return;
    Say(StoreDromeTextured(!g_RenderToggles.dromeTextured) ? kMsgDromeTextured : kMsgDromeShaded);
}

}  // namespace

int HandleMatchKey(int vk) {
    const Match* match = TheMatch();
    if (g_AppContext.appState != kAppStateMatch || !match || match->GetMatchState() != 1) return 0;
    // Checked before the narrowing cast: 321 would otherwise reach the cheat words as 65, the
    // letter A.
    if (vk < 0 || vk > 255) return 0;
    if (MatchCheatWords(static_cast<unsigned char>(vk))) return 1;
    Sceneman* scene = TheSceneman();
    switch (vk) {
        case kKeyOne:
        case kKeyTwo:
            RequestSubstitute(scene, vk == kKeyTwo);
            return 1;
        case kKeypadPlus:
        case kKeyEqualsPlus:
            StepLevel(1);
            return 1;
        case kKeypadMinus:
        case kKeyMinus:
            StepLevel(-1);
            return 1;
        case kKeyF7:
            ToggleTextureOption();
            return 1;
        case kKeyF8:
            ToggleTexturedDrome();
            return 1;
        default:
            break;
    }
    // The fixed keys come first: a binding to one of them has no effect here.
    const uint32_t key = static_cast<uint32_t>(vk);
    int message = 0;
    // Jump wins when both actions are bound to the same key.
    if (key == g_KeyBindings[kJumpBinding])
        message = kJumpMessage;
    else if (key == g_KeyBindings[kQuickShotBinding])
        message = kQuickShotMessage;
    else
        return 0;
    // The key counts as used even when no dromer is viewed.
    if (EngineObject* dromer = ViewedDromer(scene)) dromer->PostMessageSimple(message, 0);
    return 1;
}

namespace {
struct EscapePausesOption {
    bool value = true;
    bool read = false;
};
EscapePausesOption g_EscapePauses;

bool OptionsExist() {
    return !g_GameSingletons[GameSingletons::Options].Empty();
}
}  // namespace

bool GetEscapePauses() {
    if (g_EscapePauses.read) return g_EscapePauses.value;
    // The default is answered but not kept, so a later call still reads the ini.
    if (!OptionsExist()) return true;
    g_EscapePauses.value = ReadIniInt("Gameplay", "EscapePauses", 1) != 0;
    g_EscapePauses.read = true;
    return g_EscapePauses.value;
}

void SetEscapePauses(bool pauses) {
    g_EscapePauses = {pauses, true};
    if (OptionsExist()) WriteIniInt("Gameplay", "EscapePauses", pauses ? 1 : 0);
}

void ForgetEscapePauses() {
    g_EscapePauses = {};
}
