/*
 * Builds the two flat tables through which a plan's action and decision numbers reach their
 * functions. The families' entry lists are gathered in a fixed order and joined into a table, with
 * a reporting function in the slots that no entry fills. Until FillPlanFunctionTables has run,
 * both tables hold only nulls and the lookups return null.
 */
#include "plans/PlanRegistry.h"

#include <SDL3/SDL_log.h>

#include <array>

#include "app/core/AppContext.h"
#include "plans/PlanFamilies.h"

PlanFn PlanActionTable[kPlanActionCount] = {};
PlanFn PlanDecisionTable[kPlanDecisionCount] = {};

namespace {

// Each kind keeps its own record of the slots it has reported.
template <PlanKind kind>
void NoFunction(PlanCall& call) {
    static std::array<bool, PlanSlotCount(kind)> told = {};
    const int32_t n = call.Number();
    // The range test must come first, since the number also indexes the record.
    if (n < 0 || n >= PlanSlotCount(kind) || told[static_cast<std::size_t>(n)]) return;
    told[static_cast<std::size_t>(n)] = true;
    SDL_Log("Plan %s %d has no function in the joined tables: it does nothing.",
            kind == PlanKind::Action ? "action" : "decision", static_cast<int>(n));
}

const char* KindName(PlanKind kind) {
    return kind == PlanKind::Action ? "action" : "decision";
}

// A fault here is the program's own, and the tests catch it first.
void Join(PlanKind kind, std::span<PlanFn> table) {
    const auto families = kind == PlanKind::Action ? PlanActionFamilies() : PlanDecisionFamilies();
    const std::vector<std::string> faults = JoinPlanFamilies(families, kind, table);
    // Only the first fault found is reported, though the join collects them all.
    if (!faults.empty()) g_AppContext.ReportError("%s", faults.front().c_str());
}

}  // namespace

std::span<const std::span<const PlanEntry>> PlanActionFamilies() {
    // Static, because the returned span only points at this array and has to outlive the call.
    static const std::span<const PlanEntry> families[] = {
        MessageActions(), SoundActions(),  AnimationActions(), RokActions(),
        HitActions(),     MotionActions(), CameraActions(),    NoEffectActions(),
    };
    return families;
}

std::span<const std::span<const PlanEntry>> PlanDecisionFamilies() {
    static const std::span<const PlanEntry> families[] = {
        ContactDecisions(),  PossessionDecisions(), TeamDecisions(),
        OpponentDecisions(), ArenaDecisions(),      TriggerDecisions(),
    };
    return families;
}

std::vector<std::string> JoinPlanFamilies(std::span<const std::span<const PlanEntry>> families, PlanKind kind,
                                          std::span<PlanFn> table) {
    // The length of the table passed in sets the range here, not the slot count of the kind.
    const int count = static_cast<int>(table.size());
    const PlanFn reporter =
        kind == PlanKind::Action ? &NoFunction<PlanKind::Action> : &NoFunction<PlanKind::Decision>;
    // Every slot gets a value before any entry is placed: action 2 becomes null, while action 3
    // holds the reporter until an entry replaces it.
    for (int n = 0; n < count; ++n)
        table[static_cast<std::size_t>(n)] = IsEmptyPlanSlot(kind, n) ? nullptr : reporter;
    std::vector<std::string> faults;
    // Tells a slot an entry has taken from one that still holds the reporter, which the table
    // alone cannot show.
    std::vector<const char*> filledBy(table.size(), nullptr);
    for (std::span<const PlanEntry> family : families) {
        for (const PlanEntry& e : family) {
            const std::string what = std::string("Plan ") + KindName(kind) + " " + std::to_string(e.number) +
                                     " (" + (e.name ? e.name : "?") + ")";
            if (e.number < 0 || e.number >= count) {
                faults.push_back(what + " is outside the table.");
                continue;
            }
            if (IsEmptyPlanSlot(kind, e.number)) {
                faults.push_back(what + " fills a slot that stays empty.");
                continue;
            }
            if (!e.function) {
                faults.push_back(what + " has no function.");
                continue;
            }
            const auto slot = static_cast<std::size_t>(e.number);
            // The first entry to claim a slot keeps it, so the order of the families decides which
            // of two rivals runs.
            if (filledBy[slot]) {
                faults.push_back(what + " fills the slot of " + filledBy[slot] + " again.");
                continue;
            }
            // A nameless entry is recorded as "?", because a null would make its slot look free to
            // the next one.
            filledBy[slot] = e.name ? e.name : "?";
            table[slot] = e.function;
        }
    }
    return faults;
}

void FillPlanFunctionTables() {
    Join(PlanKind::Action, PlanActionTable);
    Join(PlanKind::Decision, PlanDecisionTable);
}

PlanFn FindActionFunction(int32_t n) {
    return n >= 0 && n < kPlanActionCount ? PlanActionTable[n] : nullptr;
}

PlanFn FindDecisionFunction(int32_t n) {
    return n >= 0 && n < kPlanDecisionCount ? PlanDecisionTable[n] : nullptr;
}
