#include "behaviours/CBungeeToward.h"

void CBungeeToward::Process(int32_t arg) {
    if (next) next->Process(arg);
}

// The operands are read once the item's own set-up is built.
void CBungeeToward::InitFromInstruction(EngineObject* itemOwner, GameBehaviorObject* behavior,
                                        const PlanInstruction* instruction, uint32_t value) {
    (void)instruction;
    (void)value;
    Init(itemOwner, behavior);
}

void CBungeeToward::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}

void CBungeeToward::Release() {
    ReleaseToPool();
}
