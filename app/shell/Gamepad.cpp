#include "app/shell/Gamepad.h"

#include <SDL3/SDL.h>

#include "base/WorkerThread.h"
#include "scene/GamepadMapping.h"

// The watch lives exactly as long as SDL's gamepad subsystem, which nothing
// else starts: SDL's own record of it says whether the watch is there.
void StartGamepadInput() {
    if (SDL_WasInit(SDL_INIT_GAMEPAD)) return;
    if (!SDL_AddEventWatch(OnGamepadEvent, nullptr)) return;
    // SDL's device threads start here.
    const ScopedProgramPriority atProgramPriority;
    if (!SDL_InitSubSystem(SDL_INIT_GAMEPAD)) {
        SDL_RemoveEventWatch(OnGamepadEvent, nullptr);
    }
}

void StopGamepadInput() {
    if (!SDL_WasInit(SDL_INIT_GAMEPAD)) return;
    SDL_RemoveEventWatch(OnGamepadEvent, nullptr);
    SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
}

bool SDLCALL OnGamepadEvent(void*, SDL_Event* event) {
    if (!event) return true;
    switch (event->type) {
        case SDL_EVENT_GAMEPAD_AXIS_MOTION:
            OnGamepadAxis(event->gaxis.which, event->gaxis.axis, event->gaxis.value);
            break;
        case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
        case SDL_EVENT_GAMEPAD_BUTTON_UP:
            OnGamepadButton(event->gbutton.which, event->gbutton.button, event->gbutton.down);
            break;
        case SDL_EVENT_GAMEPAD_ADDED:
            // Opened once however often it is announced, so that one close drops it.
            if (!SDL_GetGamepadFromID(event->gdevice.which)) SDL_OpenGamepad(event->gdevice.which);
            break;
        case SDL_EVENT_GAMEPAD_REMOVED:
            if (SDL_Gamepad* pad = SDL_GetGamepadFromID(event->gdevice.which)) SDL_CloseGamepad(pad);
            OnGamepadRemoved();
            break;
        default:
            break;
    }
    return true;
}
