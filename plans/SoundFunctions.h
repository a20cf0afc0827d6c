#pragma once
// The plan functions that play sounds of the sound list, ready for the action
// and decision tables: actions 7, 12, 13, 51 and 55 and decision 58.
#include <cstdint>

#include "plans/base/PlanFunctions.h"

// The shapes of a numbered action and decision as the plan tables will hold
// them: (the interactor whose body runs, the instruction that names the
// function, the path code, which actions never write, or the decision's
// 0-based choice, and the trigger value: the scene message's value, 0 for a
// collision).
using PlanActionFn = void (*)(Interactor* interactor, const PlanInstruction* instruction, int16_t* pathCode,
                              uint32_t value);
using PlanDecisionFn = void (*)(Interactor* interactor, const PlanInstruction* instruction, int16_t* choice,
                                uint32_t value);
// Stands for the trigger value in an operand.
constexpr uint32_t kPlanMessageData = 0xABCDABCE;

// Action 7: resets the entry's level words and plays sound n.
void ActionPlaySound(Interactor* interactor, const PlanInstruction* instruction, int16_t* pathCode,
                     uint32_t value);
// Action 12: plays a variant of a group (the operand, or the trigger value).
void ActionPlayGroupSound(Interactor* interactor, const PlanInstruction* instruction, int16_t* pathCode,
                          uint32_t value);
// Action 13: as action 12 while sound is on.
void ActionPlayGroupSoundIfOn(Interactor* interactor, const PlanInstruction* instruction, int16_t* pathCode,
                              uint32_t value);
// Action 51: plays sound n while sound is on.
void ActionPlaySoundIfOn(Interactor* interactor, const PlanInstruction* instruction, int16_t* pathCode,
                         uint32_t value);
// Action 55: plays sound n only near the listener, with the distance as its attenuation.
void ActionPlaySoundNear(Interactor* interactor, const PlanInstruction* instruction, int16_t* pathCode,
                         uint32_t value);
// Decision 58: 1 for a sound of the trigger value outside the background group,
// 0 inside it; 2 whenever sound 15 is silent.
void DecideBackgroundSound(Interactor* interactor, const PlanInstruction* instruction, int16_t* choice,
                           uint32_t value);

// The collision-object index of player n (1..5); 1 for any other number.
int16_t PlayerColObjIndex(int n);

// Sounds farther from the listener than this play nothing: -30 x distance must stay above -8000.
constexpr double kSoundFalloffPerUnit = -30.0;
constexpr double kSoundSilentLevel = -8000.0;
