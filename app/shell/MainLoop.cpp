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
void LogFrameRate(FrameState& frames) {
    static const bool wanted = [] {
        const char* value = std::getenv("YRRA_LOG_FRAME_RATE");
        return value && std::strcmp(value, "1") == 0;
    }();
    if (!wanted) return;
    const int64_t now = ReadSteadyClockNs();
    if (frames.lastFrameRateLogNs != 0 && now - frames.lastFrameRateLogNs < 5000000000LL) return;
    frames.lastFrameRateLogNs = now;
    const PresentedSpan span = TakePresentedFrameSpan(now);
    SDL_Log("Frames: %.1f a second, the slowest %.0f ms, %lld presented; %d ticks a second", span.perSecond,
            span.longestGapMs, static_cast<long long>(PresentedFrameRate().Total()), GetTicksPerSecond());
}

// A match paused by the Pause key or its quit prompt stands still: its
// picture is drawn again when an event came or a quarter of a second went by
// (for the HUD's timed messages), and otherwise the loop waits for events.
constexpr int64_t kPausedFrameNs = 250000000;

bool MatchPaused() {
    const Match* match = TheMatch();
    return match && match->GetMatchState() == 2;
}

bool PausedFrameDue(WindowContext& context) {
    constexpr int64_t kFrameNs = 33333333;
    FrameState& frames = context.frames;
    const int64_t now = ReadSteadyClockNs();
    const int64_t since = now - frames.lastPausedFrameNs;
    const bool eventCame = context.events.dispatched != frames.eventsAtPausedFrame;
    if (!DebugOverlayNeedsPresent() && since < kPausedFrameNs && !(eventCame && since >= kFrameNs))
        return false;
    frames.lastPausedFrameNs = now;
    frames.eventsAtPausedFrame = context.events.dispatched;
    return true;
}

}  // namespace

bool MainLoopStep(WindowContext& context) {
    LogFrameRate(context.frames);
    RestartMusic();
    if (g_AppContext.hasFocus) {
        // Exactly one of: the splash, an open developer tool, the front end, a match.
        if (const SplashStep splash = UpdateSplash(context.splash); splash != SplashStep::kNone) {
            if (splash == SplashStep::kEnded) RedrawExposedWindow(context);
            WaitForNextFrame();
        } else if (RunDevToolFrame()) {
            g_FpsCounter.CountFrame();
            WaitForNextFrame();
        } else if (g_AppContext.appState != kAppStateMatch) {
            ResetInterpolation();
            OnAppStateChange(&context);
            if (DebugOverlayNeedsPresent()) RefreshFrontEnd();
            g_FpsCounter.CountFrame();
            WaitForNextFrame();
        } else if (MatchPaused()) {
            if (!PausedFrameDue(context)) return true;
            GameFrame(&context.frames);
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
            DrawGame(FixedStepClock(), &context.frames);
            g_PreviousAppState = kAppStateMatch;
            g_FpsCounter.CountFrame();
        } else {
            GameFrame(&context.frames);
            g_PreviousAppState = kAppStateMatch;
            g_FpsCounter.CountFrame();
            WaitForNextFrame();
        }
    }
    return !g_AppContext.hasFocus;
}

void RunInteractiveLoop(WindowContext& context) {
    while (PumpEvents(context)) {
        if (MainLoopStep(context)) SDL_WaitEventTimeout(nullptr, 100);
    }
}
