// Which decision slots the families fill, and which still wait for the parts
// of the match they read.
#include <gtest/gtest.h>

#include <set>

#include "plans/PlanRegistry.h"
#include "tests/plans/DecisionFixture.h"
#include "tests/support/ReporterCapture.h"

using namespace plantest;
using testsupport::ProcessEnded;

namespace {

TEST(DecisionSlots, EverySlotIsFilledButThoseWaitingOnTheMatch) {
    std::set<int> filled;
    for (std::span<const PlanEntry> family : PlanDecisionFamilies())
        for (const PlanEntry& e : family) filled.insert(e.number);
    std::set<int> missing;
    for (int n = 0; n < kPlanDecisionCount; ++n)
        if (!filled.count(n) && !IsEmptyPlanSlot(PlanKind::Decision, n)) missing.insert(n);
    // 17 and 35 set up the escort and pull items; 36 and 113 judge the
    // bench; 37 reads the head camera's shot power;
    // 133 and 135 the goal points of the position table.
    EXPECT_EQ(missing, (std::set<int>{17, 35, 36, 37, 113, 133, 135}));
}

// Every decision, called from any form with any count in a match short of
// the objects it reads, answers, refuses or reports; it never reads what is
// not there.
TEST_F(DecisionTest, EveryDecisionCopesWithAnEmptyMatch) {
    testsupport::ReporterCapture capture;
    PlanOwner& lone = Dromer(2);
    CollInteractor contact;
    contact.firstColObj = 50;
    contact.secondColObj = 51;
    for (std::span<const PlanEntry> family : PlanDecisionFamilies()) {
        for (const PlanEntry& e : family) {
            for (EngineObject* owner :
                 {static_cast<EngineObject*>(nullptr), static_cast<EngineObject*>(&lone)}) {
                for (Interactor* who :
                     {static_cast<Interactor*>(&message), static_cast<Interactor*>(&contact)}) {
                    who->owner = owner;
                    for (int count : {1, 2, 5}) {
                        for (uint32_t value : {0u, 6u, 0xFFFFFFFFu}) {
                            SCOPED_TRACE(e.name);
                            try {
                                Decide(e.number, *who, value, count, -1);
                            } catch (const PlanError&) {
                            } catch (const ProcessEnded&) {
                            }
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
