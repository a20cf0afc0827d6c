#pragma once
// The front-end screen base. The current screen lives in
// g_GameSingletons[GameSingletons::CurrentScreen] and is destroyed through the
// virtual destructor.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/core/GameClock.h"
#include "frontend/Widget.h"

struct DIBitmap;

// What the front end needs of the shell above it.
class FrontEndShell {
public:
    virtual ~FrontEndShell() = default;
    virtual bool ShiftHeld() = 0;
    // Returns the setting in force before the call.
    virtual bool SetScreenSaverEnabled(bool enable) = 0;
    // Shows the front-end frame (tests count frames with it).
    virtual void PresentFrame() = 0;
    virtual WallClockTime Now() = 0;
    // Starts gamepad input at start-up.
    virtual void StartGamepadInput() = 0;
    // An information box with an OK button; the texts are 8-bit game texts.
    virtual void ShowInfoBox(const char* text, const char* caption) = 0;
};

// No shell (tests run so): shift is up, the screen saver is left as it is, the
// frame is presented directly, the time is the wall clock's and there is no
// gamepad input.
class InertFrontEndShell : public FrontEndShell {
public:
    bool ShiftHeld() override { return false; }
    bool SetScreenSaverEnabled(bool enable) override;
    void PresentFrame() override;
    WallClockTime Now() override { return GetWallClockTime(); }
    void StartGamepadInput() override;
    // Logs the text instead.
    void ShowInfoBox(const char* text, const char* caption) override;
};

FrontEndShell& TheFrontEndShell();

// Plays a sound of the sound list through the audio manager, when there is one.
void PlayFrontEndSound(int index);
// The one way the front-end frame reaches the window: the screens, the splash
// and the shell's redraws all present through it.
void PresentFrontEnd();

constexpr int kMaxWidgets = 256;

// Command pairs beyond the window messages: a loop flipbook at its end frame,
// and the indexes that stand for the screen after a mouse message or Enter.
constexpr int kCmdLoopEnd = 102;
constexpr int kCmdScreenIndex = 100;
constexpr int kCmdEnterIndex = 101;

class Screen {
public:
    Screen();
    virtual ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // Sees every key press before the held widget; nonzero consumes it.
    virtual int OnKey(int key);
    virtual void OnCommand(int message, int index) = 0;

    // Virtual only so that the shell's tests can record what reaches a screen.
    virtual int RouteKey(int message, int key);
    virtual int RouteMouse(int message, int x, int y);
    virtual int Draw();
    virtual int Tick();
    void Refresh();
    void SetFullRedraw(int on) { fullRedraw = on; }
    int IsBackgroundPaletted() const { return backgroundPaletted; }

    // Builds a widget of class W in the next slot; the screen owns it. Null
    // once all kMaxWidgets slots are taken.
    template <class W>
    W* AddWidget(const typename W::Layout& layout) {
        return nextIndex < kMaxWidgets ? static_cast<W*>(AddWidget(std::make_unique<W>(this, layout)))
                                       : nullptr;
    }
    // Takes the next slot; a widget beyond the last slot is dropped (null).
    Widget* AddWidget(std::unique_ptr<Widget> widget);
    Widget* GetWidget(int index) const {
        return index >= 0 && index <= lastIndex ? widgets[index].get() : nullptr;
    }
    int LastIndex() const { return lastIndex; }
    void FocusNext();
    void FocusPrevious();
    // Left (-1) or Right (+1): to the next widget that way on the screen.
    void FocusToward(int direction);
    bool IsButtonAt(int index) const;
    void SetAllHover(int value);
    void SetHeldExceptButtons(int value);
    void SetHeldOfKind(int kind, int value);
    int FindHeldWidget() const;
    int FindFocusedWidget(int* index) const;
    void CheckWidgets() const {}
    DIBitmap* GetBackground() const { return background; }

protected:
    // Loads the background and keeps its paletted flag. A large picture comes
    // later: the screen is drawn without it until it has been decoded.
    void LoadBackground(const char* name);

    DIBitmap* background = nullptr;
    int32_t backgroundPaletted = 0;
    std::string backgroundName;
    std::string title;  // drawn when not empty
    int32_t titleX = 0, titleY = 0;
    // Slots 0 to lastIndex take part in drawing and routing; empty ones are
    // skipped.
    std::array<std::unique_ptr<Widget>, kMaxWidgets> widgets;
    int32_t lastIndex = -1;
    int32_t fullRedraw = 1;
    int32_t redrawRequested = 0;
    int32_t pressedIndex = -1;
    int32_t pointerWasOverWidget = 1;
    DIBitmap* scratchArt = nullptr;
    int32_t scratchWidth = 0, scratchHeight = 0;
    int32_t nextIndex = 0;
    WallClockTime lastTick{};

private:
    bool IsFocusable(int index) const;
    // The first widget that takes the focus, or -1.
    int FirstFocusable() const;
    void GiveFocus(int index);
};

// Fills the front-end frame with black and presents it.
void ClearFrontEndFrame();
