// Preloaded into the program (LD_PRELOAD), it stands for a graphics driver
// that takes seconds over a frame: while the file YRRA_SLOW_PRESENTS names
// exists, each present first waits YRRA_SLOW_PRESENT_MS (default 20,000 ms),
// through any signal, as a driver's fence wait does.
//   YRRA_SLOW_PRESENTS    the file whose presence slows the presents
//   YRRA_SLOW_PRESENT_MS  how long each waits
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "SleepThrough.h"

struct SDL_Renderer;

namespace {}  // namespace

extern "C" bool SDL_RenderPresent(SDL_Renderer* renderer) {
    const char* flag = std::getenv("YRRA_SLOW_PRESENTS");
    if (flag && ::access(flag, F_OK) == 0) {
        const char* ms = std::getenv("YRRA_SLOW_PRESENT_MS");
        SleepThroughSignals(ms ? std::atol(ms) : 20000);
    }
    static const auto next =
        reinterpret_cast<bool (*)(SDL_Renderer*)>(::dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    return next(renderer);
}
