/*
 * Starts and stops the game's systems, carries out changes of application state, and steps and
 * draws the match. StartGameSystems fills the g_GameSingletons slots that the other functions read
 * through lookups such as TheMatch, and StopGameSystems empties most of them. In between,
 * OnAppStateChange compares g_AppContext.appState with g_PreviousAppState: if they are equal the
 * current screen ticks, otherwise one transition runs. UpdateGame advances the simulation and
 * DrawGame shows it. Batch runs go the same way without a window or drawing.
 */
#include "app/shell/GameSystems.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_log.h>

#include <algorithm>
#include <string>

#include "app/audio/AudioMgr.h"
#include "app/core/AppContext.h"
#include "app/core/GameClock.h"
#include "app/core/GameOptions.h"
#include "app/core/GameSingletons.h"
#include "app/core/GameText.h"
#include "app/core/LoadAside.h"
#include "app/shell/FrontEndStates.h"
#include "app/shell/MainWindow.h"
#include "base/StopState.h"
#include "behaviours/BehaviorAnimation.h"
#include "behaviours/BehaviorPools.h"
#include "behaviours/CAvoidObjects.h"
#include "behaviours/CTrackPasser_Receiver.h"
#include "behaviours/MotionSupport.h"
#include "frontend/FrontEndFlow.h"
#include "frontend/InfoBar.h"
#include "frontend/InfoBarMessageList.h"
#include "frontend/Screen.h"
#include "geometry/RandomStream.h"
#include "geometry/anim/AnimLibrary.h"
#include "geometry/models/ModelDatabase.h"
#include "plans/DecisionTerms.h"
#include "plans/PlanPools.h"
#include "plans/actions/HitActions.h"
#include "plans/actions/MotionActions.h"
#include "render/CameraRendering.h"
#include "render/Graphics.h"
#include "render/HudSurface.h"
#include "render/SoftwareRenderer.h"
#include "scene/CareerStats.h"
#include "scene/FixedStepClock.h"
#include "scene/FreeCamera.h"
#include "scene/GamePools.h"
#include "scene/GameplayGeometry.h"
#include "scene/GauntletLadder.h"
#include "scene/Match.h"
#include "scene/MatchStats.h"
#include "scene/RenderInterpolator.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"

