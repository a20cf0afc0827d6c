#include "behaviours/CSteerBetweenFacing.h"

void CSteerBetweenFacing::Process(int32_t arg) {
    if (next) next->Process(arg);
}

void CSteerBetweenFacing::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}

void CSteerBetweenFacing::Release() {
    ReleaseToPool();
}
