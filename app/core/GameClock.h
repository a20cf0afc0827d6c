#pragma once
#include <cstdint>

// Steady-clock nanoseconds when the program was loaded: the zero of the game clock.
extern int64_t g_ProgramStartTime;
// While set (batch runs), the game clock reads g_FixedClockMs instead of the steady clock.
extern bool g_FixedClockEnabled;
extern int32_t g_FixedClockMs;
// Steady-clock nanoseconds of the next frame's deadline; 0 before the first frame.
extern int64_t g_FramePacerTarget;

// The fixed clock's milliseconds for a running total kept as a double: the
// total wraps modulo 2^32 (long batch runs pass 2^31 ms) instead of overflowing.
int32_t WrapClockMs(double ms);

// Milliseconds of game time since the program was loaded.
int32_t GetGameTimeMs();

// Paces the interactive loop to 30 frames a second. A frame that ends late does
// not sleep, and the deadlines keep their spacing so that the next frames catch
// up; more than a second behind, the deadlines start again from now.
void WaitForNextFrame();

// How often something happens, over windows of at least a second of the
// steady clock, and the longest wait between two happenings in the last
// window. A wait longer than the stand-still limit (a pause, a lost focus, a
// long load) ends the window without a figure: the figures are of running,
// not of standing still.
class RateMeter {
public:
    explicit RateMeter(int64_t standStillNs) : m_standStillNs(standStillNs) {}
    void Count(int64_t nowNs);
    // Of the last whole window; 0 before the first.
    double PerSecond() const { return m_perSecond; }
    double LongestGapMs() const { return m_longestGapMs; }
    // Nothing happened for longer than the stand-still limit.
    bool StandingStill(int64_t nowNs) const { return m_lastNs == 0 || nowNs - m_lastNs > m_standStillNs; }
    // Every happening counted, stand-stills and resets included.
    int64_t Total() const { return m_total; }
    void Reset();

    // What happened since the last call (or the first happening), stand-stills
    // included: the happenings a second over that time and the longest wait in
    // it, the one still going on at nowNs too. A still screen's figures, which
    // the windows above never give.
    struct Span {
        double perSecond = 0.0;
        double longestGapMs = 0.0;
    };
    Span TakeSpan(int64_t nowNs);

private:
    int64_t m_standStillNs;
    int64_t m_windowStartNs = 0;
    int64_t m_lastNs = 0;
    int64_t m_windowLongestNs = 0;
    int32_t m_windowCount = 0;
    double m_perSecond = 0.0;
    double m_longestGapMs = 0.0;
    int64_t m_total = 0;
    int64_t m_spanStartNs = 0;
    int64_t m_spanCount = 0;
    int64_t m_spanLongestNs = 0;
};

struct WallClockTime {
    int32_t seconds;
    int32_t milliseconds;  // 0 to 999
    int32_t reserved;      // always 0
};
WallClockTime GetWallClockTime();

// The start-up's load-statistics timer: it is never advanced.
int32_t GetLoadTimerMs();

struct FpsCounter {
    uint32_t drawnFrames = 0;
    uint32_t steps = 0;
    uint32_t timedSections = 0;
    uint32_t startMs = 0;
    uint32_t stepStartMs = 0;
    double stepOverheadMs = 0.0;
    double sectionOverheadMs = 0.0;
    double drawOverheadMs = 0.0;
    double drawTimeTotal = 0.0;
    double updateTimeTotal = 0.0;
    bool enabled = true;

    // Measures the cost of counting once, runs two game frames and then leaves
    // counting off until the frame-timing command turns it on.
    void Start();
    // Counts one frame; every 5000 ms of game time gives a new rate, else 0.
    double CountFrame();
    double MeasureBlitOverhead();
    double MeasureFrameOverhead();

private:
    double MeasureCountOverhead(uint32_t FpsCounter::*count);
};
extern FpsCounter g_FpsCounter;
// The shown rate, "FPS %02d" or "FPS %02d BLIT".
extern char g_FpsText[100];
// The last rate as a whole number of frames a second.
extern int32_t g_LastFrameRate;

// Where the clocks come from: the steady clock in nanoseconds, the system time
// in units of 100 ns since 1 January 1970, and a precise sleep. A test puts a
// scripted one in the clock port; with nothing installed the real clocks run.
class ClockSource {
public:
    virtual ~ClockSource() = default;
    virtual int64_t SteadyNs();
    virtual int64_t SystemTime100Ns();
    virtual void SleepNs(int64_t nanoseconds);
};
ClockSource& TheClockSource();

// What the clocks run and read of the game above them: one game frame (run
// twice by FpsCounter::Start), one fixed simulation step, and the match time
// that statistics are stamped with.
class GameLoop {
public:
    virtual ~GameLoop() = default;
    virtual void Frame() = 0;
    virtual void Step() = 0;
    virtual int32_t MatchTimeMs() = 0;
};

// No game: frames and steps run nothing, and the match time is the game time.
class InertGameLoop : public GameLoop {
public:
    void Frame() override {}
    void Step() override {}
    int32_t MatchTimeMs() override { return GetGameTimeMs(); }
};

GameLoop& TheGameLoop();

int64_t ReadSteadyClockNs();
