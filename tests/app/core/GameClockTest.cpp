#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/GameClock.h"
#include "app/core/GameSingletons.h"
#include "tests/support/ScriptedClock.h"

namespace {

constexpr int64_t kFrame = 33333333;
constexpr int64_t kMs = 1000000;

// A steady clock that only moves when told to, or when the pacer sleeps.
class FakeClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        now = 5'000'000'000;
        savedStart = g_ProgramStartTime;
        g_ProgramStartTime = now;
        g_FramePacerTarget = 0;
        g_FixedClockEnabled = false;
    }
    void TearDown() override {
        g_GameSingletons.PortSlot(GameSingletons::GameLoopPort).Destroy();
        g_ProgramStartTime = savedStart;
        g_FramePacerTarget = 0;
        g_FixedClockEnabled = false;
        g_FixedClockMs = 0;
        g_FpsCounter = FpsCounter();
    }

    ClockOverride clock{GameSingletons::ClockPort};
    int64_t& now = clock->now;
    int64_t& readStep = clock->readStep;
    std::vector<int64_t>& sleeps = clock->sleeps;
    int64_t savedStart = 0;
};

TEST_F(FakeClockTest, GameTimeRunsFromLoadUnlessFixed) {
    now += 1234 * kMs + 999999;
    EXPECT_EQ(GetGameTimeMs(), 1234);
    g_FixedClockEnabled = true;
    g_FixedClockMs = 3600000;
    now += 1000000 * kMs;
    EXPECT_EQ(GetGameTimeMs(), 3600000);
    g_FixedClockMs += 33;
    EXPECT_EQ(GetGameTimeMs(), 3600033);
    EXPECT_EQ(GetLoadTimerMs(), 0);
}

TEST_F(FakeClockTest, PacerSleepsToEachDeadline) {
    int64_t start = now;
    WaitForNextFrame();
    EXPECT_EQ(g_FramePacerTarget, start + kFrame);
    ASSERT_EQ(sleeps.size(), 1u);
    EXPECT_EQ(sleeps[0], kFrame);

    // A frame that took 10 ms sleeps the rest of its 33.3 ms.
    now += 10 * kMs;
    WaitForNextFrame();
    EXPECT_EQ(g_FramePacerTarget, start + 2 * kFrame);
    EXPECT_EQ(sleeps.back(), kFrame - 10 * kMs);
    EXPECT_EQ(now, start + 2 * kFrame);
}

TEST_F(FakeClockTest, LateFramesCatchUpWithoutSleeping) {
    WaitForNextFrame();
    int64_t deadline = g_FramePacerTarget;
    sleeps.clear();

    // 500 ms late: 15 quick frames do not sleep while the deadlines catch up
    // (the 16th deadline lies at 533 ms, past the clock at 500 ms).
    now = deadline + 500 * kMs;
    for (int i = 1; i <= 15; ++i) {
        WaitForNextFrame();
        EXPECT_EQ(g_FramePacerTarget, deadline + i * kFrame);
    }
    EXPECT_TRUE(sleeps.empty());
    WaitForNextFrame();
    ASSERT_EQ(sleeps.size(), 1u);
    EXPECT_EQ(sleeps[0], deadline + 16 * kFrame - (deadline + 500 * kMs));
}

TEST_F(FakeClockTest, MoreThanASecondBehindRestartsFromNow) {
    struct Case {
        int64_t lateAfterDeadline;
        bool resync;
    };
    for (const Case& c :
         {Case{kFrame + 1000 * kMs, false}, Case{kFrame + 1000 * kMs + 1, true}, Case{5000 * kMs, true}}) {
        g_FramePacerTarget = 0;
        WaitForNextFrame();
        int64_t deadline = g_FramePacerTarget;
        sleeps.clear();
        now = deadline + c.lateAfterDeadline;
        WaitForNextFrame();
        EXPECT_TRUE(sleeps.empty());
        EXPECT_EQ(g_FramePacerTarget, c.resync ? now : deadline + kFrame) << c.lateAfterDeadline;
        if (c.resync) {
            // The next frame sleeps a full frame from the restart.
            WaitForNextFrame();
            ASSERT_EQ(sleeps.size(), 1u);
            EXPECT_EQ(sleeps[0], kFrame);
        }
    }
}

