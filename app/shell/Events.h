#pragma once
// SDL events in, Windows-style window messages out: the event watch with its
// deferred queue, key and mouse translation, the routers, focus and render size.
#include <SDL3/SDL_events.h>

#include <atomic>
#include <cstdint>

#include "app/shell/KeyCodes.h"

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

constexpr int kEventQueueSize = 64;

extern bool g_QuitRequested;
extern bool g_InLiveResizeStep;
extern uint8_t g_KeyDownTable[256];
// Every event dispatched so far: a screen that waits for a change looks here.
extern uint64_t g_DispatchedEventCount;

// The event watch notes a close or a quit as the program's stop
// (base/StopState.h) before the event waits in any queue: a full queue cannot
// lose it. From then on the program only ends; input that came before starts
// nothing.

bool SDLCALL OnSdlEvent(void* userdata, SDL_Event* event);
void QueueEvent(const SDL_Event& event);
void DrainEventQueue();
int QueuedEventCount();
// Pumps SDL events (the watch handles each), drains the deferred queue and
// discards SDL's own queue. False once a quit was seen.
bool PumpEvents();
// While the main thread waits for a load running aside: the window's events
// are taken and queued for the next pump (nothing of the game runs beside the
// load), the splash picture is shown again now and then, and a start that was
// asked to stop ends.
void KeepWindowAnsweringWhileLoading();
// While it lives, the watch queues every event for the next pump instead of
// handing it on: nothing of the game runs beside a load running aside.
class DeferredEvents {
public:
    DeferredEvents();
    ~DeferredEvents();
    DeferredEvents(const DeferredEvents&) = delete;
    DeferredEvents& operator=(const DeferredEvents&) = delete;

private:
    bool m_outer;
};
void DispatchEvent(const SDL_Event& event);

void PostKeyDown(int key);
void PostKeyUp(int key);
void OnKeyDown(int message, int key, int x, int y);
void OnKeyUp(int message, int key, int x, int y);
void OnMouseMove(int flags, int x, int y);
void RecordKeyState(int message, int key);
void ReleaseHeldKeys();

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

void OnFocusChanged(bool focused);
bool RedrawExposedWindow();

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
