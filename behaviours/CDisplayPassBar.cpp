#include "behaviours/CDisplayPassBar.h"

void CDisplayPassBar::Process(int32_t arg) {
    if (next) next->Process(arg);
}

void CDisplayPassBar::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}
