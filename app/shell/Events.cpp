#include "app/shell/Events.h"

#include <SDL3/SDL.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>

#include "app/core/AppContext.h"
#include "app/core/GameSingletons.h"
#include "app/shell/GameSystems.h"
#include "app/shell/Gamepad.h"
#include "app/shell/Hotkeys.h"
#include "app/shell/KeyCodes.h"
#include "app/shell/MainWindow.h"
#include "app/shell/Splash.h"
#include "app/shell/StopWatchdog.h"
#include "base/DecodeDeadline.h"
#include "base/StopState.h"
#include "base/WorkerThread.h"
#include "devtools/DebugOverlay.h"
#include "frontend/Screen.h"
#include "render/Graphics.h"
#include "render/Presenter.h"
#include "scene/CameraObject.h"
#include "scene/DeviceObjects.h"
#include "scene/FreeCamera.h"
#include "scene/InputEventLog.h"
#include "scene/Match.h"
#include "scene/MatchKeys.h"
#include "scene/Sceneman.h"

namespace {

// A stop signal is taken as SDL took it before the program caught the
// signals itself: as its quit event, once.
void PostQuitOnStopSignal(EventState& events) {
    if (events.quitPostedForSignal || !StopSignal()) return;
    events.quitPostedForSignal = true;
    SDL_Event quit{};
    quit.type = SDL_EVENT_QUIT;
    SDL_PushEvent(&quit);
}

bool IsInputEvent(Uint32 type) {
    return type == SDL_EVENT_KEY_DOWN || type == SDL_EVENT_KEY_UP || type == SDL_EVENT_MOUSE_MOTION ||
           type == SDL_EVENT_MOUSE_BUTTON_DOWN || type == SDL_EVENT_MOUSE_BUTTON_UP ||
           type == SDL_EVENT_MOUSE_WHEEL || type == SDL_EVENT_TEXT_INPUT ||
           type == SDL_EVENT_GAMEPAD_AXIS_MOTION || type == SDL_EVENT_GAMEPAD_BUTTON_DOWN ||
           type == SDL_EVENT_GAMEPAD_BUTTON_UP;
}

// Past half the queue a pad's motions take one place per pad and axis, among
// the motions queued last: a button or a key behind a burst (a stick moved
// through a load aside) is not lost, and short of that every motion counts,
// as a trigger's quick pull must.
bool MergedWithQueuedAxisMotion(EventState& events, const SDL_Event& event) {
    if (event.type != SDL_EVENT_GAMEPAD_AXIS_MOTION || events.queued < kEventQueueSize / 2) return false;
    for (int i = events.queued - 1; i >= 0 && events.queue[i].type == SDL_EVENT_GAMEPAD_AXIS_MOTION; --i) {
        SDL_Event& queued = events.queue[i];
        if (queued.gaxis.which != event.gaxis.which || queued.gaxis.axis != event.gaxis.axis) continue;
        std::memcpy(&queued, &event, sizeof(SDL_Event));
        return true;
    }
    return false;
}

constexpr int kKeyF1 = 112;
constexpr int kKeyF2 = 113;
constexpr int kKeyF3 = 114;
constexpr int kKeyEnter = 13;
constexpr int kKeyPause = 19;
constexpr int kKeyEscape = 27;
constexpr uint16_t kMatchRunning = 1;

Screen* CurrentScreen() {
    return g_GameSingletons.Get<Screen>(GameSingletons::CurrentScreen);
}
bool MatchState() {
    return g_AppContext.appState == kAppStateMatch;
}

void OnKeyEvent(WindowContext& context, const SDL_KeyboardEvent& key) {
    if (key.mod & (SDL_KMOD_LALT | SDL_KMOD_RALT)) return;
    int code = ScancodeToVirtualKey(key.scancode, key.key);
    if (code == 0) return;
    if (!key.down) {
        LogInputEvent("Keyboard", static_cast<uint32_t>(code), false, nullptr);
        PostKeyUp(context, code);
        return;
    }
    if (DebugOverlayWantsKeyboard() && code != kKeyF2) return;
    if (!key.repeat) LogInputEvent("Keyboard", static_cast<uint32_t>(code), true, nullptr);
    PostKeyDown(context, code);
}

void OnMouseButtonEvent(WindowContext& context, const SDL_MouseButtonEvent& button) {
    int message;
    if (button.button == SDL_BUTTON_LEFT) {
        message = kMsgLeftUp;
    } else if (button.button == SDL_BUTTON_RIGHT) {
        message = kMsgRightUp;
    } else {
        return;
    }
    if (button.down) {
        if (DebugOverlayWantsMouse()) return;
        message = message == kMsgLeftUp ? kMsgLeftDown : kMsgRightDown;
    }
    SDL_MouseButtonFlags mask = SDL_GetMouseState(nullptr, nullptr);
    if (button.down) {
        mask |= SDL_BUTTON_MASK(button.button);
    } else {
        mask &= ~SDL_BUTTON_MASK(button.button);
    }
    int flags = ToWindowsMouseFlags(mask);
    FrontEndPoint p = ToPixels(button.x, button.y);
    LogInputEvent("Mouse", button.button == SDL_BUTTON_LEFT ? 1 : 2, button.down, nullptr);
    if (button.down) {
        OnKeyDown(context, message, flags, p.x, p.y);
    } else {
        OnKeyUp(context, message, flags, p.x, p.y);
    }
}

// Linux lets a thread raise its priority (lower its nice value) only with the
// right to: CAP_SYS_NICE, or a nice limit that reaches the program's own.
// Without it a main thread lowered when the focus went would stay low for the
// rest of the run, and a stop would wait on it.
bool MayRaisePriority() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NICE, &limit) == 0 &&
        (limit.rlim_cur == RLIM_INFINITY || long(limit.rlim_cur) >= 20 - ProgramNice()))
        return true;
    FILE* status = std::fopen("/proc/self/status", "re");
    if (!status) return false;
    char line[256];
    unsigned long long effective = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status))
        found = std::sscanf(line, "CapEff: %llx", &effective) == 1;
    std::fclose(status);
    constexpr int kCapSysNice = 23;
    return found && (effective >> kCapSysNice & 1) != 0;
}

}  // namespace

