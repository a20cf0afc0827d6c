#include "behaviours/CPaletteEffect.h"

void CPaletteEffect::Process(int32_t arg) {
    if (next) next->Process(arg);
}

void CPaletteEffect::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
    // Always counts as owned, so that a replacing effect never releases it.
    ownedByBehavior = 1;
}

void CPaletteEffect::Release() {
    ReleaseToPool();
}
