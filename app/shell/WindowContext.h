#pragma once
// The window's run: made by main when the program opens a window, and handed
// down to the loop, the events, the splash and the front end, which change
// only the parts they own. It holds the run's plain context beside its own
// state. What a signal handler, the watchdog or the exit guard must reach
// without it stays in their files (scripts/check_shell_state.py lists them).
#include <SDL3/SDL_events.h>

#include <cstdint>
#include <thread>

#include "app/shell/BatchContext.h"

struct DIBitmap;
struct SDL_Cursor;
class MatchInfoUIScreen;
class SaveLoadUIScreen;
class GameConfigUIScreen;

// Deferred events, whole: queueing never allocates. Past the bound an event is
// dropped; a close or a quit is kept as the stop state, not here.
constexpr int kEventQueueSize = 256;

struct EventState {
    SDL_Event queue[kEventQueueSize];
    int queued = 0;
    // Every event dispatched so far: a paused match draws again when one came.
    uint64_t dispatched = 0;
    // A window close or SDL's quit was handled: the loop ends.
    bool quitRequested = false;
    // A stop signal has been turned into SDL's quit event.
    bool quitPostedForSignal = false;
    uint8_t keyDown[256] = {};
    // When a load running aside last showed the splash again.
    uint64_t loadSplashShownMs = 0;
};

struct SplashState {
    // 0 while no splash is shown, else the picture on screen (1 to 3).
    int index = 0;
    // Game time at which the current picture appeared.
    int32_t startMs = 0;
    // The picture still being decoded, else null.
    DIBitmap* pending = nullptr;
};

// The states that the match-info, save-load and game-config screens return
// to, copied from the live screen of each kind just before it is destroyed.
struct FrontEndReturns {
    int32_t matchInfo = 0;
    int32_t saveLoad = 0;
    int32_t gameConfig = 0;
    MatchInfoUIScreen* liveMatchInfo = nullptr;
    SaveLoadUIScreen* liveSaveLoad = nullptr;
    GameConfigUIScreen* liveGameConfig = nullptr;
};

struct WindowState {
    // The thread that made the window: the only one that handles its events.
    std::thread::id thread;
    SDL_Cursor* busyCursor = nullptr;
};

// What the loop keeps from one frame to the next.
struct FrameState {
    int64_t lastPausedFrameNs = 0;
    uint64_t eventsAtPausedFrame = 0;
    int64_t lastFrameRateLogNs = 0;
    // The HUD is laid out again whenever the overlay's size changes.
    int32_t hudLaidOut[2] = {0, 0};
};

struct WindowContext {
    explicit WindowContext(BatchContext& plain) : run(plain) {}
    WindowContext(const WindowContext&) = delete;
    WindowContext& operator=(const WindowContext&) = delete;

    BatchContext& run;
    EventState events;
    SplashState splash;
    FrontEndReturns returns;
    WindowState window;
    FrameState frames;
    // The Pause key stopped the match: a regained focus leaves it paused.
    bool pausedByKey = false;
    // The window-close shutdown has run; focus changes are ignored from then on.
    bool closingDown = false;
};
