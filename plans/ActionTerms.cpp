#include "plans/ActionTerms.h"

#include <SDL3/SDL_log.h>

#include <array>

#include "plans/PlanCall.h"
#include "plans/PlanRegistry.h"

namespace plan {

bool IsPronounOperand(const PlanCall& call, int i) {
    return call.Has(i) && (static_cast<uint32_t>(call.Int(i)) >> 16) == kRunTimePronounTag;
}

void ReportNotBuilt(const PlanCall& call, const char* what) {
    static std::array<bool, kPlanActionCount> told = {};
    const int32_t n = call.Number();
    if (n < 0 || n >= kPlanActionCount || told[static_cast<std::size_t>(n)]) return;
    told[static_cast<std::size_t>(n)] = true;
    SDL_Log("Plan action %d: %s is not built yet: it does nothing.", static_cast<int>(n), what);
}

}  // namespace plan
