#pragma once
// The free camera's devices, read through SDL: keyboard and mouse state and
// the first connected gamepad.

// Installs the reader the free camera steers by.
void InstallFreeCameraInput();
