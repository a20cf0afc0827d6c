#include "scene/FixedStepClock.h"

#include "app/core/AppContext.h"
#include "app/core/GameClock.h"
#include "scene/RenderInterpolator.h"

int64_t g_LastClockNs = 0;
int64_t g_StepAccumulatorNs = 0;
int32_t g_TickCount = 0;
double g_SimTimeMs = 0.0;

namespace {

int64_t g_windowStartNs = 0;
double g_windowStartSimMs = 0.0;
int32_t g_windowTicks = 0;
int32_t g_ticksPerSecond = 0;
float g_tickDriftMs = 0.0f;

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
    const int64_t now = ReadSteadyClockNs();
    if (g_windowStartNs == 0 || now - g_windowStartNs > 5000000000LL) {
        g_windowStartNs = now;
        g_windowStartSimMs = g_SimTimeMs;
        g_windowTicks = 0;
    }
    ++g_windowTicks;
    if (now - g_windowStartNs >= 1000000000LL) {
        g_ticksPerSecond = g_windowTicks;
        g_tickDriftMs = static_cast<float>((g_SimTimeMs - g_windowStartSimMs) -
                                           static_cast<double>(now - g_windowStartNs) / 1e6);
        g_windowStartNs = now;
        g_windowStartSimMs = g_SimTimeMs;
        g_windowTicks = 0;
    }
}

int32_t GetTicksPerSecond() {
    return g_ticksPerSecond;
}

float GetTickDrift() {
    return g_tickDriftMs;
}
