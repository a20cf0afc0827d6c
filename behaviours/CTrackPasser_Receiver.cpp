#include "behaviours/CTrackPasser_Receiver.h"

void CTrackPasser_Receiver::Process(int32_t arg) {
    if (next) next->Process(arg);
}

void CTrackPasser_Receiver::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}

void CTrackPasser_Receiver::Release() {
    ReleaseToPool();
}
