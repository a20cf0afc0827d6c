#include "app/shell/Gamepad.h"

#include <SDL3/SDL.h>

#include "base/WorkerThread.h"
#include "scene/GamepadMapping.h"

void StartGamepadInput() {
    if (SDL_WasInit(SDL_INIT_GAMEPAD)) return;
    {
        // SDL's device threads start here.
        const ScopedProgramPriority atProgramPriority;
        if (!SDL_InitSubSystem(SDL_INIT_GAMEPAD)) return;
    }
    // The pads plugged in already were announced before the window took
    // events; those plugged in later are opened as their events are drained.
    int count = 0;
    if (SDL_JoystickID* pads = SDL_GetGamepads(&count)) {
        for (int i = 0; i < count; ++i)
            if (!SDL_GetGamepadFromID(pads[i])) SDL_OpenGamepad(pads[i]);
        SDL_free(pads);
    }
}

void StopGamepadInput() {
    if (SDL_WasInit(SDL_INIT_GAMEPAD)) SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
}

void HandleGamepadEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_EVENT_GAMEPAD_AXIS_MOTION:
            OnGamepadAxis(event.gaxis.which, event.gaxis.axis, event.gaxis.value);
            break;
        case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
        case SDL_EVENT_GAMEPAD_BUTTON_UP:
            OnGamepadButton(event.gbutton.which, event.gbutton.button, event.gbutton.down);
            break;
        case SDL_EVENT_GAMEPAD_ADDED:
            // Opened once however often it is announced, so that one close drops it.
            if (!SDL_GetGamepadFromID(event.gdevice.which)) SDL_OpenGamepad(event.gdevice.which);
            break;
        case SDL_EVENT_GAMEPAD_REMOVED:
            if (SDL_Gamepad* pad = SDL_GetGamepadFromID(event.gdevice.which)) SDL_CloseGamepad(pad);
            OnGamepadRemoved();
            break;
        default:
            break;
    }
}
