#include "behaviours/CGlideOnSurface.h"

void CGlideOnSurface::Process(int32_t arg) {
    if (next) next->Process(arg);
}

void CGlideOnSurface::ProcessRemote(int32_t arg) {
    if (next) next->ProcessRemote(arg);
}

void CGlideOnSurface::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}

void CGlideOnSurface::Release() {
    ReleaseToPool();
}
