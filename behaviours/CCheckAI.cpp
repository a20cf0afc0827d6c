#include "behaviours/CCheckAI.h"

void CCheckAI::Process(int32_t arg) {
    if (next) next->Process(arg);
}

void CCheckAI::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}
