#include "behaviours/CTrack.h"

void CTrack::Process(int32_t arg) {
    if (next) next->Process(arg);
}

void CTrack::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}

void CTrack::Release() {
    ReleaseToPool();
}
