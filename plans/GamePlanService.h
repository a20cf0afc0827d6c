#pragma once
// The plan layer's answer to what the behaviours and interactors need of it.
#include "plans/base/PlanService.h"

class GamePlanService : public PlanService {
public:
    CollInteractor* CreateCollInteractor(EngineObject* owner, const PlanInstruction* declaration,
                                         GameBehaviorObject* behavior, CollInteractor* previous) override;
    MsgInteractor* CreateMsgInteractor(EngineObject* owner, const PlanInstruction* declaration,
                                       GameBehaviorObject* behavior, MsgInteractor* previous) override;
    bool RunAction(int32_t id, const PlanInstruction& instruction) override;
    bool RunSetFunction(int32_t id, EngineObject* owner, const PlanInstruction& instruction,
                        GameBehaviorObject* behavior, Interactor* interactor) override;
    int32_t GlobalValue(uint16_t index, EngineObject* owner, const PlanInstruction* body) override;
    // An error thrown by the body is reported here, in the match tick.
    void FireColl(CollInteractor* interactor, uint32_t value, int16_t* pathCode, int mode) override;
    void FireMsg(MsgInteractor* interactor, uint32_t value, int16_t* pathCode) override;
    std::unique_ptr<PlanSet> CreatePlanSet() override;
};
