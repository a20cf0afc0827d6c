#pragma once
// Gamepads act as keyboards: buttons, the two triggers and the left stick
// press and release keys. In a running match a button gives the key of its
// action from the "Gamepad" section; in the menus it gives a menu key. The
// shell feeds plain gamepad values in; keys go out through the input keys port.
#include <cstdint>

constexpr int kGamepadBindingCount = 14;
constexpr int kGamepadActionCount = 12;
constexpr int kStickDirectionCount = 4;

struct GamepadButtonEntry {
    const char* name;           // the ini key
    const char* defaultAction;  // an action name
    int menuKey;                // 0: none
};
extern const GamepadButtonEntry GamepadButtonTable[kGamepadBindingCount];

struct GamepadActionEntry {
    const char* name;
    int binding;  // a keyboard binding, or -1 for the fixed key
    int key;
};
extern const GamepadActionEntry GamepadActionTable[kGamepadActionCount];

// Remembers the key it pressed, so that its release releases that key even
// when the match started or ended in between.
struct GamepadKeySource {
    bool held = false;
    int key = 0;
    const char* name = nullptr;
    const char* action = nullptr;

    void Press(int pressKey, const char* sourceName, const char* actionName);
    void Release();
};

// SDL's gamepad button and axis numbers.
enum : int {
    kPadAxisLeftX = 0,
    kPadAxisLeftY = 1,
    kPadAxisLeftTrigger = 4,
    kPadAxisRightTrigger = 5,
};

// The binding of a gamepad button, or -1 for the buttons not used.
int GamepadButtonToBinding(int button);
// A button gives its action's key only while a match is running.
bool GamepadInMatch();

// Reads the "Gamepad" section once, when the options object exists.
void ReadGamepadBindings();
void SetGamepadBindingPressed(int binding, bool pressed);

// One gamepad input. Axis and button values as SDL gives them.
void OnGamepadAxis(uint32_t padId, int axis, int value);
void OnGamepadButton(uint32_t padId, int button, bool down);
// Any gamepad was unplugged: every key the gamepads hold is released.
void OnGamepadRemoved();

uint32_t GetActiveGamepadId();
int GetGamepadButtonCount();
struct GamepadBindingInfo {
    const char* button;
    const char* action;
};
GamepadBindingInfo GetGamepadBinding(int i);
const GamepadKeySource& GetGamepadSource(int binding);
const GamepadKeySource& GetStickSource(int direction);

// Back to the state of a new run: nothing held, the section unread.
void ResetGamepadMapping();
