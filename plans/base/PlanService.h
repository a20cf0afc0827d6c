#pragma once
// What the behaviours and the interactors need of the plan layer above them:
// interactor creation, the numbered actions and set functions met in a
// behaviour's declaration, run-time pronouns and the firing of interactor
// bodies, and the keeping of each object's plans. The plan layer installs its service in the singleton table;
// until it does (the behaviour tests, a program without plans), the inert service below answers: it makes no
// interactors and runs no actions, and each such path says that there is no plan layer.
#include <SDL3/SDL_log.h>

#include <cstdint>
#include <memory>

#include "app/core/GameSingletons.h"
#include "behaviours/base/PlanError.h"
#include "plans/base/PlanInstruction.h"
#include "plans/base/PlanSet.h"

class EngineObject;
class GameBehaviorObject;
class Interactor;
class CollInteractor;
class MsgInteractor;

class PlanService {
public:
    virtual ~PlanService() = default;

    // Builds an interactor from its declaration and chains it behind previous.
    virtual CollInteractor* CreateCollInteractor(EngineObject* owner, const PlanInstruction* declaration,
                                                 GameBehaviorObject* behavior, CollInteractor* previous);
    virtual MsgInteractor* CreateMsgInteractor(EngineObject* owner, const PlanInstruction* declaration,
                                               GameBehaviorObject* behavior, MsgInteractor* previous);
    // Runs action id of a behaviour's declaration, which has no interactor:
    // every action checks for one before use. False when there is no action
    // of that number.
    virtual bool RunAction(int32_t id, const PlanInstruction& instruction);
    // Runs set function id; interactor is null from a declaration.
    virtual bool RunSetFunction(int32_t id, EngineObject* owner, const PlanInstruction& instruction,
                                GameBehaviorObject* behavior, Interactor* interactor);
    // The value of run-time pronoun index (0xFEDCnnnn) for an owner; -1 names nothing.
    virtual int32_t GlobalValue(uint16_t index, EngineObject* owner, const PlanInstruction* body);
    // Runs an interactor's body; the path code is shared by every nested run of one firing.
    virtual void FireColl(CollInteractor* interactor, uint32_t value, int16_t* pathCode, int mode);
    virtual void FireMsg(MsgInteractor* interactor, uint32_t value, int16_t* pathCode);
    // A new keeping of one object's plans; null where there is no plan layer,
    // and the object has no plans.
    virtual std::unique_ptr<PlanSet> CreatePlanSet() { return nullptr; }
};

// The installed service, or the inert one.
inline PlanService& ThePlanService() {
    static PlanService inert;
    PlanService* installed = g_GameSingletons[GameSingletons::PlanService].Get<PlanService>();
    return installed ? *installed : inert;
}

inline CollInteractor* PlanService::CreateCollInteractor(EngineObject*, const PlanInstruction*,
                                                         GameBehaviorObject*, CollInteractor*) {
    throw PlanError("No plan layer: collision interactors cannot be made.");
}

inline MsgInteractor* PlanService::CreateMsgInteractor(EngineObject*, const PlanInstruction*,
                                                       GameBehaviorObject*, MsgInteractor*) {
    throw PlanError("No plan layer: message interactors cannot be made.");
}

inline bool PlanService::RunAction(int32_t, const PlanInstruction&) {
    throw PlanError("No plan layer: plan actions cannot run.");
}

inline bool PlanService::RunSetFunction(int32_t, EngineObject*, const PlanInstruction&, GameBehaviorObject*,
                                        Interactor*) {
    throw PlanError("No plan layer: plan set functions cannot run.");
}

inline int32_t PlanService::GlobalValue(uint16_t, EngineObject*, const PlanInstruction*) {
    return -1;
}

namespace plan {
inline void SayBodiesDoNotRun() {
    static bool told = false;
    if (!told) SDL_Log("Interactor bodies do not run: the plan interpreter is not installed.");
    told = true;
}
}  // namespace plan

inline void PlanService::FireColl(CollInteractor*, uint32_t, int16_t*, int) {
    plan::SayBodiesDoNotRun();
}

inline void PlanService::FireMsg(MsgInteractor*, uint32_t, int16_t*) {
    plan::SayBodiesDoNotRun();
}
