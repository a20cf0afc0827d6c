#include <gtest/gtest.h>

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
