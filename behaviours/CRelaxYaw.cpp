#include "behaviours/CRelaxYaw.h"

void CRelaxYaw::Process(int32_t arg) {
    if (next) next->Process(arg);
}

void CRelaxYaw::ProcessRemote(int32_t arg) {
    if (next) next->ProcessRemote(arg);
}

// The operands are read once the item's own set-up is built.
void CRelaxYaw::InitFromInstruction(EngineObject* itemOwner, GameBehaviorObject* behavior,
                                    const PlanInstruction* instruction, uint32_t value) {
    (void)instruction;
    (void)value;
    Init(itemOwner, behavior);
}

void CRelaxYaw::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}

void CRelaxYaw::Release() {
    ReleaseToPool();
}
