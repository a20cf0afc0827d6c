#include "app/shell/MainWindow.h"

#include <SDL3/SDL.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "app/core/AppContext.h"
#include "app/core/BoundedWriter.h"
#include "app/core/GameText.h"
#include "app/core/ThreadEnd.h"
#include "app/shell/StopWatchdog.h"
#include "base/StopState.h"
#include "base/WorkerThread.h"

namespace {

// The program's icon, drawn rather than loaded: a rok on a dark tile.
SDL_Surface* MakeAppIcon() {
    constexpr int kSize = 32;
    SDL_Surface* icon = SDL_CreateSurface(kSize, kSize, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return nullptr;
    auto* pixels = static_cast<uint32_t*>(icon->pixels);
    const int pitch = icon->pitch / 4;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float dx = x + 0.5f - kSize / 2.0f, dy = y + 0.5f - kSize / 2.0f;
            float r = std::sqrt(dx * dx + dy * dy);
            uint32_t colour = 0xFF182028;
            if (r < 12.0f) colour = 0xFFE0A030;
            if (r < 12.0f && std::fabs(dx - dy) < 2.0f) colour = 0xFF603010;
            pixels[y * pitch + x] = colour;
        }
    }
    return icon;
}

bool BoxesToStandardError() {
    // A batch run has no one to answer a box.
    if (IsBatchMode()) return true;
    const char* route = std::getenv("YRRA_MESSAGE_BOXES");
    return route && std::strcmp(route, "stderr") == 0;
}

// The box waits on a thread of its own while this one, the window's, reads
// the window's events: a close is heard while the box is up, and ends the box
// as a stop signal does. The event watch keeps the events for the loop's drain
// after the box, so that nothing of the game runs beside it.
bool ShowBoxWhileWindowAnswers(const SDL_MessageBoxData& data, int& pressed) {
    // SDL lets go of the keys held down before it shows a box; done here, the
    // key-up events come on this thread, the one that handles them.
    SDL_ResetKeyboard();
    std::mutex lock;
    std::condition_variable answered;
    bool done = false, shown = false;
    std::thread box;
    try {
        box = StartWorkerThread(EndSdlThread, [&] {
            int button = -1;
            const bool ok = SDL_ShowMessageBox(&data, &button);
            const std::lock_guard<std::mutex> held(lock);
            shown = ok;
            pressed = button;
            done = true;
            answered.notify_one();
        });
    } catch (const std::system_error&) {
        // No thread to spare: the box waits here, deaf to a close but not to a signal.
        return SDL_ShowMessageBox(&data, &pressed);
    }
    constexpr auto kEventsEvery = std::chrono::milliseconds(20);
    std::unique_lock<std::mutex> held(lock);
    while (!done) {
        held.unlock();
        SDL_PumpEvents();
        // The watch has queued every event.
        SDL_FlushEvents(0, 0xFFFF);
        // A close noted before the box's processes began would find none to end.
        if (StopRequested()) WakeStopWatchdog();
        held.lock();
        answered.wait_for(held, kEventsEvery, [&] { return done; });
    }
    held.unlock();
    box.join();
    return shown;
}

}  // namespace

bool CreateMainWindow(const char* title) {
    // The start-up's own message says only that there is no window; the log says why.
    if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) {
        SDL_Log("The video system did not start: %s", SDL_GetError());
        return false;
    }
    g_MainWindow = SDL_CreateWindow(GameTextToUtf8(title ? title : "").c_str(), 640, 480,
                                    SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!g_MainWindow) {
        SDL_Log("The window could not be made: %s", SDL_GetError());
        return false;
    }
    if (SDL_Surface* icon = MakeAppIcon()) {
        SDL_SetWindowIcon(g_MainWindow, icon);
        SDL_DestroySurface(icon);
    }
    return true;
}

bool OnWindowThread(const WindowContext& context) {
    return context.window.thread == std::thread::id() || context.window.thread == std::this_thread::get_id();
}

void DestroyMainWindow() {
    if (g_MainWindow) SDL_DestroyWindow(g_MainWindow);
    SDL_Quit();
    g_MainWindow = nullptr;
}

SDL_Window* GetMainWindow() {
    return g_MainWindow;
}

WindowSize FitInitialWindowSize(int usableWidth, int usableHeight) {
    if (usableWidth <= 0 || usableHeight <= 0) return {kInitialWindowWidth, kInitialWindowHeight};
    if (usableWidth >= kInitialWindowWidth && usableHeight >= kInitialWindowHeight)
        return {kInitialWindowWidth, kInitialWindowHeight};
    // The largest 16:9 size inside: the height bounds it, or the width does.
    if (int64_t(usableWidth) * 9 >= int64_t(usableHeight) * 16)
        return {static_cast<int>(int64_t(usableHeight) * 16 / 9), usableHeight};
    return {usableWidth, static_cast<int>(int64_t(usableWidth) * 9 / 16)};
}

