#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "base/DecodeDeadline.h"

namespace {

// A decode called off stops at its next check whether or not a deadline is
// set, on the thread that runs it only, and the flag's scope gives back the
// one around it.
TEST(DecodeCancel, ACalledOffDecodeStopsAtItsNextCheck) {
    std::atomic<bool> outer{false}, inner{false};
    EXPECT_FALSE(DecodeOutOfTime());
    {
        ScopedDecodeCancel cancel(outer);
        EXPECT_FALSE(DecodeOutOfTime());
        {
            ScopedDecodeCancel nested(inner);
            ScopedDecodeDeadline deadline(60'000'000'000);
            inner = true;
            EXPECT_TRUE(DecodeOutOfTime());
            bool elsewhere = true;
            std::thread([&elsewhere] { elsewhere = DecodeOutOfTime(); }).join();
            EXPECT_FALSE(elsewhere);
        }
        EXPECT_FALSE(DecodeOutOfTime());
        outer = true;
        EXPECT_TRUE(DecodeOutOfTime());
    }
    EXPECT_FALSE(DecodeOutOfTime());
}

// The program's stop calls off the decodes of every thread, with or without a
// deadline or a flag of their own, from the moment it is set; a decode waited
// for on one thread ends on another.
TEST(DecodeCancel, AStopCallsOffEveryThreadsDecode) {
    std::atomic<bool> started{false};
    bool stopped = false;
    std::thread worker([&] {
        ScopedDecodeDeadline deadline(600'000'000'000);
        started = true;
        while (!DecodeOutOfTime()) std::this_thread::yield();
        stopped = !deadline.Expired();
    });
    while (!started) std::this_thread::yield();
    EXPECT_FALSE(StopRequested());
    NoteCloseStop();
    worker.join();
    EXPECT_TRUE(stopped) << "called off, not out of time";
    EXPECT_TRUE(DecodeOutOfTime());
    // The test process goes on to other tests.
    ClearStopForTests();
    EXPECT_FALSE(DecodeOutOfTime());
}

}  // namespace
