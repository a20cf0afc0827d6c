// Every test program runs without a display or a sound card: SDL's offscreen
// video and dummy audio drivers, unless the environment names others.
#include <cstdlib>

namespace {

const bool g_headless = [] {
    setenv("SDL_VIDEO_DRIVER", "offscreen", 0);
    setenv("SDL_AUDIO_DRIVER", "dummy", 0);
    return true;
}();

}  // namespace