namespace {

constexpr int kMatchSound = 15;
constexpr int kFrontEndBackground = 14;

// The screen-saver setting the match runs with.
constexpr bool kScreenSaverInMatch = true;

// Sound starts afresh only when the previous state is 0 or the match; moving from one menu to
// another leaves what is playing alone.
void PlayFrontEndAudio(int previous) {
    AudioMgr* audio = TheAudioMgr();
    if (!audio) return;
    if (previous != 0 && previous != kAppStateMatch) return;
    audio->StopAllSounds();
    audio->PlaySound(kFrontEndBackground);
    // Missing options count as install level 0, which stops the music instead of picking a track.
    const GameOptions* options = g_GameSingletons.Get<GameOptions>(GameSingletons::Options);
    if (options && options->installLevel != 0) {
        audio->PickMusicTrack(10);
    } else {
        audio->StopMusic();
    }
}

// Null, for a run without a window, means that no return states are kept.
FrontEndReturns* Returns(WindowContext* window) {
    return window ? &window->returns : nullptr;
}

void Switch(WindowContext* window) {
    SwitchFrontEndScreen(Returns(window));
}

void ClearAndSwitch(WindowContext* window) {
    ClearFrontEndFrame();
    SwitchFrontEndScreen(Returns(window));
}

// What the plans, behaviours and steering keep from one tick to the next and
// the last match must not hand to a new one.
void ForgetLastMatch() {
    // Runs before the first match, from StartGameSystems, and again from EnterMatch when a first
    // period begins. State added elsewhere that outlives a tick must be reset here too, or a new
    // match starts with the old one's values.
    plan::g_DecisionStamps = {};
    g_PlanSwitch = 0;
    g_LastHit = {};
    ForgetBoostBases();
    ResetPlanPoints();
    g_AvoidBehindCount = 0;
    g_CheckStrength = g_CheckDirection = 0;
    g_HeldKeyRepeat = {};
    g_SteeringLatches = {};
    g_StatIntervalOpen = 0;
    CTrackPasser_Receiver::s_previousVelocitySet = false;
    TheGamePoolFactory().RenewFreeObjects();
}

void EnterMatch(WindowContext* window) {
    if (AudioMgr* audio = TheAudioMgr()) {
        audio->UnloadGroup(kFrontEndSoundGroup);
        audio->StopSound(kFrontEndBackground);
    }
    // A new match's tick time warms up from the start, whatever the last match
    // left; the teams' motion records are made with it.
    if (Match* match = TheMatch(); match && match->GetPeriod() == 1) {
        // Only in period 1: a match entered again in a later period goes on with what it has.
        match->ResetTickTime();
        ForgetLastMatch();
    }
    // The teams' and the arena's files load aside while the window answers.
    const auto load = [] {
        if (Sceneman* scene = TheSceneman()) {
            scene->LoadTeams(g_SelectedHomeTeam, g_SelectedAwayTeam);
            scene->SelectArena(g_SelectedArena);
        }
        // What an earlier match's plans wrote to the position table goes.
        motion::DerivePlanPositions();
    };
    // The loader captures nothing and does the same work either way; without a window there is
    // nothing to answer meanwhile, so it runs on this thread.
    if (window) {
        RunLoadAside(load);
    } else {
        load();
    }
    // Play restarts only after the load, so that it does so with the teams and arena just
    // selected.
    if (Match* match = TheMatch()) match->RestartPlay();
    ClearFrontEndFrame();
    DestroyCurrentScreen(Returns(window));
    SetScreenSaverEnabled(kScreenSaverInMatch);
    if (Match* match = TheMatch()) match->SetMatchState(1);
    // SetAppState returns the state it replaced. That is normally kAppStateStartMatch, so the
    // field is reset and the message sent; both are left out only if the match state was set
    // already.
    if (SetAppState(kAppStateMatch) != kAppStateMatch) {
        if (Match* match = TheMatch()) match->ResetPlayField();
        if (Sceneman* scene = TheSceneman()) scene->BroadcastSceneMessage(91, 0, 23);
    }
    if (AudioMgr* audio = TheAudioMgr()) {
        audio->PickMusicTrack(-1);
        audio->PlaySound(kMatchSound);
    }
}

void ArriveAtDromeExterior(WindowContext* window, int previous) {
    // The redirect may choose another state, and it must be stored before the switch, which builds
    // the screen for whatever g_AppContext.appState holds.
    g_AppContext.appState = RedirectTournamentEntry(kAppStateDromeExterior, previous);
    ClearAndSwitch(window);
}

void AskToQuit(WindowContext* window, int previous) {
    SetAppState(kAppStateLobby);
    const uint32_t h = RandomDrawHash();
    // The hash picks one of the texts 162 to 164. A hash of 6 gives 3 after the shift and 0 after
    // the remainder, so text 162; a hash of 11 gives 5, then 2, so text 164.
    const std::string question = g_AppContext.texts.GetText(162 + ((h >> 1) % 3));
    const std::string title = g_AppContext.texts.GetText(165);
    Screen* screen = g_GameSingletons.Get<Screen>(GameSingletons::CurrentScreen);
    if (AskYesNo(question.c_str(), title.c_str(), window)) {
        ClearFrontEndFrame();
        if (screen) screen->Refresh();
        DestroyCurrentScreen(Returns(window));
        g_AppContext.Quit();
    } else {
        if (screen) {
            // After a no the same screen stays, and is asked to draw itself in full because the
            // box was over it.
            screen->SetFullRedraw(1);
            screen->Refresh();
        }
        // With the old state back, OnAppStateChange records it as the previous one too, so the
        // next call sees no change and simply ticks the screen.
        SetAppState(previous);
    }
}

}  // namespace

// The first period opens with the two teams' names between two list texts.
void QueueMatchIntro(Sceneman& scene) {
    InfoBarMessageList* messages = TheInfoBarMessages();
    if (!messages) return;
    const Match* match = TheMatch();
    constexpr int kShownMs = 1600;
    messages->Clear();
    messages->QueueByIndex(IsTournamentMode() ? 89 : 88, 1, kShownMs);
    // A team that is not there is left out, and the other messages are still queued.
    if (const TeamRecord* home = scene.GetHomeTeam()) messages->QueueText(home->teamName, 2, kShownMs);
    messages->QueueText(FindGameText(161), 2, kShownMs);
    if (const TeamRecord* away = scene.GetAwayTeam()) messages->QueueText(away->teamName, 2, kShownMs);
    // The difficulty texts follow entry 90 in order: difficulty 2 shows entry 92, and without a
    // match entry 90 is used.
    messages->QueueByIndex(90 + (match ? match->GetDifficulty() : 0), 1, kShownMs);
}

