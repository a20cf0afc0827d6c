#pragma once
// SDL keys to Windows virtual-key codes, translated once at the event layer.
#include <SDL3/SDL_keyboard.h>

#include <span>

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
