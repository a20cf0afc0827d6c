#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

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
    StartWorkerThread(nullptr, [&worker] { pthread_sigmask(SIG_SETMASK, nullptr, &worker); }).join();
    pthread_sigmask(SIG_SETMASK, nullptr, &after);
    for (int signal : kStopSignals) {
        EXPECT_TRUE(Blocked(worker, signal)) << signal;
        EXPECT_FALSE(Blocked(after, signal)) << signal;
    }
    // Anything else the creator blocks, the worker inherits as std::thread's would.
    EXPECT_FALSE(Blocked(worker, SIGUSR1));
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

int OwnNice() {
    errno = 0;
    return getpriority(PRIO_PROCESS, id_t(gettid()));
}

// A thread whose priority was lowered (the window's main thread without the
// focus) or raised starts its workers at the program's own, and keeps its
// own. Lowering is always allowed; raising back needs the right to, without
// which there is nothing to check.
TEST(WorkerThreadTest, AWorkerBeginsAtTheProgramsPriorityWhateverItsCreatorHas) {
    NoteProgramNice();
    const int program = ProgramNice();
    int creator = 0, worker = 0;
    bool mayRaise = true;
    std::thread([&] {
        ASSERT_EQ(setpriority(PRIO_PROCESS, id_t(gettid()), program + 5), 0);
        mayRaise = setpriority(PRIO_PROCESS, id_t(gettid()), program + 4) == 0;
        setpriority(PRIO_PROCESS, id_t(gettid()), program + 5);
        if (!mayRaise) return;
        StartWorkerThread(nullptr, [&worker] { worker = OwnNice(); }).join();
        creator = OwnNice();
    }).join();
    if (!mayRaise) GTEST_SKIP() << "this process may not raise a priority";
    EXPECT_EQ(worker, program);
    EXPECT_EQ(creator, program + 5);
}

std::thread::id g_EndedOn;
int g_Ends = 0;
void NoteEnd() {
    g_EndedOn = std::this_thread::get_id();
    ++g_Ends;
}

// The duty its starter hands runs once on the worker as its function
// returns, with the function's arguments passed through as std::thread
// passes them; a thread started without one runs none.
TEST(WorkerThreadTest, TheEndDutyRunsOnTheWorkerAsItEnds) {
    g_Ends = 0;
    std::thread::id ran;
    int sum = 0;
    StartWorkerThread(
        NoteEnd,
        [&](int a, int b) {
            ran = std::this_thread::get_id();
            sum = a + b;
        },
        2, 3)
        .join();
    EXPECT_EQ(sum, 5);
    EXPECT_EQ(g_Ends, 1);
    EXPECT_EQ(g_EndedOn, ran);
    EXPECT_NE(ran, std::this_thread::get_id());
    StartWorkerThread(nullptr, [] {}).join();
    EXPECT_EQ(g_Ends, 1);
}

}  // namespace
