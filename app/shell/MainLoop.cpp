#include "app/shell/MainLoop.h"

#include <SDL3/SDL.h>

#include <cstdlib>
#include <cstring>

#include "app/audio/AudioMgr.h"
#include "app/audio/SoundDevice.h"
#include "app/core/AppContext.h"
#include "app/core/GameClock.h"
#include "app/core/GameOptions.h"
#include "app/core/GameSingletons.h"
#include "app/shell/Events.h"
#include "app/shell/GameSystems.h"
#include "app/shell/Splash.h"
#include "devtools/DebugOverlay.h"
#include "devtools/ToolWindows.h"
#include "render/Graphics.h"
#include "render/Presenter.h"
#include "scene/FixedStepClock.h"
#include "scene/Match.h"
#include "scene/RenderInterpolator.h"
#include "scene/Sceneman.h"

namespace {

// A track that ended is followed by a shuffled one in a running match, else by
// the front-end track.
void RestartMusic() {
    if (!g_SoundDevice.ReapFinished()) return;
    AudioMgr* audio = TheAudioMgr();
    if (!audio) return;
    if (IsMatchRunning()) {
        audio->PickMusicTrack(-1);
    } else if (const GameOptions* options = g_GameSingletons.Get<GameOptions>(GameSingletons::Options);
               options && options->installLevel != 0) {
        audio->PickMusicTrack(10);
    }
}

// With YRRA_LOG_FRAME_RATE=1 the frames presented a second and the slowest
// of them over the last five seconds, still screens included, the frames
// presented in all and the debug window's tick figure go to the log every
// five seconds, so that they can be read from outside.
void LogFrameRate() {
    static const bool wanted = [] {
        const char* value = std::getenv("YRRA_LOG_FRAME_RATE");
        return value && std::strcmp(value, "1") == 0;
    }();
    if (!wanted) return;
    static int64_t lastNs = 0;
    const int64_t now = ReadSteadyClockNs();
    if (lastNs != 0 && now - lastNs < 5000000000LL) return;
    lastNs = now;
    const PresentedSpan span = TakePresentedFrameSpan(now);
    SDL_Log("Frames: %.1f a second, the slowest %.0f ms, %lld presented; %d ticks a second", span.perSecond,
            span.longestGapMs, static_cast<long long>(PresentedFrameRate().Total()), GetTicksPerSecond());
}

// A match paused by the Pause key or its quit prompt stands still: its
// picture is drawn again when an event came or a quarter of a second went by
// (for the HUD's timed messages), and otherwise the loop waits for events.
constexpr int64_t kPausedFrameNs = 250000000;
int64_t g_LastPausedFrameNs = 0;
uint64_t g_EventsAtPausedFrame = 0;

bool MatchPaused() {
    const Match* match = TheMatch();
    return match && match->GetMatchState() == 2;
}

bool PausedFrameDue() {
    constexpr int64_t kFrameNs = 33333333;
    const int64_t now = ReadSteadyClockNs();
    const int64_t since = now - g_LastPausedFrameNs;
    const bool eventCame = g_DispatchedEventCount != g_EventsAtPausedFrame;
    if (!DebugOverlayNeedsPresent() && since < kPausedFrameNs && !(eventCame && since >= kFrameNs))
        return false;
    g_LastPausedFrameNs = now;
    g_EventsAtPausedFrame = g_DispatchedEventCount;
    return true;
}

}  // namespace

bool MainLoopStep() {
    LogFrameRate();
    RestartMusic();
    if (g_AppContext.hasFocus) {
        // Exactly one of: the splash, an open developer tool, the front end, a match.
        if (UpdateSplash()) {
        } else if (RunDevToolFrame()) {
            g_FpsCounter.CountFrame();
            WaitForNextFrame();
        } else if (g_AppContext.appState != kAppStateMatch) {
            ResetInterpolation();
            OnAppStateChange();
            if (DebugOverlayNeedsPresent()) RefreshFrontEnd();
            g_FpsCounter.CountFrame();
            WaitForNextFrame();
        } else if (MatchPaused()) {
            if (!PausedFrameDue()) return true;
            GameFrame();
            g_PreviousAppState = kAppStateMatch;
            g_FpsCounter.CountFrame();
            // Paced while something changes; the deadlines start again from
            // the next frame once it stands still.
            if (DebugOverlayNeedsPresent()) {
                WaitForNextFrame();
            } else {
                g_FramePacerTarget = 0;
                // Its slow steps are no tick rate.
                ResetTickRate();
                return true;
            }
        } else if (GetGraphicsFlag(2)) {
            DrawGame(FixedStepClock());
            g_PreviousAppState = kAppStateMatch;
            g_FpsCounter.CountFrame();
        } else {
            GameFrame();
            g_PreviousAppState = kAppStateMatch;
            g_FpsCounter.CountFrame();
            WaitForNextFrame();
        }
    }
    return !g_AppContext.hasFocus;
}

void RunInteractiveLoop() {
    while (PumpEvents()) {
        if (MainLoopStep()) SDL_WaitEventTimeout(nullptr, 100);
    }
}
