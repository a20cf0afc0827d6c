#pragma once
// The SDL side of the gamepads: pads are opened and closed as they come and
// go, and their buttons and axes handed to the gamepad mapping. Their events
// reach here as the window's do: queued by the window's watch, handled when
// the loop drains the queue, never inside SDL's callback.
#include <SDL3/SDL_events.h>

// Starts SDL's gamepad subsystem once; without it gamepads stay unused.
void StartGamepadInput();
void StopGamepadInput();
// One drained gamepad event; any other is left alone.
void HandleGamepadEvent(const SDL_Event& event);
