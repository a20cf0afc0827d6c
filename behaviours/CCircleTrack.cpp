#include "behaviours/CCircleTrack.h"

void CCircleTrack::Process(int32_t arg) {
    if (next) next->Process(arg);
}

void CCircleTrack::ProcessRemote(int32_t arg) {
    if (next) next->ProcessRemote(arg);
}

void CCircleTrack::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}
