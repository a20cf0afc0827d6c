#pragma once
// The fixed 30 Hz step of a match: how many steps a frame runs, and the
// per-step bookkeeping with the ticks-per-second count.
#include <cstdint>

constexpr int64_t kStepNs = 33333333;
constexpr int64_t kLongGapNs = 133333333;
constexpr int kMaxStepsPerFrame = 4;
constexpr double kStepMs = 33.33333206;

extern int64_t g_LastClockNs;
extern int64_t g_StepAccumulatorNs;
extern int32_t g_TickCount;
extern double g_SimTimeMs;

// Runs 0 to 4 steps for the time since the last call and returns the fraction
// of a step owed, for drawing. The first call after a reset, and any call after
// a long gap, runs exactly one step.
float FixedStepClock();
// Called at the start of every step, before the match tick.
void RecordTick();

// Steps a second over the last second of running, and how many milliseconds a
// second they ran ahead of the wall clock.
int32_t GetTicksPerSecond();
float GetTickDrift();
void ResetTickRate();
