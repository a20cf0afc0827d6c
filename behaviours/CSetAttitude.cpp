#include "behaviours/CSetAttitude.h"

void CSetAttitude::Process(int32_t arg) {
    if (next) next->Process(arg);
}

void CSetAttitude::ProcessRemote(int32_t arg) {
    if (next) next->ProcessRemote(arg);
}

void CSetAttitude::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}

void CSetAttitude::Release() {
    ReleaseToPool();
}
