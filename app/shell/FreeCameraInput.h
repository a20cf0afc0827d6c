#pragma once
// The free camera's devices, read through SDL: keyboard and mouse state and
// the first connected gamepad.

class FreeCameraInput;

// The reader the free camera steers by.
FreeCameraInput* MakeFreeCameraInput();
