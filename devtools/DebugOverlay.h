#pragma once
// The developer overlay's hooks into the event layer and the loop step.
union SDL_Event;

// Hands an SDL event to the overlay once it is initialised.
void DebugOverlayProcessEvent(const SDL_Event& event);
// The overlay or an open developer tool takes keyboard or mouse input this frame.
bool DebugOverlayWantsKeyboard();
bool DebugOverlayWantsMouse();
// Opens or closes the debug window (F2).
void ToggleDebugWindow();
bool IsDebugWindowOpen();
// One frame of an open developer tool; true while one runs.
bool RunDevToolFrame();
// Opens the rebuilt original dialog with that id.
void OpenOriginalDialog(int id);
