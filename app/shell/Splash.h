#pragma once
#include <cstdint>

// 0 while no splash is shown, else the splash bitmap on screen (1 to 3).
extern int g_SplashIndex;
// Game time at which the current splash bitmap appeared.
extern int32_t g_SplashStartMs;

// Shows the next splash bitmap; after the last one, the front end.
void AdvanceSplash();
// Keeps the splash on screen for 3000 ms a bitmap; false when none is shown.
bool UpdateSplash();
