#include "behaviours/CProjectAndBounce.h"

void CProjectAndBounce::Process(int32_t arg) {
    if (next) next->Process(arg);
}

void CProjectAndBounce::ProcessRemote(int32_t arg) {
    if (next) next->ProcessRemote(arg);
}

void CProjectAndBounce::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}

void CProjectAndBounce::Release() {
    ReleaseToPool();
}
