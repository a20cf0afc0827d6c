#include "scene/FixedStepClock.h"

#include <cmath>

#include "app/core/AppContext.h"
#include "app/core/GameClock.h"
#include "scene/RenderInterpolator.h"

int64_t g_LastClockNs = 0;
int64_t g_StepAccumulatorNs = 0;
int32_t g_TickCount = 0;
double g_SimTimeMs = 0.0;

namespace {

// A step that waited more than a second stood still (a pause, a lost focus, a
// first frame that builds its device objects); that is not drift.
RateMeter g_TickRate(1000000000);

}  // namespace

float FixedStepClock() {
    const int64_t now = ReadSteadyClockNs();
    if (g_LastClockNs != 0 && now - g_LastClockNs < kLongGapNs) {
        g_StepAccumulatorNs += now - g_LastClockNs;
    } else {
        g_StepAccumulatorNs = kStepNs;
    }
    g_LastClockNs = now;
    int steps = 0;
    // A step that leaves the match (a period's end) ends the frame's steps:
    // the ones still owed would play on and end the next period at once.
    const int32_t state = g_AppContext.appState;
    while (g_StepAccumulatorNs >= kStepNs && steps < kMaxStepsPerFrame && g_AppContext.appState == state) {
        TheGameLoop().Step();
        g_StepAccumulatorNs -= kStepNs;
        ++steps;
    }
    if (g_StepAccumulatorNs > kStepNs) g_StepAccumulatorNs = kStepNs;
    return static_cast<float>(static_cast<double>(g_StepAccumulatorNs) / 1e9) / 0.033333331f;
}

void RecordTick() {
    ClearCameraViews();
    g_SimTimeMs += kStepMs;
    ++g_TickCount;
    g_TickRate.Count(ReadSteadyClockNs());
}

int32_t GetTicksPerSecond() {
    if (g_TickRate.StandingStill(ReadSteadyClockNs())) return 0;
    return static_cast<int32_t>(std::lround(g_TickRate.PerSecond()));
}

float GetTickDrift() {
    // Each step is worth kStepMs of play, so the ticks of a second of wall
    // time ran that far ahead of it (behind, when negative).
    if (g_TickRate.PerSecond() == 0.0 || g_TickRate.StandingStill(ReadSteadyClockNs())) return 0.0f;
    return static_cast<float>(g_TickRate.PerSecond() * kStepMs - 1000.0);
}

void ResetTickRate() {
    g_TickRate.Reset();
}