TEST_F(FakeClockTest, WallClockSplitsSecondsAndMilliseconds) {
    struct Case {
        int64_t ticks;
        int32_t seconds;
        int32_t milliseconds;
    };
    for (const Case& c : {Case{12345678, 1, 234}, Case{9999, 0, 0}, Case{10000, 0, 1},
                          Case{17'600'000'009'999'999LL, 1'760'000'000, 999}}) {
        clock->systemTime = c.ticks;
        WallClockTime t = GetWallClockTime();
        EXPECT_EQ(t.seconds, c.seconds);
        EXPECT_EQ(t.milliseconds, c.milliseconds);
        EXPECT_EQ(t.reserved, 0);
    }
    clock->systemTime.reset();
    WallClockTime real = GetWallClockTime();
    EXPECT_GT(real.seconds, 1'600'000'000);
    EXPECT_LT(real.milliseconds, 1000);
}

TEST_F(FakeClockTest, CounterGivesARateEveryFiveSeconds) {
    FpsCounter& fps = g_FpsCounter;
    fps = FpsCounter();
    fps.startMs = static_cast<uint32_t>(GetGameTimeMs());

    // 151 counted frames over 5 s: 150 intervals, 30 a second.
    for (int i = 0; i < 151; ++i) {
        fps.drawnFrames++;
        fps.steps++;
        now += 33 * kMs;
        EXPECT_EQ(fps.CountFrame(), 0.0);
    }
    now += 17 * kMs;  // 5000 ms in all
    double rate = fps.CountFrame();
    EXPECT_NEAR(rate, 30.0, 1e-9);
    EXPECT_EQ(g_LastFrameRate, 30);
    EXPECT_STREQ(g_FpsText, "FPS 30 BLIT");
    EXPECT_EQ(fps.drawnFrames, 0u);
    EXPECT_EQ(fps.steps, 0u);
    EXPECT_EQ(fps.timedSections, 0u);
    EXPECT_EQ(fps.startMs, static_cast<uint32_t>(GetGameTimeMs()));

    // The measured costs come off the interval: 1000 ms of overhead leaves 4000 ms.
    fps.drawnFrames = 101;
    fps.steps = 100;
    fps.stepOverheadMs = 10.0;
    now += 5000 * kMs;
    EXPECT_NEAR(fps.CountFrame(), 25.0, 1e-9);
    EXPECT_STREQ(g_FpsText, "FPS 25 BLIT");

    // Overheads larger than the interval give a negative rate, which is shown as it is.
    fps.drawnFrames = 11;
    fps.steps = 100;
    fps.stepOverheadMs = 60.0;
    now += 5000 * kMs;
    EXPECT_NEAR(fps.CountFrame(), -10.0, 1e-9);
    EXPECT_EQ(g_LastFrameRate, -10);
    EXPECT_STREQ(g_FpsText, "FPS -10 BLIT");
}

TEST_F(FakeClockTest, CounterWithoutDrawnFramesGivesNoRate) {
    FpsCounter& fps = g_FpsCounter;
    std::snprintf(g_FpsText, sizeof g_FpsText, "FPS 30");
    g_LastFrameRate = 30;
    for (uint32_t drawn : {0u, 1u}) {
        fps = FpsCounter();
        fps.drawnFrames = drawn;
        now += 6000 * kMs;
        EXPECT_EQ(fps.CountFrame(), 0.0);
        EXPECT_STREQ(g_FpsText, "FPS 30");
        EXPECT_EQ(g_LastFrameRate, 30);
        EXPECT_EQ(fps.startMs, static_cast<uint32_t>(GetGameTimeMs()));
    }
    // Disabled counting never rates.
    fps = FpsCounter();
    fps.enabled = false;
    fps.drawnFrames = 100;
    now += 6000 * kMs;
    EXPECT_EQ(fps.CountFrame(), 0.0);
    EXPECT_EQ(fps.timedSections, 1u);
}

TEST_F(FakeClockTest, StartMeasuresRunsTwoFramesAndTurnsCountingOff) {
    readStep = 1000;  // every clock reading costs 1 us
    static int frames;
    frames = 0;
    struct CountedFrames : InertGameLoop {
        void Frame() override { ++frames; }
    };
    InstallGamePort<GameLoop>(GameSingletons::GameLoopPort, new CountedFrames);
    FpsCounter& fps = g_FpsCounter;
    fps = FpsCounter();
    fps.Start();
    EXPECT_EQ(frames, 2);
    EXPECT_FALSE(fps.enabled);
    EXPECT_NEAR(fps.stepOverheadMs, 0.001, 0.0002);
    EXPECT_NEAR(fps.sectionOverheadMs, 0.001, 0.0002);
    EXPECT_EQ(fps.drawOverheadMs, 0.0);
    EXPECT_STREQ(g_FpsText, "FPS 30");
    EXPECT_EQ(fps.steps, 1u);
    EXPECT_EQ(fps.timedSections, 1u);

    // A second start does nothing while counting is off.
    fps.Start();
    EXPECT_EQ(frames, 2);
}

}  // namespace

