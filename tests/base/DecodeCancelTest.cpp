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

}  // namespace
