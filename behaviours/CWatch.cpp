#include "behaviours/CWatch.h"

void CWatch::Process(int32_t arg) {
    if (next) next->Process(arg);
}

void CWatch::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}
