// Feeds arbitrary bytes to the tournament save of slot 0, applied to the
// scene as the load screen applies it: the game started on the sample's
// match files, the save read and checked, its teams and arena loaded, its
// line-ups restored and its statistics written back; then a few ticks of the
// match it sets up.
#include <SDL3/SDL_hints.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "app/core/AppContext.h"
#include "app/core/FileSystem.h"
#include "app/core/GameClock.h"
#include "app/shell/FrontEndStates.h"
#include "app/shell/GameSystems.h"
#include "app/shell/Wiring.h"
#include "scene/GauntletLadder.h"
#include "scene/Match.h"
#include "scene/SaveGame.h"
#include "scene/Sceneman.h"
#include "tests/fuzz/FuzzFolder.h"
#include "tests/fuzz/QuietGame.h"
#include "tests/support/SampleMatchGame.h"
#include "tools/writers/TempDir.h"

namespace {

constexpr int kBetweenPeriodsState = 17;
constexpr int kTicks = 8;

bool SetUp() {
    const std::filesystem::path data = fuzzing::DataFolder();
    WriteSampleMatchGame(data.parent_path());
    fuzzing::StartQuietBatchGame();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = SetUp();
    if (!ready) return 0;
    const std::string path = SaveGamePath(0);
    writers::WriteFileBytes(ResolveBackslashPath(path.c_str()), data, size);
    double clockMs = 3600000.0;
    g_FixedClockMs = WrapClockMs(clockMs);
    try {
        StartGameSystems();
        g_TournamentMode = 1;
        if (LoadSaveGame(0) && TheMatch()) {
            TheMatch()->ResetToFirstPeriod();
            g_PreviousAppState = kBetweenPeriodsState;
            SetAppState(kAppStateStartMatch);
            OnAppStateChange();
            for (int tick = 0; tick < kTicks && g_AppContext.appState == kAppStateMatch; ++tick) {
                clockMs += 33.33333206;
                g_FixedClockMs = WrapClockMs(clockMs);
                UpdateGame();
            }
        }
    } catch (const fuzzing::FuzzEnded&) {
    }
    g_TournamentMode = 0;
    StopGameSystems();
    DestroyCurrentScreen();
    g_AppContext.appState = kAppStateLobby;
    g_PreviousAppState = 0;
    return 0;
}
