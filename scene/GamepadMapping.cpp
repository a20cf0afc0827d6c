/*
 * Turns gamepad input into key presses and releases, so that the rest of the game sees a keyboard.
 * Buttons, and triggers past their threshold, become a binding number that picks a row of
 * GamepadButtonTable; stick directions go through UpdateStickSources instead. Both paths end in a
 * GamepadKeySource, which posts the key and remembers it until release. This state sits in g_Pad,
 * shared by all pads, with the default actions in force until ReadGamepadBindings finds the
 * options object.
 */
#include "scene/GamepadMapping.h"

#include <string>

#include "app/core/GameSingletons.h"
#include "app/core/IniFile.h"
#include "base/CaseBlind.h"
#include "scene/DeviceObjects.h"
#include "scene/InputEventLog.h"
#include "scene/Match.h"
#include "scene/Sceneman.h"

// The row number is the binding: GamepadButtonToBinding, kTriggerBindings and the arrays in g_Pad
// all count on this order.
const GamepadButtonEntry GamepadButtonTable[kGamepadBindingCount] = {
    {"A", "Attack", 13},
    {"B", "Jump", 27},
    {"X", "SpeedBurst", 0},
    {"Y", "Pass", 0},
    {"LeftShoulder", "Goalie", 0},
    {"RightShoulder", "QuickShot", 0},
    {"LeftTrigger", "None", 0},
    {"RightTrigger", "Shoot", 0},
    {"DPadUp", "None", 37},
    {"DPadDown", "None", 39},
    {"DPadLeft", "Substitute1", 37},
    {"DPadRight", "Substitute2", 39},
    {"Back", "Camera", 0},
    {"Start", "Pause", 27},
};

// Row 0 must stay "None": FindAction falls back to it, and its key 0 makes Press do nothing. The
// key column is read only where binding is -1.
const GamepadActionEntry GamepadActionTable[kGamepadActionCount] = {
    {"None", -1, 0},          {"Attack", 4, 0},    {"SpeedBurst", 5, 0}, {"Shoot", 6, 0},
    {"Pass", 7, 0},           {"QuickShot", 8, 0}, {"Jump", 9, 0},       {"Substitute1", -1, '1'},
    {"Substitute2", -1, '2'}, {"Camera", -1, 9},   {"Goalie", -1, 'G'},  {"Pause", -1, 27},
};

namespace {

constexpr int kTriggerBindings[2] = {6, 7};
constexpr int kStickThreshold = 16384;
constexpr int kActiveThreshold = 8192;
constexpr int kTriggerPress = 16384;
constexpr int kTriggerRelease = 8192;

// In the order of GamepadState::stick, which is also that of the first four entries of
// g_KeyBindings.
const char* const kStickNames[kStickDirectionCount] = {"Stick up", "Stick down", "Stick left", "Stick right"};
constexpr int kStickMenuKeys[kStickDirectionCount] = {37, 39, 37, 39};

// Case is ignored, so "shoot" finds "Shoot". The result is never null: an unknown name counts as
// "None".
const GamepadActionEntry* FindAction(const std::string& name) {
    for (const GamepadActionEntry& a : GamepadActionTable) {
        if (EqualsNoCase(a.name, name.c_str())) return &a;
    }
    return &GamepadActionTable[0];
}

struct GamepadState {
    bool stick[kStickDirectionCount] = {};
    bool trigger[2] = {};
    bool bindingsRead = false;
    const GamepadActionEntry* chosen[kGamepadBindingCount] = {};
    uint32_t activePad = 0;
    GamepadKeySource buttons[kGamepadBindingCount];
    GamepadKeySource sticks[kStickDirectionCount];

    GamepadState() {
        for (int i = 0; i < kGamepadBindingCount; ++i)
            chosen[i] = FindAction(GamepadButtonTable[i].defaultAction);
    }
};

GamepadState g_Pad;

// Runs over all four directions after a change of one axis. Those that did not change post
// nothing, since Press ignores a held source and Release posts only for a held one. A direction
// held while a match starts keeps its menu key until the stick returns.
void UpdateStickSources() {
    const bool inMatch = GamepadInMatch();
    for (int d = 0; d < kStickDirectionCount; ++d) {
        if (g_Pad.stick[d]) {
            if (inMatch) {
                g_Pad.sticks[d].Press(static_cast<int>(g_KeyBindings[d]), kStickNames[d], KeyBindingNames[d]);
            } else {
                g_Pad.sticks[d].Press(kStickMenuKeys[d], kStickNames[d], nullptr);
            }
        } else {
            g_Pad.sticks[d].Release();
        }
    }
}

}  // namespace

void GamepadKeySource::Press(int pressKey, const char* sourceName, const char* actionName) {
    // A held source keeps its first key, so repeated reports post one key-down and the later
    // key-up matches it.
    if (held || pressKey == 0) return;
    key = pressKey;
    name = sourceName;
    action = actionName;
    held = true;
    LogInputEvent(name, static_cast<uint32_t>(key), true, action);
    TheInputKeys().PostKeyDown(key);
}

