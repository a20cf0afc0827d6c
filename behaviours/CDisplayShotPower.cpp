#include "behaviours/CDisplayShotPower.h"

void CDisplayShotPower::Process(int32_t arg) {
    if (next) next->Process(arg);
}

void CDisplayShotPower::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}
