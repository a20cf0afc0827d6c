/*
 * Takes a snapshot of the keyboard, the relative mouse and one gamepad through SDL each time Read
 * is called. Keys and mouse are filled in even while the debug overlay wants them, so whoever uses
 * the snapshot has to look at keyboardFree and mouseFree first. Mouse motion is used up by reading
 * it, which is what ResetRelativeMouse relies on.
 */
#include "app/shell/FreeCameraInput.h"

#include <SDL3/SDL.h>

#include "app/shell/Events.h"
#include "devtools/DebugOverlay.h"
#include "scene/FreeCamera.h"

namespace {

class SdlFreeCameraInput final : public FreeCameraInput {
public:
    explicit SdlFreeCameraInput(WindowContext* window) : m_window(window) {}
    FreeCameraInputState Read() override {
        FreeCameraInputState s;
        s.keyboardFree = !DebugOverlayWantsKeyboard();
        s.mouseFree = !DebugOverlayWantsMouse();
        int count = 0;
        const bool* keys = SDL_GetKeyboardState(&count);
        // A scancode at or past SDL's count, or a missing key array, reads as not held instead of
        // reading outside the array.
        auto held = [&](SDL_Scancode code) { return keys && code < count && keys[code]; };
        s.forward = held(SDL_SCANCODE_W);
        s.back = held(SDL_SCANCODE_S);
        s.left = held(SDL_SCANCODE_A);
        s.right = held(SDL_SCANCODE_D);
        s.up = held(SDL_SCANCODE_E);
        s.down = held(SDL_SCANCODE_Q);
        s.shift = held(SDL_SCANCODE_LSHIFT) || held(SDL_SCANCODE_RSHIFT);
        float dx = 0.0f, dy = 0.0f;
        // SDL gives the motion since the last call and starts again from zero, so one snapshot may
        // ask only once.
        const SDL_MouseButtonFlags buttons = SDL_GetRelativeMouseState(&dx, &dy);
        s.rightButton = (buttons & SDL_BUTTON_RMASK) != 0;
        s.mouseDx = dx;
        s.mouseDy = dy;
        if (SDL_Gamepad* pad = FirstGamepad()) {
            s.gamepad = true;
            s.leftX = SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_LEFTX);
            s.leftY = SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_LEFTY);
            s.rightX = SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_RIGHTX);
            s.rightY = SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_RIGHTY);
            s.leftTrigger = SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_LEFT_TRIGGER);
            s.rightTrigger = SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER);
            s.leftShoulder = SDL_GetGamepadButton(pad, SDL_GAMEPAD_BUTTON_LEFT_SHOULDER);
        }
        return s;
    }
    void ResetRelativeMouse() override {
        float dx = 0.0f, dy = 0.0f;
        // The values are thrown away; the call itself makes the next Read start from zero.
        SDL_GetRelativeMouseState(&dx, &dy);
    }
    void ReleaseHeldKeys() override {
        // The leading :: picks the free function; the bare name would find this member, which
        // takes no window.
        if (m_window) ::ReleaseHeldKeys(*m_window);
    }

private:
    // The first connected gamepad, opened on first use.
    SDL_Gamepad* FirstGamepad() {
        // A pad that went away is forgotten and the list is asked again on each call, so one
        // plugged in later is picked up.
        if (m_pad && SDL_GamepadConnected(m_pad)) return m_pad;
        m_pad = nullptr;
        int count = 0;
        SDL_JoystickID* ids = SDL_GetGamepads(&count);
        if (ids && count > 0) {
            // A pad already opened, by the gamepad events for instance, is shared: SDL counts
            // opens, and a second one would need a second close.
            m_pad = SDL_GetGamepadFromID(ids[0]);
            if (!m_pad) m_pad = SDL_OpenGamepad(ids[0]);
        }
        SDL_free(ids);
        return m_pad;
    }
    WindowContext* m_window;
    SDL_Gamepad* m_pad = nullptr;
};

}  // namespace

// The caller owns the reader; the window is only borrowed and must outlive it.
FreeCameraInput* MakeFreeCameraInput(WindowContext* window) {
    return new SdlFreeCameraInput(window);
}
