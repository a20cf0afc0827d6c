// The core's ports answer inertly with nothing but the core linked.
#include "app/core/GameClock.h"

int main() {
    GameLoop& loop = TheGameLoop();
    loop.Frame();
    loop.Step();
    return loop.MatchTimeMs() == GetGameTimeMs() ? 0 : 1;
}
