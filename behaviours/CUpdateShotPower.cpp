#include "behaviours/CUpdateShotPower.h"

void CUpdateShotPower::Process(int32_t arg) {
    if (next) next->Process(arg);
}

void CUpdateShotPower::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}

void CUpdateShotPower::Release() {
    ReleaseToPool();
}