void WatchWindowEvents(WindowContext& context) {
    context.window.thread = std::this_thread::get_id();
    SDL_AddEventWatch(OnSdlEvent, &context);
}

void StopWatchingWindowEvents(WindowContext& context) {
    SDL_RemoveEventWatch(OnSdlEvent, &context);
}

bool SDLCALL OnSdlEvent(void* userdata, SDL_Event* event) {
    if (!g_AppContext.windowReady || !event || !userdata) return true;
    WindowContext& context = *static_cast<WindowContext*>(userdata);
    // A close ends the program whatever waits in the queue: no decode on any
    // thread is wanted any more, even one the main thread waits on while this
    // event is only queued.
    if (event->type == SDL_EVENT_WINDOW_CLOSE_REQUESTED || event->type == SDL_EVENT_QUIT) {
        NoteCloseStop();
        // A box on show is ended by the watchdog, as after a stop signal.
        WakeStopWatchdog();
    }
    // An event pushed on another thread (a box's, a library's own) is only
    // looked at for the stop: the queue is the window thread's.
    if (!OnWindowThread(context)) return true;
    // SDL calls its watches with its own locks held: whatever the event leads
    // to (a write that waits on a load aside, a shutdown that stops the
    // gamepads, a pad opened as it comes) runs once the pump has returned. A
    // size change waits too, as SDL marks the window's surface stale only
    // after its watchers have seen it.
    QueueEvent(context, *event);
    return true;
}

void QueueEvent(WindowContext& context, const SDL_Event& event) {
    EventState& events = context.events;
    // Only a move's last position counts: a burst of moves takes one place.
    if (event.type == SDL_EVENT_MOUSE_MOTION && events.queued > 0 &&
        events.queue[events.queued - 1].type == SDL_EVENT_MOUSE_MOTION) {
        std::memcpy(&events.queue[events.queued - 1], &event, sizeof(SDL_Event));
        return;
    }
    if (MergedWithQueuedAxisMotion(events, event)) return;
    if (events.queued >= kEventQueueSize) return;
    std::memcpy(&events.queue[events.queued], &event, sizeof(SDL_Event));
    ++events.queued;
}

