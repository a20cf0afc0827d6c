/*
 * Turns one key press into an action on the match, its cameras and goalies, or the HUD. While the
 * HUD's intro texts are up they take every key: Enter leaves for the lobby, Escape goes back to
 * the match and the rest do nothing. The caller keeps pausedByKey between presses; it marks a
 * pause made with the Pause key, the only kind that key lifts again.
 */
#include "app/shell/Hotkeys.h"

#include "app/core/AppContext.h"
#include "app/core/GameClock.h"
#include "base/CaseBlind.h"
#include "frontend/FrontEndFlow.h"
#include "frontend/InfoBar.h"
#include "frontend/InfoBarMessageList.h"
#include "plans/base/PlanRuntime.h"
#include "scene/CameraObject.h"
#include "scene/FreeCamera.h"
#include "scene/Match.h"
#include "scene/MatchKeys.h"
#include "scene/Sceneman.h"

namespace {

// These are key codes, not characters: 120 and 121 are also the letters x and y in lower case, so
// passing typed characters would set off F9 and F10.
enum Key : int {
    kKeyTab = 9,
    kKeyEnter = 13,
    kKeyPause = 19,
    kKeyEscape = 27,
    kKeyG = 'G',
    kKeyF9 = 120,
    kKeyF10 = 121,
};
constexpr int kMessageCameraMode = 30, kPressView = 5;
constexpr int kMsgGoalieSkateOut = 129, kMsgGoalieSkateIn = 130;
constexpr int kMsgGoalieF9 = 25, kMsgGoalieF10 = 7;
constexpr int kPausedEntry = 79;
constexpr int kPausedShownMs = 1500;
constexpr int kMatchRunning = 1, kMatchPaused = 2;

InfoBarBase* Hud() {
    // Null when there is no HUD or it is of another type, so callers must test it.
    return dynamic_cast<InfoBarBase*>(TheInfoBar());
}

bool InMatch() {
    return g_AppContext.appState == kAppStateMatch;
}

// The human side's goalie: 4 home, 5 away.
EngineObject* HumanGoalie(Sceneman& scene) {
    // The lowest bit of the viewed player is the side: player 2 gives object 4, player 3 gives
    // object 5.
    return scene.GetObject(4 + (scene.viewedPlayer & 1));
}

void ResumeIfPaused(Match* match) {
    // SetMatchPaused takes 1 to let the match run and 0 to hold it, the reverse of what its name
    // suggests.
    if (match && match->GetMatchState() == kMatchPaused) match->SetMatchPaused(1);
}

void LeaveForLobby(InfoBarBase& hud) {
    // The lobby's screen is not built here but when OnAppStateChange next sees the new state.
    g_AppContext.appState = kAppStateLobby;
    if (Sceneman* scene = TheSceneman()) scene->SetTeamsStale(true);
    Match* match = TheMatch();
    if (match) match->ResetToFirstPeriod();
    ResetMatchMode();
    hud.EndIntroTexts();
    ResumeIfPaused(match);
}

void PauseKey(bool& pausedByKey, Match& match) {
    InfoBarMessageList* messages = TheInfoBarMessages();
    if (match.GetMatchState() == kMatchRunning) {
        if (messages) {
            messages->Clear();
            messages->QueueByIndex(kPausedEntry, 0, kPausedShownMs);
        }
        // One frame so that the message shows before the match stands still.
        TheGameLoop().Frame();
        pausedByKey = true;
        match.SetMatchPaused(0);
    } else if (pausedByKey) {
        // Reached only for a pause this key made; a match held by something else stays held.
        if (messages) messages->Clear();
        pausedByKey = false;
        match.SetMatchPaused(1);
    }
}

}  // namespace

void HandleHotkey(bool& pausedByKey, int key) {
    InfoBarBase* hud = Hud();
    Match* match = TheMatch();
    if (hud && hud->introShown) {
        if (key == kKeyEnter) {
            LeaveForLobby(*hud);
        } else if (key == kKeyEscape) {
            hud->EndIntroTexts();
            ResumeIfPaused(match);
        }
        return;
    }
    Sceneman* scene = TheSceneman();
    switch (key) {
        // The toggle comes first in the test, so autoplay changes even without a scene; the camera
        // is told only when the toggle returns true.
        case kKeyTab:
            // The camera is asked to switch its press view on or off.
            if (ToggleAutoPlay() && scene)
                if (EngineObject* camera = scene->GetObject(kMainCameraId))
                    camera->PostMessageSimple(kMessageCameraMode, kPressView);
            break;
        case kKeyPause:
            if (scene && InMatch() && hud && match) PauseKey(pausedByKey, *match);
            break;
        case kKeyEscape:
            if (hud && scene && InMatch() && match && match->GetMatchState() == kMatchRunning) {
                hud->StartIntroTexts();
                if (GetEscapePauses()) {
                    // One frame is run first, so that the intro texts show before the match is
                    // held. pausedByKey stays as it was, since this pause is lifted by leaving the
                    // texts.
                    TheGameLoop().Frame();
                    match->SetMatchPaused(0);
                }
            }
            break;
        case kKeyG:
            if (scene && FixedPlansEnabled())
                if (EngineObject* goalie = HumanGoalie(*scene)) {
                    // The plan's name decides the direction: a goalie already on SkateOut is sent
                    // back in, and one on another plan, or on none, is sent out.
                    const PlanRuntime* plan = goalie->GetPlanRuntime();
                    const bool skatingOut =
                        plan && plan->planName && EqualsNoCase(plan->planName, "SkateOut");
                    goalie->PostMessageSimple(skatingOut ? kMsgGoalieSkateIn : kMsgGoalieSkateOut, 0);
                }
            break;
        case kKeyF9:
        case kKeyF10:
            if (scene)
                if (EngineObject* goalie = HumanGoalie(*scene))
                    goalie->PostMessageSimple(key == kKeyF9 ? kMsgGoalieF9 : kMsgGoalieF10, 0);
            break;
        default:
            break;
    }
}
