#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/WarningTally.h"

namespace {

std::vector<std::string>& Said() {
    static std::vector<std::string> said;
    return said;
}
void Say(const std::string& text) {
    Said().push_back(text);
}

// Each reason is said once in a tally, on its thread and on those that join
// it; its end says how many more came. Without a tally every one is said.
TEST(WarningTally, SaysEachReasonOnceThenCounts) {
    Said().clear();
    EXPECT_TRUE(WarningTally::First("a", Say));
    EXPECT_TRUE(WarningTally::First("a", Say));
    {
        WarningTally tally("list.lst");
        EXPECT_TRUE(WarningTally::First("a", Say));
        EXPECT_FALSE(WarningTally::First("a", Say));
        EXPECT_TRUE(WarningTally::First("b", Say));
        std::thread aside([&] {
            const WarningTally::Join joined(tally);
            for (int i = 0; i < 5; ++i) EXPECT_FALSE(WarningTally::First("a", Say));
        });
        aside.join();
        EXPECT_EQ(tally.More("a"), 6u);
        EXPECT_EQ(tally.More("b"), 0u);
        EXPECT_TRUE(Said().empty());
    }
    EXPECT_EQ(Said(), std::vector<std::string>{"... and 6 more warnings of a for list.lst"});
    EXPECT_TRUE(WarningTally::First("a", Say));
}

}  // namespace