void DrainEventQueue(WindowContext& context) {
    EventState& events = context.events;
    if (events.queued == 0) return;
    // Events that arrive while these are dispatched (a box's, a load's pump)
    // go into the emptied queue.
    SDL_Event pending[kEventQueueSize];
    const int count = events.queued;
    std::memcpy(pending, events.queue, sizeof(SDL_Event) * count);
    events.queued = 0;
    // Nothing more is handled once the window is closing: the program ends.
    for (int i = 0; i < count && !events.quitRequested; ++i) DispatchEvent(context, pending[i]);
}

int QueuedEventCount(const WindowContext& context) {
    return context.events.queued;
}

bool PumpEvents(WindowContext& context) {
    SDL_PumpEvents();
    PostQuitOnStopSignal(context.events);
    DrainEventQueue(context);
    // The watch has already queued every event.
    SDL_FlushEvents(0, 0xFFFF);
    return !context.events.quitRequested && !StopRequested();
}

void KeepWindowAnsweringWhileLoading(WindowContext& context) {
    if (!g_AppContext.windowReady) return;
    // The watch only queues: the events wait for the loop's next drain.
    SDL_PumpEvents();
    // The splash is the only picture of a start: a window uncovered meanwhile gets it back.
    const uint64_t now = SDL_GetTicks();
    if (context.splash.index != 0 && now - context.events.loadSplashShownMs >= 100) {
        context.events.loadSplashShownMs = now;
        PresentFrontEnd();
    }
}

void DispatchEvent(WindowContext& context, const SDL_Event& event) {
    ++context.events.dispatched;
    DebugOverlayProcessEvent(event);
    // Input that came before a stop, queued or not yet read, starts nothing
    // after it.
    if (StopRequested() && IsInputEvent(event.type)) return;
    switch (event.type) {
        // The run's end shuts the game down, once the loop has ended.
        case SDL_EVENT_QUIT:
        case SDL_EVENT_WINDOW_CLOSE_REQUESTED:
            context.events.quitRequested = true;
            break;
        case SDL_EVENT_WINDOW_EXPOSED:
            ForgetPresentedFrame();
            RedrawExposedWindow(context);
            break;
        case SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED:
            OnWindowPixelSizeChanged(event.window.data1, event.window.data2);
            break;
        case SDL_EVENT_WINDOW_FOCUS_GAINED:
            if (Screen* screen = CurrentScreen()) screen->SetFullRedraw(1);
            OnFocusChanged(context, true);
            break;
        case SDL_EVENT_WINDOW_FOCUS_LOST:
            OnFocusChanged(context, false);
            break;
        case SDL_EVENT_KEY_DOWN:
        case SDL_EVENT_KEY_UP:
            OnKeyEvent(context, event.key);
            break;
        case SDL_EVENT_MOUSE_MOTION:
            if (!DebugOverlayWantsMouse()) {
                FrontEndPoint p = ToPixels(event.motion.x, event.motion.y);
                OnMouseMove(ToWindowsMouseFlags(event.motion.state), p.x, p.y);
            }
            break;
        case SDL_EVENT_MOUSE_BUTTON_DOWN:
        case SDL_EVENT_MOUSE_BUTTON_UP:
            OnMouseButtonEvent(context, event.button);
            break;
        case SDL_EVENT_GAMEPAD_AXIS_MOTION:
        case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
        case SDL_EVENT_GAMEPAD_BUTTON_UP:
        case SDL_EVENT_GAMEPAD_ADDED:
        case SDL_EVENT_GAMEPAD_REMOVED:
            HandleGamepadEvent(event);
            break;
        default:
            break;
    }
}

void PostKeyDown(WindowContext& context, int key) {
    OnKeyDown(context, kMsgKeyDown, key, 0, 0);
}
void PostKeyUp(WindowContext& context, int key) {
    OnKeyUp(context, kMsgKeyUp, key, 0, 0);
}

