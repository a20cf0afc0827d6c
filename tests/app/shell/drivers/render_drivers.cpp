// Lists the 2-D renderers this SDL offers, one a line, for the start-up tests.
#include <SDL3/SDL.h>

#include <cstdio>

int main() {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) std::printf("%s\n", SDL_GetRenderDriver(i));
    return 0;
}