void SetInitialWindowSize(bool& done) {
    if (done || !g_MainWindow) return;
    done = true;
    SDL_Rect usable{};
    const SDL_DisplayID display = SDL_GetDisplayForWindow(g_MainWindow);
    if (!display || !SDL_GetDisplayUsableBounds(display, &usable)) usable = {};
    const WindowSize size = FitInitialWindowSize(usable.w, usable.h);
    SDL_SetWindowSize(g_MainWindow, size.width, size.height);
    if (usable.w > 0 && usable.h > 0) {
        SDL_SetWindowPosition(g_MainWindow, usable.x + (usable.w - size.width) / 2,
                              usable.y + (usable.h - size.height) / 2);
    } else {
        SDL_SetWindowPosition(g_MainWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
}

int ShowMessageBox(const char* message, const char* caption, int buttonSet, int kind,
                   const WindowContext* window) {
    SDL_MessageBoxButtonData buttons[2];
    int count = 0;
    int result = 0;
    constexpr SDL_MessageBoxButtonFlags kEnter = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    constexpr SDL_MessageBoxButtonFlags kEscape = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    if (buttonSet == 1) {
        buttons[count++] = {kEnter, 0, "OK"};
        buttons[count++] = {kEscape, 1, "Cancel"};
        result = 1;
    } else if (buttonSet == 2) {
        buttons[count++] = {kEnter, 2, "Yes"};
        buttons[count++] = {kEscape, 3, "No"};
        result = 3;
    } else {
        buttons[count++] = {kEnter | kEscape, 0, "OK"};
    }
    const std::string captionUtf8 = GameTextToUtf8(caption ? caption : "");
    const std::string messageUtf8 = GameTextToUtf8(message ? message : "");
    // Once the program has been asked to stop, no box waits for a click.
    if (BoxesToStandardError() || StopRequested()) {
        LogLine(captionUtf8 + ": " + messageUtf8);
        return result;
    }
    SDL_MessageBoxFlags flags = kind == 2   ? SDL_MESSAGEBOX_ERROR
                                : kind == 1 ? SDL_MESSAGEBOX_WARNING
                                            : SDL_MESSAGEBOX_INFORMATION;
    SDL_MessageBoxData data{};
    data.flags = flags;
    data.window = g_MainWindow;
    data.title = captionUtf8.c_str();
    data.message = messageUtf8.c_str();
    data.numbuttons = count;
    data.buttons = buttons;
    int pressed = -1;
    // SDL shows the box from processes of its own and waits for them whatever
    // signal comes; a stop ends them.
    const BoxOnShow onShow;
    bool shown = false;
    if (window && g_MainWindow && g_AppContext.windowReady && OnWindowThread(*window)) {
        shown = ShowBoxWhileWindowAnswers(data, pressed);
    } else {
        shown = SDL_ShowMessageBox(&data, &pressed);
    }
    if (shown && pressed >= 0 && !StopRequested()) result = pressed;
    return result;
}

bool AskYesNo(const char* message, const char* caption, const WindowContext* window) {
    return ShowMessageBox(message, caption, 2, 0, window) == 2;
}

bool SetScreenSaverEnabled(bool enable) {
    bool wasEnabled = SDL_ScreenSaverEnabled();
    if (enable) {
        SDL_EnableScreenSaver();
    } else {
        SDL_DisableScreenSaver();
    }
    return wasEnabled;
}

void SetBusyCursor(WindowState& window, bool busy) {
    if (busy) {
        if (!window.busyCursor) window.busyCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
        if (window.busyCursor) SDL_SetCursor(window.busyCursor);
    } else {
        SDL_SetCursor(SDL_GetDefaultCursor());
    }
}

void ShowMessageInBox(const WindowContext* window, const char* message) {
    if (IsBatchMode()) {
        LogLine(std::string("error: ") + message);
        return;
    }
    bool wasEnabled = SetScreenSaverEnabled(true);
    PathString caption(g_AppContext.windowTitle);
    const char* suffix = g_AppContext.texts.GetText(35);
    caption.Append(1, " ");
    caption.Append(static_cast<int>(std::strlen(suffix)), suffix);
    ShowMessageBox(message, caption.c_str(), 0, 2, window);
    SetScreenSaverEnabled(wasEnabled);
}

int ShowInfoBox(const WindowContext* window, const char* message, const char* caption, int buttonSet) {
    bool wasEnabled = SetScreenSaverEnabled(true);
    int pressed = ShowMessageBox(message, caption, buttonSet, 0, window);
    SetScreenSaverEnabled(wasEnabled);
    return pressed;
}
