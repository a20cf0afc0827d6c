#include "behaviours/CExplosionAnimation.h"

void CExplosionAnimation::Process(int32_t arg) {
    if (next) next->Process(arg);
}

void CExplosionAnimation::ProcessRemote(int32_t arg) {
    if (next) next->ProcessRemote(arg);
}

void CExplosionAnimation::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}
