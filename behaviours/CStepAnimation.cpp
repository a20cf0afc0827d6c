#include "behaviours/CStepAnimation.h"

void CStepAnimation::Process(int32_t arg) {
    if (next) next->Process(arg);
}

void CStepAnimation::ProcessRemote(int32_t arg) {
    if (next) next->ProcessRemote(arg);
}

void CStepAnimation::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}
