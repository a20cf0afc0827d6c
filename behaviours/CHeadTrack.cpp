#include "behaviours/CHeadTrack.h"

void CHeadTrack::Process(int32_t arg) {
    if (next) next->Process(arg);
}

void CHeadTrack::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}
