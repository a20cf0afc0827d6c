#pragma once
// The SDL side of the gamepads: an event watch that opens and closes pads as
// they come and go and hands their buttons and axes to the gamepad mapping.
#include <SDL3/SDL_events.h>

// Installs the watch and starts SDL's gamepad subsystem; without the
// subsystem the watch is removed again and gamepads stay unused.
void StartGamepadInput();
void StopGamepadInput();
// Always true: the event stays in the queue.
bool SDLCALL OnGamepadEvent(void* userdata, SDL_Event* event);
