#pragma once
// The game systems as the shell drives them: started once, stopped on window
// close, the application-state handler every front-end frame and the game
// frame every frame of a match.

class Sceneman;

bool StartGameSystems();
void StopGameSystems();
// One fixed simulation step of 1/30 s.
void UpdateGame();
// Draws every camera view of the last step at a fraction between the previous
// and the current step, then presents.
// The HUD over the software frame of a match.
void DrawMatchHud();
void DrawGame(float fraction);
void GameFrame();
int OnAppStateChange();
int SetAppState(int state);
// The first period's HUD messages: the teams' names and the difficulty.
void QueueMatchIntro(Sceneman& scene);
