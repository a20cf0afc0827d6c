#include <gtest/gtest.h>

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

TEST(LoadBudget, TheTimeIsTheThreadsOwnAndEndsTheLoad) {
    ScopedLoadBudget load(0);
    const uint64_t start = ThreadCpuNs();
    volatile uint64_t sink = 0;
    while (!load.Spent() && ThreadCpuNs() - start < 4 * kLoadBaseCpuNs) sink = sink + 1;
    EXPECT_EQ(load.End(), LoadEnd::kOverTime);
    EXPECT_NE(load.Reason().find("CPU time"), std::string::npos);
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
