#include "behaviours/CRelaxToPosition.h"

void CRelaxToPosition::Process(int32_t arg) {
    if (next) next->Process(arg);
}

void CRelaxToPosition::ProcessRemote(int32_t arg) {
    if (next) next->ProcessRemote(arg);
}

// The operands are read once the item's own set-up is built.
void CRelaxToPosition::InitFromInstruction(EngineObject* itemOwner, GameBehaviorObject* behavior,
                                           const PlanInstruction* instruction, uint32_t value) {
    (void)instruction;
    (void)value;
    Init(itemOwner, behavior);
}

void CRelaxToPosition::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}

void CRelaxToPosition::Release() {
    ReleaseToPool();
}
