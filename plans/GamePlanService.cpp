/*
 * Forwards the requests of behaviours and interactors to the plan layer's free functions and
 * function tables. Creation and firing go to the functions of ObjectPlan and Interpreter, while
 * actions, set functions and global values are looked up by number, a missing entry giving false
 * or -1. Errors are caught in the two firing methods; the other methods let them pass to the
 * caller.
 */
#include "plans/GamePlanService.h"

#include "app/core/AppContext.h"
#include "behaviours/base/PlanError.h"
#include "plans/Interpreter.h"
#include "plans/ObjectPlan.h"
#include "plans/ObjectPlanSet.h"
#include "plans/PlanTables.h"

CollInteractor* GamePlanService::CreateCollInteractor(EngineObject* owner, const PlanInstruction* declaration,
                                                      GameBehaviorObject* behavior,
                                                      CollInteractor* previous) {
    // Without the leading :: this method would call itself without end.
    return ::CreateCollInteractor(owner, declaration, behavior, previous);
}

MsgInteractor* GamePlanService::CreateMsgInteractor(EngineObject* owner, const PlanInstruction* declaration,
                                                    GameBehaviorObject* behavior, MsgInteractor* previous) {
    return ::CreateMsgInteractor(owner, declaration, behavior, previous);
}

bool GamePlanService::RunAction(int32_t id, const PlanInstruction& instruction) {
    PlanFn action = FindActionFunction(id);
    if (!action) return false;
    // The action runs outside a firing: no interactor, no choice to fill in, value 0, and a path
    // code of its own that starts as "record".
    int16_t none = kRecordPathCode;
    PlanCall call(nullptr, instruction, &none, nullptr, 0);
    action(call);
    return true;
}

bool GamePlanService::RunSetFunction(int32_t id, EngineObject* owner, const PlanInstruction& instruction,
                                     GameBehaviorObject* behavior, Interactor* interactor) {
    PlanSetFn set = FindSetFunction(id);
    if (!set) return false;
    set(owner, &instruction, behavior, interactor);
    return true;
}

int32_t GamePlanService::GlobalValue(uint16_t index, EngineObject* owner, const PlanInstruction* body) {
    // The bound is tested before the table is read. A value function may itself return -1, which
    // the caller cannot tell from a missing one.
    if (index >= kPronounCount || !GlobalValueTable[index]) return -1;
    return GlobalValueTable[index](owner, body);
}

void GamePlanService::FireColl(CollInteractor* interactor, uint32_t value, int16_t* pathCode, int mode) {
    // An error cuts the firing short: instructions already run keep their effect, but the
    // behaviour switch, countdown and plan change at its end are skipped.
    try {
        TriggerCollInteractor(interactor, value, pathCode, mode);
    } catch (const PlanError& e) {
        g_AppContext.ReportMessage("%s", e.what());
    }
}

void GamePlanService::FireMsg(MsgInteractor* interactor, uint32_t value, int16_t* pathCode) {
    try {
        TriggerMsgInteractor(interactor, value, pathCode);
    } catch (const PlanError& e) {
        g_AppContext.ReportMessage("%s", e.what());
    }
}

std::unique_ptr<PlanSet> GamePlanService::CreatePlanSet() {
    return std::make_unique<ObjectPlanSet>();
}
