#pragma once
#include "scene/EngineObject.h"

// The input-device objects: keyboard (86), gamepads (87-88), joysticks
// (89-90) and mouse (91). They come first in the active list.
class DeviceObject : public EngineObject {
public:
    DeviceObject(int id, ObjectDef* def) : EngineObject(id, def) {}
};

class InputDeviceObj : public DeviceObject {
public:
    InputDeviceObj(int id, ObjectDef* def) : DeviceObject(id, def) {}
};

class KeyboardDeviceObj : public InputDeviceObj {
public:
    KeyboardDeviceObj(int id, ObjectDef* def) : InputDeviceObj(id, def) {}
};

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
