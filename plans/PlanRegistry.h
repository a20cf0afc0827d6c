#pragma once
// The numbered plan actions and decisions. Each family of functions lives in
// a file of its own under plans/actions or plans/decisions and exports a
// constant table of {number, name, function}; the tables are joined into the
// flat run-time tables at start-up, so a plan call stays one indexed call.
//
// Adding a function: write it as `void F(PlanCall& call)` in its family file
// and add one entry {number, "Name", &F} to that file's table. The name is the
// vocabulary's name without its id_ACF_ / id_DCF_ prefix. A decision answers
// with call.Choose(c); one function may serve an action and a decision slot.
#include <span>
#include <string>
#include <vector>

#include "plans/PlanCall.h"

using PlanFn = void (*)(PlanCall& call);

struct PlanEntry {
    int number;
    const char* name;
    PlanFn function;
};

enum class PlanKind { Action, Decision };

constexpr int kPlanActionCount = 140;
constexpr int kPlanDecisionCount = 140;
// Slots no function fills: a plan never names them.
constexpr int kEmptyActionSlots[] = {2, 14, 15, 44, 121};
constexpr int kEmptyDecisionSlots[] = {139};

constexpr int PlanSlotCount(PlanKind kind) {
    return kind == PlanKind::Action ? kPlanActionCount : kPlanDecisionCount;
}

constexpr bool IsEmptyPlanSlot(PlanKind kind, int n) {
    if (kind == PlanKind::Action) {
        for (int e : kEmptyActionSlots)
            if (e == n) return true;
        return false;
    }
    for (int e : kEmptyDecisionSlots)
        if (e == n) return true;
    return false;
}

// One family's table as its file checks it at compile time: every number in
// range and not an empty slot, none twice, every entry named. Whether an entry
// has a function is checked when the tables are joined: the address of a
// function defined in another file is no constant in sanitizer builds.
consteval bool IsValidPlanTable(std::span<const PlanEntry> entries, PlanKind kind) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const PlanEntry& e = entries[i];
        if (e.number < 0 || e.number >= PlanSlotCount(kind) || IsEmptyPlanSlot(kind, e.number)) return false;
        if (!e.name || !e.name[0]) return false;
        for (std::size_t j = 0; j < i; ++j)
            if (entries[j].number == e.number) return false;
    }
    return true;
}

// The families, in the order they are joined.
std::span<const std::span<const PlanEntry>> PlanActionFamilies();
std::span<const std::span<const PlanEntry>> PlanDecisionFamilies();

// Joins families into a table of count slots: the empty slots null, every
// other slot the reporter that says once that it has no function, then each
// entry in its slot. The faults found (a number out of range or in an empty
// slot, a slot filled twice), one text each; the table is filled regardless.
std::vector<std::string> JoinPlanFamilies(std::span<const std::span<const PlanEntry>> families, PlanKind kind,
                                          std::span<PlanFn> table);

// The run-time tables, indexed by the number the plan carries.
extern PlanFn PlanActionTable[kPlanActionCount];
extern PlanFn PlanDecisionTable[kPlanDecisionCount];

// Fills both tables from the families; a fault in them stops the program.
void FillPlanFunctionTables();

// The function of a slot, or null for a number outside the table or an empty slot.
PlanFn FindActionFunction(int32_t n);
PlanFn FindDecisionFunction(int32_t n);
