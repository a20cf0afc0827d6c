#include "behaviours/CMonitorHeldKeys.h"

void CMonitorHeldKeys::Process(int32_t arg) {
    if (next) next->Process(arg);
}

void CMonitorHeldKeys::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}
