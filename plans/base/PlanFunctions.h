#pragma once
// What a behaviour's declaration reaches of the plan run time: interactor
// creation and the numbered action and set functions. The plan layer installs
// these at start-up; until it does, a declaration that needs one is refused.
#include <cstdint>

#include "plans/base/Interactor.h"
#include "plans/base/PlanInstruction.h"

class EngineObject;
class GameBehaviorObject;

struct PlanFunctionHooks {
    // Builds an interactor from its declaration and chains it behind previous.
    CollInteractor* (*createCollInteractor)(EngineObject* owner, const PlanInstruction* declaration,
                                            GameBehaviorObject* behavior, CollInteractor* previous) = nullptr;
    MsgInteractor* (*createMsgInteractor)(EngineObject* owner, const PlanInstruction* declaration,
                                          GameBehaviorObject* behavior, MsgInteractor* previous) = nullptr;
    // Runs action id. The interactor is null when the call comes from a
    // behaviour's declaration, which has none: every action checks it before
    // use. False when there is no action of that number.
    bool (*runAction)(int32_t id, Interactor* interactor, const PlanInstruction* instruction,
                      int16_t* pathCode, uint32_t value) = nullptr;
    // Runs set function id, with the same null-interactor rule.
    bool (*runSetFunction)(int32_t id, EngineObject* owner, const PlanInstruction* instruction,
                           GameBehaviorObject* behavior, Interactor* interactor) = nullptr;
};

inline PlanFunctionHooks g_PlanFunctionHooks;
