#include "behaviours/CMonitorKeys.h"

void CMonitorKeys::Process(int32_t arg) {
    if (next) next->Process(arg);
}

void CMonitorKeys::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}

void CMonitorKeys::Release() {
    ReleaseToPool();
}
