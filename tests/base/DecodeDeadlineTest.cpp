// A decode deadline holds on its own thread for the life of its scope; a
// scope inside another keeps the earlier deadline and gives the outer one back.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "base/DecodeDeadline.h"

namespace {

constexpr uint64_t kSpent = 1;                    // passed by the first check after any work
constexpr uint64_t kAmple = uint64_t(600) << 30;  // ten minutes of CPU time

// Works until the thread's CPU clock has moved well past a budget of kSpent.
void Work() {
    const uint64_t start = ThreadCpuNs();
    while (ThreadCpuNs() < start + 1000) {
    }
}

TEST(DecodeDeadline, NoneSetIsNeverOutOfTime) {
    Work();
    EXPECT_FALSE(DecodeOutOfTime());
    {
        const ScopedDecodeDeadline scope(kSpent);
        Work();
        EXPECT_TRUE(DecodeOutOfTime());
    }
    EXPECT_FALSE(DecodeOutOfTime());
}

TEST(DecodeDeadline, OnceOutOfTimeStaysSo) {
    const ScopedDecodeDeadline scope(kSpent);
    EXPECT_FALSE(scope.Expired());  // nothing has checked yet
    Work();
    EXPECT_TRUE(DecodeOutOfTime());
    EXPECT_TRUE(scope.Expired());
    EXPECT_TRUE(DecodeOutOfTime());
}

TEST(DecodeDeadline, ScopesInsideScopesKeepTheEarlierDeadline) {
    const struct {
        const char* name;
        uint64_t outer, inner;
        bool innerOut;       // what a check inside the inner scope says
        bool outerOutAfter;  // and one in the outer scope once the inner has ended
    } cases[] = {
        {"an earlier inner deadline is the inner scope's own", kAmple, kSpent, true, false},
        {"a later inner deadline gives way to the outer", kSpent, kAmple, true, true},
        {"both spent", kSpent, kSpent, true, true},
        {"neither spent", kAmple, kAmple, false, false},
    };
    for (const auto& c : cases) {
        const ScopedDecodeDeadline outer(c.outer);
        {
            const ScopedDecodeDeadline inner(c.inner);
            Work();
            EXPECT_EQ(DecodeOutOfTime(), c.innerOut) << c.name;
            EXPECT_EQ(inner.Expired(), c.innerOut) << c.name;
        }
        EXPECT_EQ(DecodeOutOfTime(), c.outerOutAfter) << c.name;
        EXPECT_EQ(outer.Expired(), c.outerOutAfter) << c.name;
    }
    EXPECT_FALSE(DecodeOutOfTime());
}

// The outer scope's spent time is not forgotten by an inner scope that ends
// before it has checked.
TEST(DecodeDeadline, AnOuterScopeSpentBeforeTheInnerBeganStaysSpent) {
    const ScopedDecodeDeadline outer(kSpent);
    Work();
    EXPECT_TRUE(DecodeOutOfTime());
    { const ScopedDecodeDeadline inner(kSpent); }
    EXPECT_TRUE(DecodeOutOfTime());
    EXPECT_TRUE(outer.Expired());
}

TEST(DecodeDeadline, AnotherThreadHasNoneOfThisThreadsDeadline) {
    const ScopedDecodeDeadline scope(kSpent);
    Work();
    bool otherOut = true;
    std::thread other([&] {
        Work();
        otherOut = DecodeOutOfTime();
    });
    other.join();
    EXPECT_FALSE(otherOut);
    EXPECT_TRUE(DecodeOutOfTime());
}

}  // namespace
