#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/LoadBudget.h"

TEST(LoadBudget, MemoryIsChargedAgainstEveryScopeAroundIt) {
    ScopedLoadBudget outer(1000);
    {
        ScopedLoadBudget inner(1000);
        EXPECT_TRUE(inner.Charge(kLoadBaseMemory));
        EXPECT_FALSE(inner.Charge(kLoadMemoryPerByte * 1000 + 1));
        EXPECT_EQ(inner.End(), LoadEnd::kOverMemory);
        EXPECT_NE(inner.Reason().find("1000 bytes"), std::string::npos);
    }
    // The inner file's memory was the outer's too.
    EXPECT_TRUE(outer.Spent());
    EXPECT_EQ(outer.End(), LoadEnd::kOverMemory);
    EXPECT_EQ(CurrentLoadBudget(), &outer);
}

TEST(LoadBudget, AnInnerLoadEndsWhenItsOuterLoadIsSpent) {
    ScopedLoadBudget outer(0);
    ScopedLoadBudget inner(uint64_t(1) << 40);
    EXPECT_FALSE(LoadBudgetSpent());
    EXPECT_FALSE(ChargeLoad(kLoadBaseMemory + 1));
    EXPECT_EQ(inner.End(), LoadEnd::kOverMemory);
}

// The verdict counts work, not time: the same file takes the same steps on
// any machine at any load, and its budget ends after the same step.
TEST(LoadBudget, TheWorkIsCountedInStepsAndEndsTheLoadAtTheSameStep) {
    for (const uint64_t bytes : {uint64_t(0), uint64_t(1000)}) {
        ScopedLoadBudget load(bytes);
        uint64_t steps = 0;
        while (!load.Spent()) ++steps;
        EXPECT_EQ(steps, kLoadBaseSteps + kLoadStepsPerByte * bytes);
        EXPECT_EQ(load.Steps(), steps + 1);
        EXPECT_EQ(load.End(), LoadEnd::kOverWork);
        EXPECT_NE(load.Reason().find("steps of work for its " + std::to_string(bytes) + " bytes"),
                  std::string::npos)
            << load.Reason();
    }
    ScopedLoadBudget load(0);
    EXPECT_FALSE(load.Spent(kLoadBaseSteps));
    EXPECT_TRUE(load.Spent(1));
}

// What a load allocates counts where it is allocated, without the loader's
// word for it: the most it holds at once, what it frees given back.
TEST(LoadBudget, MemoryIsCountedWhereItIsAllocated) {
    constexpr size_t kHalf = kLoadBaseMemory / 2;
    ScopedLoadBudget load(0);
    for (int i = 0; i < 8; ++i) {
        std::vector<char> block(kHalf);
        block.back() = 1;
    }
    EXPECT_GE(load.Charged(), kHalf);
    EXPECT_LT(load.Charged(), kHalf + (1 << 20));
    EXPECT_EQ(load.End(), LoadEnd::kWithin);
    {
        const auto a = std::make_unique<char[]>(kHalf);
        const auto b = std::make_unique<char[]>(kHalf + (1 << 20));
        EXPECT_TRUE(load.Spent());
    }
    EXPECT_EQ(load.End(), LoadEnd::kOverMemory);
    EXPECT_NE(load.Reason().find("more than 32 MB for its 0 bytes"), std::string::npos) << load.Reason();
}

// Memory made outside every load, or by another thread, is no load's.
TEST(LoadBudget, OnlyTheThreadsOpenLoadsCountItsMemory) {
    auto before = std::make_unique<std::vector<char>>(kLoadBaseMemory);
    ScopedLoadBudget load(0);
    std::thread([] { std::vector<char> elsewhere(2 * kLoadBaseMemory); }).join();
    EXPECT_LT(load.Charged(), 1u << 20);
    before.reset();  // freed in the load: no credit for what it never counted
    {
        const auto in = std::make_unique<char[]>(kLoadBaseMemory - (1 << 20));
        EXPECT_FALSE(load.Spent());
    }
    const auto over = std::make_unique<char[]>(kLoadBaseMemory + (1 << 20));
    EXPECT_EQ(load.End(), LoadEnd::kOverMemory);
}

TEST(LoadBudget, AStopCallsTheLoadOffAndIsNotDamage) {
    {
        ScopedLoadBudget load(100);
        NoteCloseStop();
        EXPECT_TRUE(LoadBudgetSpent());
        EXPECT_EQ(load.End(), LoadEnd::kStopped);
        EXPECT_EQ(load.Reason(), "its load was called off");
    }
    EXPECT_TRUE(LoadBudgetSpent());  // outside any load, a stop still ends the work
    ClearStopForTests();
    EXPECT_FALSE(LoadBudgetSpent());
    EXPECT_TRUE(ChargeLoad(UINT64_MAX));  // nothing to charge outside a load
}

