#include "behaviours/CViewIt.h"

void CViewIt::Process(int32_t arg) {
    if (next) next->Process(arg);
}

void CViewIt::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}
