#include "behaviours/CSteerToward.h"

void CSteerToward::Process(int32_t arg) {
    if (next) next->Process(arg);
}

void CSteerToward::ProcessRemote(int32_t arg) {
    if (next) next->ProcessRemote(arg);
}

void CSteerToward::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}

void CSteerToward::Release() {
    ReleaseToPool();
}