TEST(FixedClock, ARunningTotalWrapsInsteadOfOverflowing) {
    struct Case {
        double ms;
        int32_t clock;
    };
    const Case cases[] = {
        {0.0, 0},
        {33.33333206 * 3, 99},
        {2147483647.9, INT32_MAX},
        {2147483648.0, INT32_MIN},
        {4294967296.0 + 1234.5, 1234},
    };
    for (const Case& c : cases) EXPECT_EQ(WrapClockMs(c.ms), c.clock) << c.ms;
}

// Happenings at even spacings: the rate and the longest wait of each whole
// second, and no figure from a wait past the stand-still limit.
TEST(RateMeter, CountsEachSecondAndLeavesOutStandingStill) {
    constexpr int64_t kMsNs = 1000000;
    RateMeter meter(1000 * kMsNs);
    int64_t now = 7'000'000'000;
    auto run = [&](int count, int64_t spacingNs) {
        for (int i = 0; i < count; ++i) {
            now += spacingNs;
            meter.Count(now);
        }
    };
    EXPECT_EQ(meter.PerSecond(), 0.0);
    meter.Count(now);
    run(30, 33333334);  // the first second: thirty a second
    EXPECT_NEAR(meter.PerSecond(), 30.0, 0.01);
    EXPECT_NEAR(meter.LongestGapMs(), 33.3, 0.1);
    run(5, 40 * kMsNs);
    run(1, 400 * kMsNs);  // one late frame among the next second's
    run(10, 40 * kMsNs);
    EXPECT_NEAR(meter.PerSecond(), 16.0, 0.01);
    EXPECT_NEAR(meter.LongestGapMs(), 400.0, 0.01);
    // A pause of four seconds gives no figure; the next second of running does.
    run(1, 4100 * kMsNs);
    EXPECT_NEAR(meter.PerSecond(), 16.0, 0.01);
    EXPECT_NEAR(meter.LongestGapMs(), 400.0, 0.01);
    run(10, 100 * kMsNs);
    EXPECT_NEAR(meter.PerSecond(), 10.0, 0.01);
    EXPECT_NEAR(meter.LongestGapMs(), 100.0, 0.01);
    meter.Reset();
    EXPECT_EQ(meter.PerSecond(), 0.0);
}

// The frame-rate log's figure: a still screen shows a few frames with long
// waits between them, which the running windows leave out.
TEST(RateMeter, SpanTellsAStillPeriodAsItWas) {
    constexpr int64_t kMsNs = 1000000;
    RateMeter meter(2000 * kMsNs);
    int64_t now = 3'000'000'000;
    meter.Count(now);
    for (int i = 0; i < 60; ++i) meter.Count(now += 16666667);  // a second at sixty a second
    EXPECT_NEAR(meter.TakeSpan(now).perSecond, 60.0, 0.1);
    EXPECT_NEAR(meter.PerSecond(), 60.0, 0.1);
    // Five still seconds with nine frames: a burst, then waits longer than
    // the stand-still limit.
    for (int64_t at : {100, 200, 300, 400, 2500, 2600, 4700, 4800, 4900}) meter.Count(now + at * kMsNs);
    const RateMeter::Span still = meter.TakeSpan(now + 5000 * kMsNs);
    EXPECT_NEAR(still.perSecond, 1.8, 0.001);
    EXPECT_NEAR(still.longestGapMs, 2100.0, 0.001);
    EXPECT_NEAR(meter.PerSecond(), 60.0, 0.1);  // the windows' figure stays that of running
    now += 5000 * kMsNs;
    // Nothing at all, and the wait still going on is the longest.
    const RateMeter::Span none = meter.TakeSpan(now + 3000 * kMsNs);
    EXPECT_EQ(none.perSecond, 0.0);
    EXPECT_NEAR(none.longestGapMs, 3000.0, 0.001);
}
