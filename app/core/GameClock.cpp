/*
 * Keeps the program's time: the game clock in milliseconds, the pacing of frames, the rates of
 * repeated events and a calibrated frame counter. GetGameTimeMs, WaitForNextFrame and FpsCounter
 * read through TheClockSource, so a source installed in the clock port changes them together,
 * while a RateMeter is handed its times by the caller. The fixed clock overrides GetGameTimeMs
 * alone; the pacer still follows the steady clock. FpsCounter::Start measures the counting costs
 * before CountFrame subtracts them.
 */
#include "app/core/GameClock.h"

#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "app/core/AppContext.h"
#include "app/core/GameSingletons.h"

namespace {

constexpr int64_t kFrameNs = 33333333;
constexpr int64_t kResyncNs = 1000000000;
constexpr uint32_t kRateIntervalMs = 5000;
constexpr int kOverheadSamples = 10000;

int64_t RealSteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

int64_t ClockSource::SteadyNs() {
    return RealSteadyNs();
}
int64_t ClockSource::SystemTime100Ns() {
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
    return std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
}
// The argument must not be negative, as the unsigned cast would make an enormous sleep of it;
// WaitForNextFrame calls only when its deadline lies ahead.
void ClockSource::SleepNs(int64_t nanoseconds) {
    // A plain sleep: SDL's precise delay wakes every millisecond and spins
    // at the end, a tenth of a core at 30 frames a second. Waking a little
    // late costs nothing, as the pacer's deadlines keep their spacing.
    SDL_DelayNS(static_cast<Uint64>(nanoseconds));
}

// The installed source, or the real clocks (also while the table is torn down).
ClockSource& TheClockSource() {
    static ClockSource real;
    // Reads the slot directly instead of through GamePort, which would fill an empty port. A slot
    // being destroyed is emptied before its object is deleted, so a late caller gets the real
    // clock.
    ClockSource* installed = g_GameSingletons.PortSlot(GameSingletons::ClockPort).Get<ClockSource>();
    return installed ? *installed : real;
}
GameLoop& TheGameLoop() {
    return GamePort<GameLoop, InertGameLoop>(GameSingletons::GameLoopPort);
}

// Takes the real clock rather than TheClockSource, because this runs during static initialisation,
// when the singleton table of another unit may not be constructed yet.
int64_t g_ProgramStartTime = RealSteadyNs();
bool g_FixedClockEnabled = false;
int32_t g_FixedClockMs = 0;
int64_t g_FramePacerTarget = 0;
FpsCounter g_FpsCounter;
char g_FpsText[100] = {};
int32_t g_LastFrameRate = 0;

int64_t ReadSteadyClockNs() {
    return TheClockSource().SteadyNs();
}

int32_t WrapClockMs(double ms) {
    // fmod leaves a value between -2^32 and 2^32, and the next line lifts negatives into the
    // unsigned range, since converting a double outside it is undefined. 2147483648.0 thus comes
    // out as -2147483648, and -1.0 as -1.
    const double wrapped = std::fmod(std::trunc(ms), 4294967296.0);
    const double positive = wrapped < 0.0 ? wrapped + 4294967296.0 : wrapped;
    return static_cast<int32_t>(static_cast<uint32_t>(positive));
}

int32_t GetGameTimeMs() {
    if (g_FixedClockEnabled) return g_FixedClockMs;
    return static_cast<int32_t>((ReadSteadyClockNs() - g_ProgramStartTime) / 1000000);
}

void WaitForNextFrame() {
    int64_t now = ReadSteadyClockNs();
    // Each deadline is counted from the previous one, not from now, so lateness is made up. With
    // the last deadline at 100 ms and now at 150, the target is 133.3: no sleep, and the next
    // deadline is 166.7.
    int64_t target = (g_FramePacerTarget != 0 ? g_FramePacerTarget : now) + kFrameNs;
    g_FramePacerTarget = target;
    if (now > target + kResyncNs) {
        g_FramePacerTarget = now;
        return;
    }
    if (target > now) TheClockSource().SleepNs(target - now);
}

void RateMeter::Count(int64_t nowNs) {
    constexpr int64_t kWindowNs = 1000000000;
    ++m_total;
    // A span begun by its first happening counts the waits after it.
    if (m_spanStartNs == 0) {
        m_spanStartNs = nowNs;
    } else {
        ++m_spanCount;
    }
    // A wait that began before the span did counts only from the span's start.
    if (m_lastNs != 0) m_spanLongestNs = std::max(m_spanLongestNs, nowNs - std::max(m_lastNs, m_spanStartNs));
    const int64_t gap = nowNs - m_lastNs;
    // The first happening, a clock that went backwards and a stand-still all start a new window
    // here. The published figures stay those of the last whole window.
    if (m_lastNs == 0 || gap < 0 || gap > m_standStillNs) {
        m_windowStartNs = m_lastNs = nowNs;
        m_windowCount = 0;
        m_windowLongestNs = 0;
        return;
    }
    m_lastNs = nowNs;
    ++m_windowCount;
    m_windowLongestNs = std::max(m_windowLongestNs, gap);
    const int64_t elapsed = nowNs - m_windowStartNs;
    if (elapsed < kWindowNs) return;
    // The happening that opens a window is not counted, so the count equals the number of waits:
    // 20 waits of 50 ms fill 1 s and give 20 a second.
    m_perSecond = static_cast<double>(m_windowCount) * 1e9 / static_cast<double>(elapsed);
    m_longestGapMs = static_cast<double>(m_windowLongestNs) / 1e6;
    m_windowStartNs = nowNs;
    m_windowCount = 0;
    m_windowLongestNs = 0;
}

// Clears the window and its published figures but carries over the total and the running span, so
// TakeSpan's caller is not disturbed by a reset.
void RateMeter::Reset() {
    RateMeter fresh(m_standStillNs);
    fresh.m_total = m_total;
    fresh.m_spanStartNs = m_spanStartNs;
    fresh.m_spanCount = m_spanCount;
    fresh.m_spanLongestNs = m_spanLongestNs;
    *this = fresh;
}

RateMeter::Span RateMeter::TakeSpan(int64_t nowNs) {
    Span span;
    if (m_spanStartNs != 0 && nowNs > m_spanStartNs) {
        span.perSecond = static_cast<double>(m_spanCount) * 1e9 / static_cast<double>(nowNs - m_spanStartNs);
        int64_t longest = m_spanLongestNs;
        // Includes the wait still open. Happenings at 1, 1.5 and 2 s with a call at 3 s give 2
        // over 2 s, so 1 a second, and a longest gap of 1000 ms.
        if (m_lastNs != 0) longest = std::max(longest, nowNs - std::max(m_lastNs, m_spanStartNs));
        span.longestGapMs = static_cast<double>(longest) / 1e6;
    }
    m_spanStartNs = nowNs;
    m_spanCount = 0;
    m_spanLongestNs = 0;
    return span;
}

WallClockTime GetWallClockTime() {
    const int64_t t = TheClockSource().SystemTime100Ns();
    int64_t seconds = t / 10000000;
    // The whole seconds are taken off the total milliseconds: 12345678 units are 1 s and 1234 -
    // 1000 = 234 ms.
    int64_t milliseconds = t / 10000 - seconds * 1000;
    return {static_cast<int32_t>(seconds), static_cast<int32_t>(milliseconds), 0};
}

int32_t GetLoadTimerMs() {
    return 0;
}

// Times kOverheadSamples increments of one count, each with its clock reading,
// and leaves the counter cleared.
double FpsCounter::MeasureCountOverhead(uint32_t FpsCounter::*count) {
    int32_t a = GetGameTimeMs();
    for (int i = 0; i < kOverheadSamples; ++i) {
        ++(this->*count);
        (void)ReadSteadyClockNs();
    }
    int32_t b = GetGameTimeMs();
    // The chosen count must be 0 on entry for this to be the cost of one increment: 5 ms over
    // 10000 gives 0.0005 ms.
    double result = static_cast<double>(b - a) / (this->*count);
    drawnFrames = steps = timedSections = 0;
    startMs = 0;
    drawTimeTotal = updateTimeTotal = 0.0;
    return result;
}

double FpsCounter::MeasureBlitOverhead() {
    return MeasureCountOverhead(&FpsCounter::steps);
}

double FpsCounter::MeasureFrameOverhead() {
    return MeasureCountOverhead(&FpsCounter::timedSections);
}

double FpsCounter::CountFrame() {
    ++timedSections;
    uint32_t t = static_cast<uint32_t>(GetGameTimeMs());
    // The unsigned difference stays right when the millisecond clock wraps.
    if (!enabled || t - startMs < kRateIntervalMs) return 0.0;

    // With no frame drawn in the interval there is no rate to give; the interval
    // starts again all the same.
    double rate = 0.0;
    // Widened before the subtraction, so that no drawn frames give -1 and not 4294967295. 151
    // drawn frames in 5000 ms, with no overheads, are 150 intervals of 33.3 ms, a rate of 30.
    int64_t c = static_cast<int64_t>(drawnFrames) - 1;
    if (c > 0) {
        double secondsPerFrame = (static_cast<double>(t - startMs) - steps * stepOverheadMs -
                                  timedSections * sectionOverheadMs - c * drawOverheadMs) /
                                 static_cast<double>(c) * 0.001;
        // Overheads measured larger than the interval give a negative rate, shown as it is; only a
        // zero time per frame has no rate.
        if (std::isfinite(secondsPerFrame) && secondsPerFrame != 0.0) {
            rate = 1.0 / secondsPerFrame;
            double rounded = std::floor(rate + 0.5);
            // Clamped first, because converting a double beyond int32_t's range is undefined.
            g_LastFrameRate = rounded >= 2147483647.0    ? 2147483647
                              : rounded <= -2147483648.0 ? INT32_MIN
                                                         : static_cast<int32_t>(rounded);
            g_AppContext.frameRate = g_LastFrameRate;
            std::memset(g_FpsText, 0, sizeof g_FpsText);
            std::snprintf(g_FpsText, sizeof g_FpsText, "FPS %02d BLIT", g_LastFrameRate);
        }
    }
    drawnFrames = steps = timedSections = 0;
    drawTimeTotal = updateTimeTotal = 0.0;
    startMs = static_cast<uint32_t>(GetGameTimeMs());
    return rate;
}

void FpsCounter::Start() {
    if (!enabled) return;
    stepOverheadMs = MeasureBlitOverhead();
    sectionOverheadMs = MeasureFrameOverhead();
    std::memset(g_FpsText, 0, sizeof g_FpsText);
    std::snprintf(g_FpsText, sizeof g_FpsText, "FPS %02d", 30);
    // Both measurements clear the counts and startMs, so this step and the start time below must
    // be set after them.
    ++steps;
    drawOverheadMs = 0.0;
    startMs = static_cast<uint32_t>(GetGameTimeMs());
    for (int i = 0; i < 2; ++i) {
        TheGameLoop().Frame();
    }
    CountFrame();
    enabled = false;
}
