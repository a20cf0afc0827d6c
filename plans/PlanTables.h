#pragma once
// The interactor set functions, the two pronoun tables and the reader of
// operands taken as reals. The actions and decisions are in PlanRegistry.h.
#include <cstdint>

#include "plans/ObjectPlan.h"
#include "plans/PlanRegistry.h"

using PlanSetFn = void (*)(EngineObject* owner, const PlanInstruction* instruction,
                           GameBehaviorObject* behavior, Interactor* interactor);

constexpr int kPlanSetCount = 2;

extern PlanSetFn PlanSetTable[kPlanSetCount];

// Fills the set table, and the action and decision tables from their families.
void FillPlanTables();
void FillPlanValueTables();

// The function of a slot, or null for a number outside the table.
PlanSetFn FindSetFunction(int32_t n);

// Operand index as a real: a local real of the owner's running plan for an
// operand 0xEDCBnnnn (666.666 past the last one), else the integer.
float GetPlanOperandReal(Interactor* interactor, const PlanInstruction* instruction, int index);
