#include "behaviours/CBeAttached.h"

void CBeAttached::Process(int32_t arg) {
    if (next) next->Process(arg);
}

void CBeAttached::ProcessRemote(int32_t arg) {
    if (next) next->ProcessRemote(arg);
}

void CBeAttached::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}

void CBeAttached::Release() {
    ReleaseToPool();
}
