#pragma once
// The numbered plan functions: the set, decision and action tables, the two
// pronoun tables, and the reader of operands taken as reals.
#include <cstdint>

#include "plans/ObjectPlan.h"
#include "plans/SoundFunctions.h"

using PlanSetFn = void (*)(EngineObject* owner, const PlanInstruction* instruction,
                           GameBehaviorObject* behavior, Interactor* interactor);

constexpr int kPlanSetCount = 2;
constexpr int kPlanDecisionCount = 140;
constexpr int kPlanActionCount = 140;

extern PlanSetFn PlanSetTable[kPlanSetCount];
extern PlanDecisionFn PlanDecisionTable[kPlanDecisionCount];
extern PlanActionFn PlanActionTable[kPlanActionCount];

// Fills the set, decision and action tables. Slots whose functions are still
// to come hold one that reports once and does nothing.
void FillPlanFunctionTables();
void FillPlanValueTables();

// The function of a slot, or null for a number outside the table or an
// empty slot.
PlanSetFn FindSetFunction(int32_t n);
PlanDecisionFn FindDecisionFunction(int32_t n);
PlanActionFn FindActionFunction(int32_t n);

// Operand index as a real: a local real of the owner's running plan for an
// operand 0xEDCBnnnn (666.666 past the last one), else the integer.
float GetPlanOperandReal(Interactor* interactor, const PlanInstruction* instruction, int index);
constexpr float kNoLocalReal = 666.666f;
