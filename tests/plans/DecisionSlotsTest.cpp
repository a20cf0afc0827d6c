// Which decision slots the families fill, and which still wait for the parts
// of the match they read.
#include <gtest/gtest.h>

#include <set>

#include "plans/PlanRegistry.h"

namespace {

TEST(DecisionSlots, EverySlotIsFilledButThoseWaitingOnTheMatch) {
    std::set<int> filled;
    for (std::span<const PlanEntry> family : PlanDecisionFamilies())
        for (const PlanEntry& e : family) filled.insert(e.number);
    std::set<int> missing;
    for (int n = 0; n < kPlanDecisionCount; ++n)
        if (!filled.count(n) && !IsEmptyPlanSlot(PlanKind::Decision, n)) missing.insert(n);
    // 17 and 35 set up the escort and pull items; 36, 110, 112 and 113 ask
    // whether a bench row may come in; 37 reads the head camera's shot power;
    // 133 and 135 the goal points of the position table.
    EXPECT_EQ(missing, (std::set<int>{17, 35, 36, 37, 110, 112, 113, 133, 135}));
}

}  // namespace
