/*
 * Binds six action numbers to one shared handler with an empty body, so running any of them
 * changes nothing.
 */
#include "plans/PlanFamilies.h"

namespace {

void NoEffect(PlanCall&) {}

constexpr PlanEntry kEntries[] = {
    {8, "Nop8", &NoEffect},     {69, "Nop69", &NoEffect},   {88, "Nop88", &NoEffect},
    {120, "Nop120", &NoEffect}, {131, "Nop131", &NoEffect}, {132, "Nop132", &NoEffect},
};
static_assert(IsValidPlanTable(kEntries, PlanKind::Action));

}  // namespace

std::span<const PlanEntry> NoEffectActions() {
    return kEntries;
}
