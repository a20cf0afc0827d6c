#include "behaviours/CTimerActivity.h"

void CTimerActivity::Process(int32_t arg) {
    if (next) next->Process(arg);
}

void CTimerActivity::ProcessRemote(int32_t arg) {
    if (next) next->ProcessRemote(arg);
}

// The operands are read once the item's own set-up is built.
void CTimerActivity::InitFromInstruction(EngineObject* itemOwner, GameBehaviorObject* behavior,
                                         const PlanInstruction* instruction, uint32_t value) {
    (void)instruction;
    (void)value;
    Init(itemOwner, behavior);
}

void CTimerActivity::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}

void CTimerActivity::Release() {
    ReleaseToPool();
}
