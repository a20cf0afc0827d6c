#pragma once
// The duty every thread the program starts carries out as it ends (see
// StartWorkerThread): SDL keeps its error text per thread, and frees it only
// for the threads it made, so the program's own give theirs back.
#include <SDL3/SDL_thread.h>

#include "base/WorkerThread.h"

inline void EndSdlThread() {
    SDL_CleanupTLS();
}
