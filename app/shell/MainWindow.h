#pragma once
// The one SDL window, message boxes, the screen saver and the busy cursor.
struct SDL_Window;

// SDL video, the window (640 x 480, hidden, resizable), its icon and the event watch.
bool CreateMainWindow(const char* title);
// Destroys the window and shuts SDL down.
void DestroyMainWindow();
SDL_Window* GetMainWindow();
// True on the thread that made the window (and before there is one): the
// only thread that handles its events.
bool OnWindowThread();
constexpr int kInitialWindowWidth = 1920;
constexpr int kInitialWindowHeight = 1080;
struct WindowSize {
    int width, height;
};
// 1920 x 1080 where the display's usable area holds it, else the largest 16:9
// size inside that area (an unknown area keeps 1920 x 1080).
WindowSize FitInitialWindowSize(int usableWidth, int usableHeight);
// Once per run: the fitted size, centred on the display's usable area.
void SetInitialWindowSize();

// Button sets: 1 OK/Cancel, 2 Yes/No, anything else OK. Kinds: 2 error,
// 1 warning, anything else information. Returns the pressed button's id
// (OK 0, Cancel 1, Yes 2, No 3).
//
// In batch mode, or with the environment variable YRRA_MESSAGE_BOXES=stderr,
// the box is written to standard error as "caption: message" and answered with its Escape button,
// so that scripted runs never block. So is a box due once the program is asked
// to stop (a stop signal, the window's close). While a box is up on the
// window's thread, that thread still reads the window's events: a close ends
// the box and, as the stop it is, the program.
int ShowMessageBox(const char* message, const char* caption, int buttonSet, int kind);
bool AskYesNo(const char* message, const char* caption);

// Enables or disables the system screen saver; returns whether it was enabled.
bool SetScreenSaverEnabled(bool enable);
extern bool g_ScreenSaverDisabled;

void SetBusyCursor(bool busy);
