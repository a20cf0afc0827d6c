#include "behaviours/CSlideOnRail.h"

void CSlideOnRail::Process(int32_t arg) {
    if (next) next->Process(arg);
}

void CSlideOnRail::ProcessRemote(int32_t arg) {
    if (next) next->ProcessRemote(arg);
}

void CSlideOnRail::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}

void CSlideOnRail::Release() {
    ReleaseToPool();
}