void OnKeyDown(WindowContext& context, int message, int key, int x, int y) {
    if (context.splash.index != 0) {
        if (AdvanceSplash(context.splash) == SplashStep::kEnded) RedrawExposedWindow(context);
        return;
    }
    if (message == kMsgKeyDown && key == kKeyF2) {
        ToggleDebugWindow();
        return;
    }
    if (message == kMsgKeyDown && key == kKeyF3 && IsMatchRunning()) {
        SetFreeCamera(!FreeCameraActive());
        return;
    }
    RecordKeyState(context, message, key);
    if (IsMatchRunning()) {
        if (HandleMatchKey(key)) return;
        // The autopilot and the free camera keep keys from the dromers.
        if (AutopilotOrFreeCamera() || !g_KeyboardDevice || g_KeyboardDevice->OnKeyDown(key) == -1)
            HandleHotkey(context.pausedByKey, key);
        return;
    }
    // A match is only ever running once the game systems exist; until then
    // state 15 falls through to the keys every state shares.
    if (!MatchState()) {
        if (Screen* screen = CurrentScreen()) {
            if (message == kMsgKeyDown) {
                if (key != kKeyF1) screen->RouteKey(kMsgKeyDown, key);
            } else {
                FrontEndPoint p = WindowToFrontEndCoords(x, y);
                screen->RouteMouse(message, p.x, p.y);
            }
            return;
        }
    }
    if (message == kMsgKeyDown && (key == kKeyEnter || key == kKeyPause || key == kKeyEscape))
        HandleHotkey(context.pausedByKey, key);
}

void OnKeyUp(WindowContext& context, int message, int key, int x, int y) {
    RecordKeyState(context, message, key);
    if (MatchState()) {
        if (IsMatchRunning() && g_KeyboardDevice) g_KeyboardDevice->OnKeyUp(key);
        return;
    }
    if (message != kMsgKeyUp) {
        if (Screen* screen = CurrentScreen()) {
            FrontEndPoint p = WindowToFrontEndCoords(x, y);
            screen->RouteMouse(message, p.x, p.y);
        }
    }
}

void OnMouseMove(int flags, int x, int y) {
    Screen* screen = CurrentScreen();
    if (!screen || MatchState()) return;
    FrontEndPoint p = WindowToFrontEndCoords(x, y);
    screen->RouteMouse(kMsgMouseMove, p.x, p.y);
}

void RecordKeyState(WindowContext& context, int message, int key) {
    if (key < 0 || key >= 256) return;
    if (message == kMsgKeyDown || message == kMsgKeyUp) context.events.keyDown[key] = message == kMsgKeyDown;
}

void ReleaseHeldKeys(WindowContext& context) {
    uint8_t* held = context.events.keyDown;
    for (int code = 0; code < 256; ++code) {
        if (!held[code]) continue;
        held[code] = 0;
        if (g_KeyboardDevice) g_KeyboardDevice->OnKeyUp(code);
    }
}

LetterboxRect GetLetterboxRect(int w, int h) {
    int c = w * 480 / 640;
    int d = w;
    if (h < c) {
        d = h * 640 / 480;
        c = h;
    }
    return {(w - d) / 2, (h - c) / 2, d, c};
}

LetterboxRect GetLetterboxRect() {
    int w = 0, h = 0;
    if (g_MainWindow) SDL_GetWindowSizeInPixels(g_MainWindow, &w, &h);
    return GetLetterboxRect(w, h);
}

FrontEndPoint WindowToFrontEndCoords(const LetterboxRect& box, int x, int y) {
    if (box.width <= 0 || box.height <= 0) return {x, y};
    return {(x - box.x) * 640 / box.width, (y - box.y) * 480 / box.height};
}

FrontEndPoint WindowToFrontEndCoords(int x, int y) {
    return WindowToFrontEndCoords(GetLetterboxRect(), x, y);
}

FrontEndPoint ToPixels(float x, float y, float density) {
    return {static_cast<int>(x * density), static_cast<int>(y * density)};
}

FrontEndPoint ToPixels(float x, float y) {
    float density = g_MainWindow ? SDL_GetWindowPixelDensity(g_MainWindow) : 1.0f;
    if (density <= 0.0f) density = 1.0f;
    return ToPixels(x, y, density);
}

int ToWindowsMouseFlags(SDL_MouseButtonFlags mask, SDL_Keymod modifiers) {
    int flags = 0;
    if (mask & SDL_BUTTON_LMASK) flags |= kMouseFlagLeft;
    if (mask & SDL_BUTTON_RMASK) flags |= kMouseFlagRight;
    if (mask & SDL_BUTTON_MMASK) flags |= kMouseFlagMiddle;
    if (mask & SDL_BUTTON_X1MASK) flags |= kMouseFlagX1;
    if (mask & SDL_BUTTON_X2MASK) flags |= kMouseFlagX2;
    if (modifiers & SDL_KMOD_SHIFT) flags |= kMouseFlagShift;
    if (modifiers & SDL_KMOD_CTRL) flags |= kMouseFlagCtrl;
    return flags;
}

