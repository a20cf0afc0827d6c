#include "behaviours/CPanSound.h"

void CPanSound::Process(int32_t arg) {
    if (next) next->Process(arg);
}

void CPanSound::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}

void CPanSound::Release() {
    ReleaseToPool();
}
