#pragma once
// The 25 behaviour classes as data: name, items, drop flags and the order in
// which Init takes its items and walks the declaration's body.
#include <cstdint>

#include "behaviours/base/GameBehaviorObject.h"

struct BehaviorClassRow {
    int16_t type;
    const char* name;
    // Agenda kinds in array order, ended by -1.
    int8_t items[6];
    // Every drop flag set, or only the listed kinds (ended by -1).
    bool dropAll;
    int8_t drops[12];
    // The items stand in place before the body runs.
    bool itemsFirst;
};

extern const BehaviorClassRow kBehaviorClassRows[kBehaviorIdCount];

// The class's own step after its items are initialised.
using BehaviorExtraStep = void (*)(GameBehaviorObject& behavior);

// Init of every class: drop flags, type, name, items and the body walk, in
// the row's order.
void InitBehaviorFromRow(GameBehaviorObject& behavior, int16_t type, EngineObject* owner,
                         const PlanInstruction* declaration, int32_t value,
                         BehaviorExtraStep extra = nullptr);
