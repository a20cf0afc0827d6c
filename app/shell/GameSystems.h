#pragma once
// The game systems as the shell drives them: started once, stopped on window
// close, the application-state handler every front-end frame and the game
// frame every frame of a match.
//
// These stand in until the scene builds its game systems: they create nothing
// and only switch the front-end screens with the application state.

bool StartGameSystems();
void StopGameSystems();
int OnAppStateChange();
void GameFrame();
void DrawGame(float fraction);
int SetAppState(int state);
