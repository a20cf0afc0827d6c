#pragma once
// The functions that SET_BEHAVIOR_PARAM instructions call by number.
#include <cstdint>

#include "behaviours/base/GameBehaviorObject.h"

class EngineObject;

using BehaviorParamFn = void (*)(EngineObject* owner, const PlanInstruction* instruction,
                                 GameBehaviorObject* behavior, int16_t id);

constexpr int kBehaviorParamCount = 17;
extern BehaviorParamFn BehaviorParamTable[kBehaviorParamCount];

// Fills every slot; called before the behaviour pools are made.
void FillBehaviorParamTable();
