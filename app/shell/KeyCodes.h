#pragma once
// SDL keys to Windows virtual-key codes, translated once at the event layer,
// and the port through which the scene injects keys and names them.
#include <SDL3/SDL_keyboard.h>

#include <span>

#include "scene/InputEventLog.h"

struct ScancodeVirtualKey {
    SDL_Scancode scancode;
    int virtualKey;
};

// The pairs in the order they are searched.
std::span<const ScancodeVirtualKey> ScancodeVirtualKeyTable();

// Windows virtual-key code of an SDL key; 0 for none.
int ScancodeToVirtualKey(SDL_Scancode scancode, SDL_Keycode key);
// SDL's name of the first scancode whose pair has this code, or null.
const char* ScancodeNameOfCode(int code);

// Keys posted to the event layer's routers, named by SDL.
class ShellInputKeys : public InputKeys {
public:
    void PostKeyDown(int key) override;
    void PostKeyUp(int key) override;
    const char* KeyCodeName(int code) override;
    bool ShiftHeld() override;
    bool CtrlHeld() override;
};
