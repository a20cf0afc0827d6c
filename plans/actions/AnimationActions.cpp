#include "plans/PlanFamilies.h"

// Entries go in a constant table here, checked where it stands:
//   constexpr PlanEntry kEntries[] = {{number, "Name", &Function}, ...};
//   static_assert(IsValidPlanTable(kEntries, PlanKind::Action));
// and AnimationActions() returns kEntries.
std::span<const PlanEntry> AnimationActions() {
    return {};
}
