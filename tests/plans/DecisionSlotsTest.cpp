// Every decision slot is filled, and each family copes with a match short of
// what it reads.
#include <gtest/gtest.h>

#include <set>

#include "plans/PlanRegistry.h"
#include "tests/plans/DecisionFixture.h"
#include "tests/support/ReporterCapture.h"

using namespace plantest;
using testsupport::ProcessEnded;

namespace {

TEST(DecisionSlots, EverySlotIsFilled) {
    std::set<int> filled;
    for (std::span<const PlanEntry> family : PlanDecisionFamilies())
        for (const PlanEntry& e : family) filled.insert(e.number);
    std::set<int> missing;
    for (int n = 0; n < kPlanDecisionCount; ++n)
        if (!filled.count(n) && !IsEmptyPlanSlot(PlanKind::Decision, n)) missing.insert(n);
    EXPECT_EQ(missing, std::set<int>{});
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
