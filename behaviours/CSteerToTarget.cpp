#include "behaviours/CSteerToTarget.h"

void CSteerToTarget::Process(int32_t arg) {
    if (next) next->Process(arg);
}

void CSteerToTarget::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}

void CSteerToTarget::Release() {
    ReleaseToPool();
}
