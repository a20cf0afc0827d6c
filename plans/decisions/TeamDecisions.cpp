#include "plans/PlanFamilies.h"

// Entries go in a constant table here, checked where it stands:
//   constexpr PlanEntry kEntries[] = {{number, "Name", &Function}, ...};
//   static_assert(IsValidPlanTable(kEntries, PlanKind::Decision));
// and TeamDecisions() returns kEntries.
std::span<const PlanEntry> TeamDecisions() {
    return {};
}