bool StartGameSystems(bool autopilot, bool aside) {
    if (const char* base = SDL_GetBasePath(); base && !IsBatchMode())
        SetCareerFilePath(std::string(base) + "torvane_Yrra_career.txt");
    // What the calling thread reads while the files load is made here, before
    // they do: the options its presents ask and the sound device whose SDL
    // state its event pumps update.
    g_GameSingletons[GameSingletons::ModelDatabase].Reset(new ModelDatabase);
    // Options that were set before the start are kept.
    if (!g_GameSingletons[GameSingletons::Options])
        g_GameSingletons[GameSingletons::Options].Reset(new GameOptions);
    auto* audio = new AudioMgr;
    g_GameSingletons[GameSingletons::AudioMgr].Reset(audio);
    // Only the device is opened here; the loader then calls LoadSounds. Without a loading thread,
    // Init takes the place of both calls.
    if (aside) audio->OpenDevice();
    // Two flags, because there are two ways to fail: finished stays false when a stop cut the
    // loads short, while loaded is false when everything ran but the info-bar list did not load.
    bool loaded = false, finished = false;
    // Each load can be long with a hostile file: a start asked to stop goes
    // no further, and its caller ends it.
    const auto load = [&] {
        auto* scene = new Sceneman;
        // The slot owns the object from here on; the bare pointer is only borrowed for the calls
        // below.
        g_GameSingletons[GameSingletons::Sceneman].Reset(scene);
        auto* match = new Match;
        g_GameSingletons[GameSingletons::Match].Reset(match);
        if (aside) {
            audio->LoadSounds();
        } else {
            audio->Init();
        }
        if (StopRequested()) return;
        auto* animations = new AnimLibrary;
        g_GameSingletons[GameSingletons::AnimationClips].Reset(animations);
        animations->LoadAssemblies("animdata\\AnimAssm.txt");
        if (StopRequested()) return;
        match->ResetScores();
        // Stored as a Renderer, the type UpdateGame and DrawMatchHud use it by.
        g_GameSingletons[GameSingletons::InfoBar].Reset<Renderer>(new InfoBar);
        auto* messages = new InfoBarMessageList;
        g_GameSingletons[GameSingletons::InfoBarMessages].Reset(messages);
        // A list that fails does not end the start: the scene is still set up and the match
        // started, and the failure shows only in the value returned.
        const bool listLoaded = messages->Load("infobtxt.lst");
        if (StopRequested()) return;
        ForgetLastMatch();
        scene->InitSceneman("game.cfg", true);
        if (StopRequested()) return;
        motion::DerivePlanPositions();
        SetAutopilot(autopilot);
        match->StartMatch();
        loaded = listLoaded;
        finished = true;
    };
    // The loader writes to this function's locals by reference, and finished is read straight
    // after, so RunLoadAside may return only once the loader is done.
    if (aside) {
        RunLoadAside(load);
    } else {
        load();
    }
    if (!finished) return false;
    if (aside) audio->ApplyVolumes();
    return loaded;
}

void StopGameSystems() {
    // Saved first, while the match and the scene still exist.
    SaveCareerFileAtExit();
    // The drome goes with the scene; the next match's drome is lit afresh.
    SetDromeOwner(nullptr);
    if (InfoBarMessageList* messages = TheInfoBarMessages()) messages->Unload();
    // Nearly the reverse of the order they were made in: the match goes before the scene, and the
    // options and the model database, made before both, go after them. Audio is the exception,
    // going ahead of the match and the scene.
    g_GameSingletons[GameSingletons::InfoBarMessages].Destroy();
    g_GameSingletons[GameSingletons::InfoBar].Destroy();
    g_GameSingletons[GameSingletons::AudioMgr].Destroy();
    g_GameSingletons[GameSingletons::Match].Destroy();
    g_GameSingletons[GameSingletons::Sceneman].Destroy();
    g_GameSingletons[GameSingletons::Options].Destroy();
    g_GameSingletons[GameSingletons::ModelDatabase].Destroy();
    ResetInterpolation();
}

void UpdateGame() {
    const uint32_t t = static_cast<uint32_t>(GetGameTimeMs());
    // The start mark is kept in the counter and not in a local because DrawGame measures from it
    // as well.
    if (g_FpsCounter.enabled) {
        ++g_FpsCounter.steps;
        g_FpsCounter.stepStartMs = t;
    }
    // The HUD's per-step flags are cleared before the tick sets them again,
    // so that they last until the frame is drawn.
    if (Renderer* hud = TheInfoBar()) hud->Tick();
    RecordTick();
    // The cameras' views need their projection before the first tick.
    if (!IsBatchMode()) PrepareMatchView();
    if (Match* match = TheMatch()) match->MatchTick();
    if (g_FpsCounter.enabled) {
        ++g_FpsCounter.timedSections;
        // The unsigned difference stays right when the 32-bit millisecond count wraps: a start of
        // 4294967290 and an end of 10 give 16.
        g_FpsCounter.updateTimeTotal += static_cast<uint32_t>(GetGameTimeMs()) - g_FpsCounter.stepStartMs;
    }
}

