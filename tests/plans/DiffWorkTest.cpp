// The diff applier's work grows with its texts, never with their product: a
// million added lines cost a few times their bytes, counted by the load
// budget's allocator and steps.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/LoadBudget.h"
#include "plans/PlanLoader.h"

namespace {

TEST(UnifiedDiff, AMillionAddedLinesCostTheirBytes) {
    constexpr std::size_t kLines = 1'000'000;
    std::string diff = "@@ -1,0 +2 @@\n";
    for (std::size_t i = 0; i < kLines; ++i) diff += "+x\n";
    std::string expected = "a\n";
    for (std::size_t i = 0; i < kLines; ++i) expected += "x\n";
    expected += "b\n";
    std::optional<std::string> patched;
    uint64_t peak = 0;
    uint64_t steps = 0;
    {
        // The allocator counts what the applier holds while a budget is open.
        ScopedLoadBudget budget(diff.size());
        patched = ApplyUnifiedDiff("a\r\nb\r\n", diff);
        peak = budget.Charged();
        steps = budget.Steps();
    }
    ASSERT_TRUE(patched) << "a million added lines were refused";
    EXPECT_TRUE(*patched == expected)
        << "the patched text differs (" << patched->size() << " bytes, expected " << expected.size() << ")";
    // Growth by doubling holds about twice the result at its peak; a copy of
    // the text kept per line would be a million times that.
    EXPECT_LE(peak, 4 * expected.size()) << "bytes held at once for a result of " << expected.size();
    // A step a line of the diff and of the text, give or take.
    EXPECT_LE(steps, 4 * kLines) << "steps counted for " << kLines << " lines";
}

}  // namespace
