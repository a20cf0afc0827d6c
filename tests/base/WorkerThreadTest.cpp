#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include "base/WorkerThread.h"

namespace {

bool Blocked(const sigset_t& mask, int signal) {
    return sigismember(&mask, signal) == 1;
}

// A worker begins with every stop signal blocked, whatever its creator had;
// the creator's own mask is left as it was, so that the main thread still
// takes them.
TEST(WorkerThreadTest, AWorkerBeginsWithTheStopSignalsBlockedAndItsCreatorKeepsItsMask) {
    sigset_t none, before, after, worker;
    sigemptyset(&none);
    ASSERT_EQ(pthread_sigmask(SIG_SETMASK, &none, &before), 0);
    StartWorkerThread([&worker] { pthread_sigmask(SIG_SETMASK, nullptr, &worker); }).join();
    pthread_sigmask(SIG_SETMASK, nullptr, &after);
    for (int signal : kStopSignals) {
        EXPECT_TRUE(Blocked(worker, signal)) << signal;
        EXPECT_FALSE(Blocked(after, signal)) << signal;
    }
    // Anything else the creator blocks, the worker inherits as std::thread's would.
    EXPECT_FALSE(Blocked(worker, SIGUSR1));
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace
