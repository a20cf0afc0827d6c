#include "behaviours/CTrackTraj.h"

void CTrackTraj::Process(int32_t arg) {
    if (next) next->Process(arg);
}

void CTrackTraj::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}
