#pragma once
// The game's services for the targets that play the sample game: messages
// vanish and a fatal end comes back to the target; as in the batch, no sound
// device (which would take longer to open and close than the rest of the
// input) and a fixed clock.
#include <SDL3/SDL_hints.h>

#include "app/core/AppContext.h"
#include "app/core/GameClock.h"
#include "app/shell/FrontEndStates.h"
#include "app/shell/GameSystems.h"
#include "app/shell/Wiring.h"
#include "tests/fuzz/FuzzFolder.h"

namespace fuzzing {

inline void StartQuietBatchGame() {
    SDL_SetHint(SDL_HINT_AUDIO_DRIVER, "dummy");
    InstallGameServices();
    // After the services, which install their own.
    InstallQuietProcessHost<FuzzEnded>();
    SetBatchMode(true);
    g_SoundOffSwitch = true;
    g_FixedClockEnabled = true;
}

}  // namespace fuzzing