void DrawMatchHud(FrameState* frames) {
    Renderer* hud = TheInfoBar();
    if (!hud) return;
    BeginHudOverlay();
    // With no active overlay there is nothing to draw on, and EndHudOverlay is not called either.
    if (!HudOverlayActive()) return;
    // Stands in for the kept size when no frame state is passed. It starts at 0 by 0 on every
    // call, so any real overlay size differs and the HUD is reset each time. With a kept size,
    // going from 640 by 480 to 800 by 600 resets it once, and the next frame finds the sizes
    // equal.
    int32_t unkept[2] = {0, 0};
    int32_t* laidOut = frames ? frames->hudLaidOut : unkept;
    if (laidOut[0] != g_RenderTarget8.width || laidOut[1] != g_RenderTarget8.height) {
        laidOut[0] = g_RenderTarget8.width;
        laidOut[1] = g_RenderTarget8.height;
        hud->Reset();
    }
    ClearHudOverlay();
    hud->Update(g_FullHud);
    hud->Draw(g_FullHud);
    EndHudOverlay();
}

void DrawGame(float fraction, FrameState* frames) {
    if (!IsBatchMode()) {
        PrepareMatchView();
        ClearSoftwareFrame();
        DrawInterpolatedViews(fraction);
        // After the views and before presenting, so that the HUD lies over the match picture.
        DrawMatchHud(frames);
        PresentSoftwareFrame();
    }
    if (g_FpsCounter.enabled) {
        ++g_FpsCounter.timedSections;
        g_FpsCounter.drawTimeTotal += static_cast<uint32_t>(GetGameTimeMs()) - g_FpsCounter.stepStartMs;
    }
    // Counted in batch runs too, though they draw nothing.
    ++g_FpsCounter.drawnFrames;
}

void GameFrame(FrameState* frames) {
    UpdateGame();
    // Fraction 1 shows the step just made, with nothing of the one before it.
    DrawGame(1.0f, frames);
}

int OnAppStateChange(WindowContext* window) {
    const int32_t current = g_AppContext.appState;
    const int32_t previous = g_PreviousAppState;
    if (current == previous) {
        if (Screen* screen = g_GameSingletons.Get<Screen>(GameSingletons::CurrentScreen)) screen->Tick();
    } else {
        // EnterMatch unloads this group, so it must not be loaded on the way into a match.
        if (current != kAppStateStartMatch)
            if (AudioMgr* audio = TheAudioMgr()) audio->PreloadGroup(kFrontEndSoundGroup);
        PlayFrontEndAudio(previous);
        if (previous == kAppStateMatch) ClearFrontEndFrame();
        switch (current) {
            case kAppStateLobby:
                // The selection is set back to what is really loaded, so the lobby does not start
                // from a choice that was never played.
                if (const Sceneman* scene = TheSceneman()) {
                    g_SelectedHomeTeam = scene->loadedHomeTeam;
                    g_SelectedAwayTeam = scene->loadedAwayTeam;
                    g_SelectedArena = scene->loadedArena;
                }
                [[fallthrough]];
            case kAppStateJumbotron:
                // After a match the frame was cleared above already, and with a previous state of
                // 0 it is not cleared at all.
                if (previous != 0 && previous != kAppStateMatch) ClearFrontEndFrame();
                Switch(window);
                break;
            case kAppStateMainMenu:
                if (previous != kAppStateMatch) ClearFrontEndFrame();
                Switch(window);
                break;
            case kAppStateGameConfig:
                if (previous != kAppStateKeyConfig) ClearFrontEndFrame();
                Switch(window);
                break;
            // These draw over the frame as it stands. The clips viewer has no screen, so the
            // switch only reports it and empties the slot.
            case kAppStateClipsViewer:
            case kAppStateAwards:
            case kAppStateKeyConfig:
                Switch(window);
                break;
            case kAppStateStartMatch:
                EnterMatch(window);
                break;
            // EnterMatch has done the work and set the match state itself, so arriving here needs
            // nothing more.
            case kAppStateMatch:
            case kAppStateUnused24:
                break;
            case kAppStateDromeExterior:
                ArriveAtDromeExterior(window, previous);
                break;
            case kAppStateQuitConfirm:
                AskToQuit(window, previous);
                break;
            default:
                ClearAndSwitch(window);
                break;
        }
    }
    // Read again instead of using current, because the handlers may have moved on: a call that
    // began with kAppStateStartMatch records kAppStateMatch, and the next one sees no change.
    g_PreviousAppState = g_AppContext.appState;
    return 1;
}

// Only stores the state; screens and sound follow when OnAppStateChange next runs.
int SetAppState(int state) {
    int previous = g_AppContext.appState;
    g_AppContext.appState = state;
    return previous;
}
