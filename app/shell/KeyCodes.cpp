/*
 * One constant table of pairs serves both directions of the key translation. Going from SDL to a
 * code, letters and the digit row are computed and the table answers for the rest; going back from
 * a code to a name, only the table is asked. Both searches stop at the first match, so the order
 * of the pairs decides which key stands for a code that two keys share.
 */
#include "app/shell/KeyCodes.h"

namespace {

// Searched in this order; Alt keys have no entry. F10 is here although a
// Windows window only sees it as a system key: the F10 hotkey needs it.
constexpr ScancodeVirtualKey kScancodeVirtualKeyTable[] = {
    {SDL_SCANCODE_RETURN, 13},
    {SDL_SCANCODE_ESCAPE, 27},
    {SDL_SCANCODE_BACKSPACE, 8},
    {SDL_SCANCODE_TAB, 9},
    {SDL_SCANCODE_SPACE, 32},
    {SDL_SCANCODE_MINUS, 189},
    {SDL_SCANCODE_EQUALS, 187},
    {SDL_SCANCODE_LEFTBRACKET, 219},
    {SDL_SCANCODE_RIGHTBRACKET, 221},
    {SDL_SCANCODE_BACKSLASH, 220},
    {SDL_SCANCODE_SEMICOLON, 186},
    {SDL_SCANCODE_APOSTROPHE, 222},
    {SDL_SCANCODE_GRAVE, 192},
    {SDL_SCANCODE_COMMA, 188},
    {SDL_SCANCODE_PERIOD, 190},
    {SDL_SCANCODE_SLASH, 191},
    {SDL_SCANCODE_NONUSBACKSLASH, 226},
    {SDL_SCANCODE_CAPSLOCK, 20},
    {SDL_SCANCODE_F1, 112},
    {SDL_SCANCODE_F2, 113},
    {SDL_SCANCODE_F3, 114},
    {SDL_SCANCODE_F4, 115},
    {SDL_SCANCODE_F5, 116},
    {SDL_SCANCODE_F6, 117},
    {SDL_SCANCODE_F7, 118},
    {SDL_SCANCODE_F8, 119},
    {SDL_SCANCODE_F9, 120},
    {SDL_SCANCODE_F10, 121},
    {SDL_SCANCODE_F11, 122},
    {SDL_SCANCODE_F12, 123},
    {SDL_SCANCODE_PRINTSCREEN, 44},
    {SDL_SCANCODE_SCROLLLOCK, 145},
    {SDL_SCANCODE_PAUSE, 19},
    {SDL_SCANCODE_INSERT, 45},
    {SDL_SCANCODE_HOME, 36},
    {SDL_SCANCODE_PAGEUP, 33},
    {SDL_SCANCODE_DELETE, 46},
    {SDL_SCANCODE_END, 35},
    {SDL_SCANCODE_PAGEDOWN, 34},
    {SDL_SCANCODE_RIGHT, 39},
    {SDL_SCANCODE_LEFT, 37},
    {SDL_SCANCODE_DOWN, 40},
    {SDL_SCANCODE_UP, 38},
    {SDL_SCANCODE_NUMLOCKCLEAR, 144},
    {SDL_SCANCODE_KP_DIVIDE, 111},
    {SDL_SCANCODE_KP_MULTIPLY, 106},
    {SDL_SCANCODE_KP_MINUS, 109},
    {SDL_SCANCODE_KP_PLUS, 107},
    {SDL_SCANCODE_KP_ENTER, 13},
    {SDL_SCANCODE_KP_1, 97},
    {SDL_SCANCODE_KP_2, 98},
    {SDL_SCANCODE_KP_3, 99},
    {SDL_SCANCODE_KP_4, 100},
    {SDL_SCANCODE_KP_5, 101},
    {SDL_SCANCODE_KP_6, 102},
    {SDL_SCANCODE_KP_7, 103},
    {SDL_SCANCODE_KP_8, 104},
    {SDL_SCANCODE_KP_9, 105},
    {SDL_SCANCODE_KP_0, 96},
    {SDL_SCANCODE_KP_PERIOD, 110},
    {SDL_SCANCODE_APPLICATION, 93},
    {SDL_SCANCODE_LCTRL, 17},
    {SDL_SCANCODE_RCTRL, 17},
    {SDL_SCANCODE_LSHIFT, 16},
    {SDL_SCANCODE_RSHIFT, 16},
    {SDL_SCANCODE_LGUI, 91},
    {SDL_SCANCODE_RGUI, 92},
};
// A pair added or removed has to change this count too, or the build stops.
static_assert(sizeof kScancodeVirtualKeyTable / sizeof kScancodeVirtualKeyTable[0] == 67);

}  // namespace

// The span views a constant with static storage, so it stays valid for the whole run.
std::span<const ScancodeVirtualKey> ScancodeVirtualKeyTable() {
    return kScancodeVirtualKeyTable;
}

// The letter test comes first and ignores the scancode: a key that types q gives 81 ('Q') wherever
// it sits.
int ScancodeToVirtualKey(SDL_Scancode scancode, SDL_Keycode key) {
    // Letters follow the keyboard layout, digits their position.
    if (key >= 'a' && key <= 'z') return static_cast<int>(key - 'a' + 'A');
    // SDL numbers 1 to 9 consecutively, so the third key gives '1' + 2 = '3', whatever character
    // the layout puts there.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
    // SDL places 0 after 9, not before 1, so the range above cannot cover it.
    if (scancode == SDL_SCANCODE_0) return '0';
    for (const ScancodeVirtualKey& pair : kScancodeVirtualKeyTable) {
        if (pair.scancode == scancode) return pair.virtualKey;
    }
    return 0;
}

// Code 13 yields the name of Return, not of the keypad's Enter, and 16 and 17 the left Shift and
// Ctrl. Letters and digits have no pair and give null.
const char* ScancodeNameOfCode(int code) {
    for (const ScancodeVirtualKey& pair : kScancodeVirtualKeyTable) {
        if (pair.virtualKey == code) return SDL_GetScancodeName(pair.scancode);
    }
    return nullptr;
}
