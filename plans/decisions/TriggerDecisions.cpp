#include "plans/PlanFamilies.h"

// Entries go in a constant table here, checked where it stands:
//   constexpr PlanEntry kEntries[] = {{number, "Name", &Function}, ...};
//   static_assert(IsValidPlanTable(kEntries, PlanKind::Decision));
// and TriggerDecisions() returns kEntries.
std::span<const PlanEntry> TriggerDecisions() {
    return {};
}
