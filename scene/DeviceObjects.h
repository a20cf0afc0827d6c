#pragma once
#include <cstdint>
#include <memory>

#include "scene/EngineObject.h"

// One key event of the keyboard device's table. flags: bits 0-14 the key-slot
// bit; the same bit shifted up by 16 asks for a double tap; bit 29 or 30 on a
// press is a hold; bit 30 on a release is a short release; bit 31 marks a
// release. An event matches the held word H when (H & mask) == required.
struct KeyInputEvent {
    uint32_t flags;
    uint32_t required;
    uint32_t mask;
    uint32_t command;
};

constexpr uint32_t kKeyEventRelease = 0x80000000u;
constexpr uint32_t kKeyEventShort = 0x40000000u;
constexpr uint32_t kKeyEventHold = 0x60000000u;
constexpr int kKeySlotCount = 8;
constexpr int kKeyBindingCount = 10;
constexpr int kKeyGroupCount = 16;
constexpr int kDefaultKeyEventCount = 25;
constexpr uint32_t kDoubleTapMs = 250;
// The scene message that carries a key command.
constexpr int kKeyCommandMessage = 67;

// The built-in events: words 2 and 3 hold the chord keys and the don't-care
// keys until InitKeyInput converts them to required and mask.
extern const KeyInputEvent DefaultKeyInputEvents[kDefaultKeyEventCount];
// Key slot s takes binding KeySlotToBinding[s].
extern const int KeySlotToBinding[kKeySlotCount];
// The bound virtual-key codes in binding order: Forward, Stop, RotateLeft,
// RotateRight, Attack, SpeedBurst, Shoot, Pass, QuickShot, Jump.
extern uint32_t g_KeyBindings[kKeyBindingCount];
extern const char* const KeyBindingNames[kKeyBindingCount];

// 1 + the position of the highest set bit among the low 15 bits; 0 for none.
int KeyGroupIndex(uint32_t keyBits);

// The events of one device, grouped by the slot of their own key.
struct KeyInputSet {
    int32_t keyCount = 0;
    std::unique_ptr<KeyInputEvent[]> downList[kKeyGroupCount];
    std::unique_ptr<KeyInputEvent[]> upList[kKeyGroupCount];
    int32_t upCount[kKeyGroupCount] = {};
    int32_t downCount[kKeyGroupCount] = {};
    int32_t eventCount = 0;
    uint16_t keys[kKeySlotCount] = {};
};

// The input-device objects: keyboard (86), gamepads (87-88), joysticks
// (89-90) and mouse (91). They come first in the active list.
class DeviceObject : public EngineObject {
public:
    DeviceObject(int id, ObjectDef* def);
    ~DeviceObject() override;

    KeyInputSet* GetCurrentSet() const { return currentSet; }
    int GetSetCount() const { return setCount; }
    EngineObject* GetMessageTarget() const { return messageTarget; }
    EngineObject* GetControlledObject() const { return controlledObject; }
    void SetControlledObject(EngineObject* object) { controlledObject = object; }

protected:
    friend bool InitKeyInput(std::unique_ptr<KeyInputSet[]>& sets, int16_t& setCount, DeviceObject* device);

    std::unique_ptr<KeyInputSet[]> sets;
    int16_t setCount = 0;
    int16_t currentSetIndex = 0;
    KeyInputSet* currentSet = nullptr;
    EngineObject* controlledObject = nullptr;
    // Nothing changes it: the device's own message handlers receive its commands.
    EngineObject* messageTarget = nullptr;
};

// Builds the device's single key-event set; always true.
bool InitKeyInput(std::unique_ptr<KeyInputSet[]>& sets, int16_t& setCount, DeviceObject* device);

class InputDeviceObj : public DeviceObject {
public:
    InputDeviceObj(int id, ObjectDef* def) : DeviceObject(id, def) {}
};

// The keyboard of a match: key presses and releases of its eight slots become
// key commands (message 67 to itself), and the held word steers the dromer.
class KeyboardDeviceObj : public InputDeviceObj {
public:
    KeyboardDeviceObj(int id, ObjectDef* def);
    ~KeyboardDeviceObj() override;

    // -1 when vk is bound to no slot, 1 when a command was delivered, else 0.
    int OnKeyDown(int vk);
    int OnKeyUp(int vk);
    // Once a tick: delivers hold events whose key has been down long enough.
    void UpdateHeldKeys();
    // Takes a held key's press again; -1 when the slot is out of range or up.
    int RepeatKey(unsigned slot);
    // Keys in binding order; at most ten are taken. Writes the "Keys" section.
    void SetKeyBindings(const uint32_t* keys, int count);
    static uint32_t* GetKeyBindings();

    uint32_t GetHeldKeys() const { return held; }
    void SetHeldKeys(uint32_t word) { held = word; }
    uint32_t GetHeldBefore() const { return heldBefore; }
    uint32_t GetHoldPending() const { return holdPending; }

private:
    void Deliver(uint32_t command);
    int FindSlot(int vk) const;

    uint32_t held = 0;
    uint32_t heldBefore = 0;
    uint32_t holdPending = 0;
    uint32_t prevPress[16] = {};
    uint32_t lastPress[16] = {};
    uint32_t prevRelease[16] = {};
    uint32_t lastRelease[16] = {};
    uint32_t doubleTapMs = kDoubleTapMs;
    const KeyInputEvent* armed[16] = {};
};

// The ten bindings of the "Keys" section, the current ones as defaults. Values
// outside the key range keep the current binding.
uint32_t* ReadKeyBindings();

class GamepadDeviceObj : public InputDeviceObj {
public:
    GamepadDeviceObj(int id, ObjectDef* def) : InputDeviceObj(id, def) {}
};

class JoystickDeviceObj : public InputDeviceObj {
public:
    JoystickDeviceObj(int id, ObjectDef* def) : InputDeviceObj(id, def) {}
};

class MouseDeviceObj : public InputDeviceObj {
public:
    MouseDeviceObj(int id, ObjectDef* def) : InputDeviceObj(id, def) {}
};

// The keyboard device of the match, or null.
extern KeyboardDeviceObj* g_KeyboardDevice;