void GamepadKeySource::Release() {
    if (held) {
        LogInputEvent(name, static_cast<uint32_t>(key), false, action);
        TheInputKeys().PostKeyUp(key);
    }
    *this = GamepadKeySource();
}

int GamepadButtonToBinding(int button) {
    switch (button) {
        case 0:
        case 1:
        case 2:
        case 3:
            return button;
        case 9:
            return 4;
        case 10:
            return 5;
        case 11:
        case 12:
        case 13:
        case 14:
            // 11 to 14 become 8 to 11, the DPad rows. Rows 6 and 7 do not occur here because the
            // triggers arrive as axes.
            return button - 3;
        case 4:
            return 12;
        case 6:
            return 13;
        default:
            return -1;
    }
}

bool GamepadInMatch() {
    return IsMatchRunning() && g_KeyboardDevice;
}

void ReadGamepadBindings() {
    // Until the options object exists nothing is marked as read, so each later call tries again.
    if (g_Pad.bindingsRead || !g_GameSingletons[GameSingletons::Options]) return;
    for (int i = 0; i < kGamepadBindingCount; ++i) {
        const GamepadButtonEntry& b = GamepadButtonTable[i];
        g_Pad.chosen[i] = FindAction(TrimBlanks(ReadIniString("Gamepad", b.name, b.defaultAction)));
    }
    g_Pad.bindingsRead = true;
}

void SetGamepadBindingPressed(int binding, bool pressed) {
    if (binding < 0 || binding >= kGamepadBindingCount) return;
    GamepadKeySource& source = g_Pad.buttons[binding];
    if (!pressed) {
        source.Release();
        return;
    }
    ReadGamepadBindings();
    const GamepadButtonEntry& button = GamepadButtonTable[binding];
    if (GamepadInMatch()) {
        const GamepadActionEntry* action = g_Pad.chosen[binding];
        // RightTrigger with "Shoot" gives g_KeyBindings[6]; DPadLeft with "Substitute1" has
        // binding -1 and gives '1' itself.
        const int key = action->binding >= 0 ? static_cast<int>(g_KeyBindings[action->binding]) : action->key;
        source.Press(key, button.name, action->name);
    } else {
        source.Press(button.menuKey, button.name, nullptr);
    }
}

void OnGamepadAxis(uint32_t padId, int axis, int value) {
    // Small drift of a resting stick does not make its pad the active one.
    if (value < -kActiveThreshold || value > kActiveThreshold) g_Pad.activePad = padId;
    switch (axis) {
        case kPadAxisLeftX:
            g_Pad.stick[2] = value < -kStickThreshold;
            g_Pad.stick[3] = value > kStickThreshold;
            UpdateStickSources();
            break;
        case kPadAxisLeftY:
            g_Pad.stick[0] = value < -kStickThreshold;
            g_Pad.stick[1] = value > kStickThreshold;
            UpdateStickSources();
            break;
        case kPadAxisLeftTrigger:
        case kPadAxisRightTrigger: {
            const int t = axis - kPadAxisLeftTrigger;
            // Hysteresis: a trigger resting near the press point does not chatter.
            const bool pressed = g_Pad.trigger[t] ? value > kTriggerRelease : value > kTriggerPress;
            // Only a change is passed on: 17000 presses, 10000 keeps the trigger held, 8192
            // releases it.
            if (pressed != g_Pad.trigger[t]) {
                g_Pad.trigger[t] = pressed;
                SetGamepadBindingPressed(kTriggerBindings[t], pressed);
            }
            break;
        }
        default:
            break;
    }
}

void OnGamepadButton(uint32_t padId, int button, bool down) {
    g_Pad.activePad = padId;
    const int binding = GamepadButtonToBinding(button);
    if (binding >= 0) SetGamepadBindingPressed(binding, down);
}

void OnGamepadRemoved() {
    // The flags are cleared first: UpdateStickSources releases by them, and a trigger flag left
    // true would hide the next press.
    for (bool& s : g_Pad.stick) s = false;
    for (bool& t : g_Pad.trigger) t = false;
    UpdateStickSources();
    for (GamepadKeySource& source : g_Pad.buttons) source.Release();
}

uint32_t GetActiveGamepadId() {
    return g_Pad.activePad;
}

int GetGamepadButtonCount() {
    return kGamepadBindingCount;
}

GamepadBindingInfo GetGamepadBinding(int i) {
    if (i < 0 || i >= kGamepadBindingCount) return {"", ""};
    ReadGamepadBindings();
    const GamepadButtonEntry& button = GamepadButtonTable[i];
    return {button.name, g_Pad.bindingsRead ? g_Pad.chosen[i]->name : button.defaultAction};
}

const GamepadKeySource& GetGamepadSource(int binding) {
    return g_Pad.buttons[binding < 0 || binding >= kGamepadBindingCount ? 0 : binding];
}

const GamepadKeySource& GetStickSource(int direction) {
    return g_Pad.sticks[direction < 0 || direction >= kStickDirectionCount ? 0 : direction];
}

void ResetGamepadMapping() {
    // The constructor puts the default actions back, ready for a press before the section is read
    // again.
    g_Pad = GamepadState();
}
