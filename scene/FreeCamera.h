#pragma once
// The switches that take the game away from the human: the autopilot, the
// side-view auto play (Tab) and the free fly-through camera (F3).
#include <cstdint>

#include "geometry/Vec3.h"

// One tick's look at the devices that steer the free camera.
struct FreeCameraInputState {
    bool keyboardFree = true;  // the developer overlay does not want the keyboard
    bool mouseFree = true;     // nor the mouse
    bool forward = false, back = false, left = false, right = false, up = false, down = false;
    bool shift = false;
    bool rightButton = false;
    float mouseDx = 0.0f, mouseDy = 0.0f;  // relative motion since the last read
    bool gamepad = false;                  // a gamepad is connected
    int16_t leftX = 0, leftY = 0, rightX = 0, rightY = 0;
    int16_t leftTrigger = 0, rightTrigger = 0;
    bool leftShoulder = false;
};

// The shell's side of the switches: the devices and the held keys.
class FreeCameraInput {
public:
    virtual ~FreeCameraInput() = default;
    virtual FreeCameraInputState Read() = 0;
    virtual void ResetRelativeMouse() = 0;
    // Lets go of every held key.
    virtual void ReleaseHeldKeys() = 0;
};
// The input in the free-camera port; null when none is installed (no keys held,
// nothing read).
FreeCameraInput* GetFreeCameraInput();

struct FreeCameraResult {
    Vec3 position;
    Vec3 direction;
    bool active = false;
};

void SetAutopilot(bool on);
bool ToggleAutoPlay();
void SetPressCamActive(bool running);
void ToggleHumanControl(bool wasAutoPlay);
void SetFreeCamera(bool on);
bool FreeCameraActive();
bool AutopilotOrFreeCamera();
bool AutoPlayActive();
bool AutopilotActive();
FreeCameraResult UpdateFreeCamera(const Vec3& cameraPosition, const Vec3& cameraDirection);

// The free camera's own state, for tests and the developer tools.
struct FreeCameraState {
    bool started = false;
    Vec3 position;
    float yaw = 0.0f, pitch = 0.0f;
};
const FreeCameraState& GetFreeCameraState();
// Back to start-up: every switch off.
void ResetControlSwitches();
