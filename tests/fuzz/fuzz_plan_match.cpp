// A plan of the sample installation replaced by the input (its first byte
// picks which, the rest is the file), then the game started on it and two
// matches entered and played for a few ticks. A plan that fails part of the
// way is given back at the start, and each match renews the pools the last
// one gave back to: the path between a broken plan and the next match.
#include <SDL3/SDL_hints.h>
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/GameClock.h"
#include "app/shell/FrontEndStates.h"
#include "app/shell/GameSystems.h"
#include "app/shell/Wiring.h"
#include "scene/FreeCamera.h"
#include "scene/GameplayGeometry.h"
#include "scene/GauntletLadder.h"
#include "scene/Match.h"
#include "scene/Sceneman.h"
#include "tests/fuzz/FuzzFolder.h"
#include "tests/fuzz/QuietGame.h"
#include "tests/support/SampleMatchGame.h"
#include "tools/writers/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBetweenPeriodsState = 17;
constexpr int kMatches = 2;
constexpr int kTicksPerMatch = 8;

struct SamplePlan {
    fs::path path;
    std::vector<uint8_t> bytes;
};

std::vector<SamplePlan> g_Plans;

// The sample's match files in the fuzz folder, the application's folders
// pointed at them, and the game systems' services as the batch has them.
bool SetUp() {
    const fs::path data = fuzzing::DataFolder();
    WriteSampleMatchGame(data.parent_path());
    for (const auto& entry : fs::directory_iterator(data / "Plans")) {
        if (entry.path().extension() == ".pbn")
            g_Plans.push_back({entry.path(), writers::ReadFileBytes(entry.path())});
    }
    std::sort(g_Plans.begin(), g_Plans.end(),
              [](const SamplePlan& a, const SamplePlan& b) { return a.path < b.path; });
    fuzzing::StartQuietBatchGame();
    return !g_Plans.empty();
}

// The first pass of a batch match: both teams and the arena loaded afresh,
// play from the first period, a few ticks of it.
void PlayMatch(double& clockMs) {
    Sceneman* scene = TheSceneman();
    Match* match = TheMatch();
    if (!scene || !match) return;
    g_TournamentMode = 0;
    g_SelectedHomeTeam = 0, g_SelectedAwayTeam = 1, g_SelectedArena = 0;
    scene->SetTeamsStale(true);
    scene->loadedArena = -1;
    match->ResetToFirstPeriod();
    g_PreviousAppState = kBetweenPeriodsState;
    SetAppState(kAppStateStartMatch);
    OnAppStateChange();
    for (int tick = 0; tick < kTicksPerMatch && g_AppContext.appState == kAppStateMatch; ++tick) {
        clockMs += 33.33333206;
        g_FixedClockMs = WrapClockMs(clockMs);
        UpdateGame();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = SetUp();
    if (!ready || size == 0) return 0;
    const SamplePlan& plan = g_Plans[data[0] % g_Plans.size()];
    writers::WriteFileBytes(plan.path, data + 1, size - 1);
    double clockMs = 3600000.0;
    g_FixedClockMs = WrapClockMs(clockMs);
    try {
        StartGameSystems();
        SetAutopilot(true);
        SetFixedPlans(true);
        for (int n = 0; n < kMatches; ++n) PlayMatch(clockMs);
    } catch (const fuzzing::FuzzEnded&) {
    }
    SetAutopilot(false);
    StopGameSystems();
    DestroyCurrentScreen();
    g_AppContext.appState = kAppStateLobby;
    g_PreviousAppState = 0;
    writers::WriteFileBytes(plan.path, plan.bytes.data(), plan.bytes.size());
    return 0;
}
