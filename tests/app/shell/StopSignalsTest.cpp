#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "app/shell/StopSignals.h"
#include "base/StopState.h"

namespace {

// A writer that finds the stop noted writes at once, to a terminal that may
// stop background writers: SIGTTOU must be ignored by then, or the process
// stops a second time after a kill's SIGCONT and nothing continues it. A
// thread watches for the note from the first moment and looks at SIGTTOU as
// soon as it sees it; each stop runs in a child of its own.
TEST(StopSignals, SigttouIsIgnoredBeforeTheStopIsNoted) {
    constexpr int kStops = 200;
    int early = 0;
    for (int stop = 0; stop < kStops; ++stop) {
        const pid_t child = fork();
        if (child == 0) {
            alarm(20);
            CatchStopSignals();
            std::atomic<bool> watching{false};
            bool ignored = false;
            std::thread watcher([&] {
                watching = true;
                while (!StopRequested()) {
                }
                struct sigaction action {};
                sigaction(SIGTTOU, nullptr, &action);
                ignored = action.sa_handler == SIG_IGN;
            });
            while (!watching) {
            }
            raise(SIGTERM);
            watcher.join();
            _exit(ignored ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "stop " << stop << " did not end";
        early += WEXITSTATUS(status) != 0;
    }
    EXPECT_EQ(early, 0) << "of " << kStops << " stops, the note came before SIGTTOU was ignored";
}

}  // namespace
