#include "behaviours/CAvoidObjects.h"

void CAvoidObjects::Process(int32_t arg) {
    if (next) next->Process(arg);
}

// The operands are read once the item's own set-up is built.
void CAvoidObjects::InitFromInstruction(EngineObject* itemOwner, GameBehaviorObject* behavior,
                                        const PlanInstruction* instruction, uint32_t value) {
    (void)instruction;
    (void)value;
    Init(itemOwner, behavior);
}

void CAvoidObjects::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
    avoided[0] = avoided[1] = nullptr;
}

void CAvoidObjects::Release() {
    ReleaseToPool();
}
