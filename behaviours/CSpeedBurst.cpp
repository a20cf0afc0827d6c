#include "behaviours/CSpeedBurst.h"

void CSpeedBurst::Process(int32_t arg) {
    if (next) next->Process(arg);
}

void CSpeedBurst::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}

void CSpeedBurst::Release() {
    ReleaseToPool();
}
