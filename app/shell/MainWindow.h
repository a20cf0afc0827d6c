#pragma once
// The one SDL window, message boxes, the screen saver and the busy cursor.
#include "app/shell/WindowContext.h"

struct SDL_Window;

// SDL video, the window (640 x 480, hidden, resizable) and its icon.
bool CreateMainWindow(const char* title);
// Destroys the window and shuts SDL down.
void DestroyMainWindow();
SDL_Window* GetMainWindow();
// True on the thread that watches the window's events (and before one does):
// the only thread that handles them.
bool OnWindowThread(const WindowContext& context);
constexpr int kInitialWindowWidth = 1920;
constexpr int kInitialWindowHeight = 1080;
struct WindowSize {
    int width, height;
};
// 1920 x 1080 where the display's usable area holds it, else the largest 16:9
// size inside that area (an unknown area keeps 1920 x 1080).
WindowSize FitInitialWindowSize(int usableWidth, int usableHeight);
// Once per run (done notes it): the fitted size, centred on the display's
// usable area.
void SetInitialWindowSize(bool& done);

// Button sets: 1 OK/Cancel, 2 Yes/No, anything else OK. Kinds: 2 error,
// 1 warning, anything else information. Returns the pressed button's id
// (OK 0, Cancel 1, Yes 2, No 3).
//
// In batch mode, or with the environment variable YRRA_MESSAGE_BOXES=stderr,
// the box is written to standard error as "caption: message" and answered with its Escape button,
// so that scripted runs never block. So is a box due once the program is asked
// to stop (a stop signal, the window's close). While a box is up on the
// window's thread of a window's run, that thread still reads the window's
// events: a close ends the box and, as the stop it is, the program.
int ShowMessageBox(const char* message, const char* caption, int buttonSet, int kind,
                   const WindowContext* window = nullptr);
bool AskYesNo(const char* message, const char* caption, const WindowContext* window = nullptr);

// Enables or disables the system screen saver; returns whether it was enabled.
// SDL keeps the setting: SDL_ScreenSaverEnabled() reads it back.
bool SetScreenSaverEnabled(bool enable);

void SetBusyCursor(WindowState& window, bool busy);

// AppContext's message display for the running program: an error box whose
// caption is the window title and text 35, or the console line in batch mode.
void ShowMessageInBox(const WindowContext* window, const char* message);
// An information box around the screen-saver setting; the pressed button.
int ShowInfoBox(const WindowContext* window, const char* message, const char* caption, int buttonSet);
