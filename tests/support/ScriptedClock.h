#pragma once
// A steady clock that moves only when told to (by readStep on every read) or
// when the frame pacer sleeps, and a system time a test may fix. Put in the
// clock port for the life of a ClockOverride.
#include <cstdint>
#include <optional>
#include <vector>

#include "app/core/GameClock.h"
#include "tests/support/PortOverride.h"

class ScriptedClock final : public ClockSource {
public:
    int64_t SteadyNs() override {
        now += readStep;
        return now;
    }
    void SleepNs(int64_t nanoseconds) override {
        sleeps.push_back(nanoseconds);
        now += nanoseconds;
    }
    int64_t SystemTime100Ns() override { return systemTime ? *systemTime : ClockSource::SystemTime100Ns(); }

    int64_t now = 0;
    int64_t readStep = 0;
    std::vector<int64_t> sleeps;
    std::optional<int64_t> systemTime;
};

using ClockOverride = PortOverride<ClockSource, ScriptedClock>;
