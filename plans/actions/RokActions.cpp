#include "plans/actions/RokActions.h"

#include "plans/PlanFamilies.h"

int16_t PlayerColObjIndex(int n) {
    static constexpr int16_t kIndices[] = {4, 7, 10, 13, 16};
    return n >= 1 && n <= 5 ? kIndices[n - 1] : 1;
}

// Entries go in a constant table here, checked where it stands:
//   constexpr PlanEntry kEntries[] = {{number, "Name", &Function}, ...};
//   static_assert(IsValidPlanTable(kEntries, PlanKind::Action));
// and RokActions() returns kEntries.
std::span<const PlanEntry> RokActions() {
    return {};
}