int ToWindowsMouseFlags(SDL_MouseButtonFlags mask) {
    return ToWindowsMouseFlags(mask, SDL_GetModState());
}

void OnFocusChanged(WindowContext& context, bool focused) {
    if (context.closingDown || focused == g_AppContext.hasFocus) return;
    g_AppContext.hasFocus = focused;
    Match* match = TheSceneman() ? TheMatch() : nullptr;
    if (focused) {
        SDL_SetCurrentThreadPriority(SDL_THREAD_PRIORITY_HIGH);
        if (context.pausedByKey) {
            // The player paused it: it stays paused, only its picture comes back.
            g_AppContext.screenSaverState = SetScreenSaverEnabled(false);
            GameFrame(&context.frames);
        } else if (match) {
            if (g_AppContext.savedMatchState == kMatchRunning) match->SetMatchPaused(1);
            if (match->GetMatchState() == kMatchRunning) {
                g_AppContext.screenSaverState = SetScreenSaverEnabled(g_AppContext.screenSaverState != 0);
            }
        } else {
            RedrawExposedWindow(context);
        }
    } else {
        ReleaseHeldKeys(context);
        // The main thread's alone: the threads started later begin at the
        // program's own (see StartWorkerThread).
        static const bool mayRaise = MayRaisePriority();
        if (mayRaise) SDL_SetCurrentThreadPriority(SDL_THREAD_PRIORITY_LOW);
        if (!context.pausedByKey && match) {
            g_AppContext.savedMatchState = match->GetMatchState();
            if (match->GetMatchState() == kMatchRunning) match->SetMatchPaused(0);
        }
        g_AppContext.screenSaverState = SetScreenSaverEnabled(true);
    }
}

bool RedrawExposedWindow(WindowContext& context) {
    if (context.splash.index != 0) {
        PresentFrontEnd();
        return true;
    }
    if (Screen* screen = CurrentScreen(); screen && !MatchState()) {
        screen->Draw();
    } else if (context.run.started && MatchState() && !SDL_ScreenSaverEnabled()) {
        GameFrame(&context.frames);
    }
    return !(context.run.started && MatchState());
}

void OnWindowPixelSizeChanged(int width, int height) {
    SetRenderSize(width, height);
    RefreshFrontEnd();
}

void SetRenderSize(int width, int height) {
    if (!g_RenderTarget8.pixels) return;
    width = width < 320 ? 320 : width > 4096 ? 4096 : width;
    width &= ~3;
    height = height < 200 ? 200 : height > 2160 ? 2160 : height;
    if (width == g_RenderTarget8.width && height == g_RenderTarget8.height) return;
    g_RequestedRenderSize[0] = width;
    g_RequestedRenderSize[1] = height;
    g_ViewSize[0] = 0;
    g_ViewSize[1] = 0;
    ResizeFrameBuffer(width, height);
}

void SyncRenderSize() {
    int w = 0, h = 0;
    if (g_MainWindow) SDL_GetWindowSizeInPixels(g_MainWindow, &w, &h);
    OnWindowPixelSizeChanged(w, h);
}

// The camera views are laid out here once the scene's cameras exist.
void ApplyVideoMode() {}

FrontEndFrame GetFrontEndFrameBuffer() {
    return {FrontEndFrameBuffer, kFrontEndWidth, kFrontEndHeight};
}

void RefreshFrontEnd() {
    if (!MatchState()) PresentFrontEnd();
}

void ShellInputKeys::PostKeyDown(int key) {
    if (m_context) ::PostKeyDown(*m_context, key);
}

void ShellInputKeys::PostKeyUp(int key) {
    if (m_context) ::PostKeyUp(*m_context, key);
}

const char* ShellInputKeys::KeyCodeName(int code) {
    return ScancodeNameOfCode(code);
}

bool ShellInputKeys::ShiftHeld() {
    return (SDL_GetModState() & SDL_KMOD_SHIFT) != 0;
}

bool ShellInputKeys::CtrlHeld() {
    return (SDL_GetModState() & SDL_KMOD_CTRL) != 0;
}
