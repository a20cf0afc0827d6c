#pragma once
// The game systems as the shell drives them: started once, stopped on window
// close, the application-state handler every front-end frame and the game
// frame every frame of a match.

#include "app/shell/WindowContext.h"

class Sceneman;

// False when the info-bar texts did not load, or when a stop came between
// the loads: the start that called it ends then. Aside, the files load on a
// thread of their own while the calling one answers the window; the objects
// that thread reads meanwhile are made on it first.
bool StartGameSystems(bool autopilot = false, bool aside = false);
void StopGameSystems();
// One fixed simulation step of 1/30 s.
void UpdateGame();
// Draws every camera view of the last step at a fraction between the previous
// and the current step, then presents.
// The HUD over the software frame of a match, laid out again whenever the
// overlay's size changes from the one frames keep (without them, every time).
void DrawMatchHud(FrameState* frames = nullptr);
void DrawGame(float fraction, FrameState* frames = nullptr);
void GameFrame(FrameState* frames = nullptr);
// The window's run hands its context: the front end's screens and boxes are
// the window's; the batch has neither.
int OnAppStateChange(WindowContext* window = nullptr);
int SetAppState(int state);
// The first period's HUD messages: the teams' names and the difficulty.
void QueueMatchIntro(Sceneman& scene);
