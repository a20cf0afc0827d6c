#pragma once
// SDL events in, Windows-style window messages out: the event watch with its
// deferred queue, key and mouse translation, the routers, focus and render size.
#include <SDL3/SDL_events.h>

#include <cstdint>

#include "app/shell/WindowContext.h"
#include "scene/InputEventLog.h"

// Window messages.
enum : int {
    kMsgKeyDown = 256,
    kMsgKeyUp = 257,
    kMsgMouseMove = 512,
    kMsgLeftDown = 513,
    kMsgLeftUp = 514,
    kMsgRightDown = 516,
    kMsgRightUp = 517,
};

// Button flags of the mouse messages.
enum : int {
    kMouseFlagLeft = 1,
    kMouseFlagRight = 2,
    kMouseFlagShift = 4,
    kMouseFlagCtrl = 8,
    kMouseFlagMiddle = 16,
    kMouseFlagX1 = 32,
    kMouseFlagX2 = 64,
};

// The event watch only notes a close or a quit as the program's stop
// (base/StopState.h) and queues the event: nothing of the game runs inside
// SDL's callback, where SDL holds its own locks. The loop that owns the
// events drains the queue after each pump. From a stop on the program only
// ends; input that came before it starts nothing.

// Installs the watch for the window's events, on the thread that handles them.
void WatchWindowEvents(WindowContext& context);
void StopWatchingWindowEvents(WindowContext& context);
// The watch itself; userdata is the WindowContext.
bool SDLCALL OnSdlEvent(void* context, SDL_Event* event);
void QueueEvent(WindowContext& context, const SDL_Event& event);
void DrainEventQueue(WindowContext& context);
int QueuedEventCount(const WindowContext& context);
// Pumps SDL events (the watch queues each), drains the queue and discards
// SDL's own queue. False once a quit was seen.
bool PumpEvents(WindowContext& context);
// While the main thread waits for a load running aside: the window's events
// are taken and queued for the next pump (nothing of the game runs beside the
// load), and the splash picture is shown again now and then.
void KeepWindowAnsweringWhileLoading(WindowContext& context);
void DispatchEvent(WindowContext& context, const SDL_Event& event);

void PostKeyDown(WindowContext& context, int key);
void PostKeyUp(WindowContext& context, int key);
void OnKeyDown(WindowContext& context, int message, int key, int x, int y);
void OnKeyUp(WindowContext& context, int message, int key, int x, int y);
void OnMouseMove(int flags, int x, int y);
void RecordKeyState(WindowContext& context, int message, int key);
void ReleaseHeldKeys(WindowContext& context);

// Keys posted to the event layer's routers, named by SDL.
class ShellInputKeys : public InputKeys {
public:
    // Without a window (the batch) posted keys go nowhere.
    explicit ShellInputKeys(WindowContext* context) : m_context(context) {}
    void PostKeyDown(int key) override;
    void PostKeyUp(int key) override;
    const char* KeyCodeName(int code) override;
    bool ShiftHeld() override;
    bool CtrlHeld() override;

private:
    WindowContext* m_context;
};

struct LetterboxRect {
    int x, y, width, height;
};
// The centred 4:3 area of a window of the given pixel size.
LetterboxRect GetLetterboxRect(int pixelWidth, int pixelHeight);
LetterboxRect GetLetterboxRect();
struct FrontEndPoint {
    int x, y;
};
FrontEndPoint WindowToFrontEndCoords(const LetterboxRect& box, int x, int y);
FrontEndPoint WindowToFrontEndCoords(int x, int y);
// Window coordinates times the pixel density, truncated.
FrontEndPoint ToPixels(float x, float y, float density);
FrontEndPoint ToPixels(float x, float y);
int ToWindowsMouseFlags(SDL_MouseButtonFlags mask, SDL_Keymod modifiers);
int ToWindowsMouseFlags(SDL_MouseButtonFlags mask);

void OnFocusChanged(WindowContext& context, bool focused);
bool RedrawExposedWindow(WindowContext& context);

// The render size follows the window's pixel size.
void OnWindowPixelSizeChanged(int width, int height);
void SetRenderSize(int width, int height);
void SyncRenderSize();
void ApplyVideoMode();

struct FrontEndFrame {
    uint32_t* pixels;
    int width, height;
};
FrontEndFrame GetFrontEndFrameBuffer();
void RefreshFrontEnd();
