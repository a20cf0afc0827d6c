#pragma once
// The free camera's devices, read through SDL: keyboard and mouse state and
// the first connected gamepad.

#include "app/shell/WindowContext.h"

class FreeCameraInput;

// The reader the free camera steers by; the window's held keys are released
// through it.
FreeCameraInput* MakeFreeCameraInput(WindowContext* window);
