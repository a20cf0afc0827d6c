#pragma once
// The preloaded drivers' wait: ms milliseconds whatever signals come, as a
// driver's fence wait or a hung mount holds a call.
#include <time.h>

#include <cerrno>

inline void SleepThroughSignals(long ms) {
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += ms / 1000;
    until.tv_nsec += (ms % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}
