#include "behaviours/CDopplerSnd.h"

void CDopplerSnd::Process(int32_t arg) {
    if (next) next->Process(arg);
}

void CDopplerSnd::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}

void CDopplerSnd::Release() {
    ReleaseToPool();
}
