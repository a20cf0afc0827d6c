#pragma once
#include "app/shell/WindowContext.h"

enum class SplashStep {
    kNone,   // no splash is shown
    kShown,  // a picture is on screen or on its way
    kEnded,  // the last picture has gone: the front end is to be drawn
};

// Shows the next splash bitmap; after the last one, none.
SplashStep AdvanceSplash(SplashState& splash);
// Keeps the splash on screen for 3000 ms a bitmap.
SplashStep UpdateSplash(SplashState& splash);