// A load that refuses by allocation is refused at the allocation that would
// pass its bound, not at its loop's next look: what follows never runs, and
// what it built is let go as it unwinds.
TEST(LoadBudget, TheAllocationPastTheBoundIsRefusedWhereItIsMade) {
    ScopedLoadBudget load(1000);
    const uint64_t bound = load.MemoryAllowance();
    bool after = false;
    std::vector<std::unique_ptr<char[]>> built;
    const bool finished = RefuseAtAllocation(load, [&] {
        for (int i = 0; i < 4; ++i) built.push_back(std::make_unique<char[]>(bound / 4 - (1 << 18)));
        // Asked without a loop's step: the allocator alone refuses it.
        built.push_back(std::make_unique<char[]>(2 << 20));
        after = true;
    });
    EXPECT_FALSE(finished);
    EXPECT_FALSE(after);
    EXPECT_EQ(load.End(), LoadEnd::kOverMemory);
    EXPECT_LE(load.Charged(), bound);
    EXPECT_NE(load.Reason().find("for its 1000 bytes"), std::string::npos) << load.Reason();
    // The nothrow form gives null rather than throwing.
    EXPECT_TRUE(RefuseAtAllocation(load, [&] { EXPECT_EQ(new (std::nothrow) char[bound + 1], nullptr); }));
    built.clear();
}

// The refusal belongs to the scope whose bound it passes: an inner load
// within its own bound hands it on to the outer load's owner.
TEST(LoadBudget, ARefusalForAnOuterLoadGoesToItsOwner) {
    ScopedLoadBudget outer(0);
    bool innerFinished = true;
    const bool outerFinished = RefuseAtAllocation(outer, [&] {
        ScopedLoadBudget inner(uint64_t(1) << 30);
        innerFinished = RefuseAtAllocation(inner, [&] {
            const auto block = std::make_unique<char[]>(kLoadBaseMemory + (1 << 20));
            block[0] = 1;
        });
    });
    EXPECT_FALSE(outerFinished);
    EXPECT_TRUE(innerFinished);  // never came back
    EXPECT_EQ(outer.End(), LoadEnd::kOverMemory);
    EXPECT_EQ(CurrentLoadBudget(), &outer);
}

// A scope that only counts (no owner catches for it) is marked over its
// memory and left to its loop, as before.
TEST(LoadBudget, AScopeThatOnlyCountsIsMarkedNotThrown) {
    ScopedLoadBudget load(0);
    const auto block = std::make_unique<char[]>(kLoadBaseMemory + (1 << 20));
    block[0] = 1;
    EXPECT_TRUE(load.Spent());
    EXPECT_EQ(load.End(), LoadEnd::kOverMemory);
}

namespace {
// Spends CPU time in a load that counts no step: only the watch can see it.
[[noreturn]] void SpinInALoadPastItsTime() {
    ScopedLoadBudget outer(10, "Data/teams.cat");
    ScopedLoadBudget load(10);
    load_budget::SetCpuAllowanceForTests(load, 1'000'000);
    volatile uint64_t spin = 0;
    for (;;) spin = spin + 1;
}

[[noreturn]] void EndForTheTest(const char* file, const char*) {
    std::fprintf(stderr, "the test's end for %s\n", file);
    std::fflush(stderr);
    std::_Exit(7);
}
}  // namespace

// A load whose loop counts nothing is still seen from outside once its
// thread's CPU time passes its allowance, and ended, named, by the end the
// watch was started with; a later start changes nothing. Without a start of
// its own the first load starts it with the default end. Each case in a
// process of its own: the watch keeps its end for good.
TEST(LoadBudgetDeathTest, ALoadPastItsTimeIsEndedFromOutsideItsLoopByTheWatchsEnd) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (!load_budget::StartWatch(EndForTheTest)) std::_Exit(1);
            if (load_budget::StartWatch([](const char*, const char*) { std::_Exit(2); })) std::_Exit(3);
            SpinInALoadPastItsTime();
        },
        testing::ExitedWithCode(7), "the test's end for Data/teams.cat");
    EXPECT_EXIT(SpinInALoadPastItsTime(), testing::ExitedWithCode(4),
                "Data/teams.cat is damaged: its load took more than 0.00 s of CPU time for its 10 bytes");
}
