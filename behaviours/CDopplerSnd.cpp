/*
 * Passes each tick to the next item until it is released, and does nothing else with it.
 */
#include "behaviours/CDopplerSnd.h"

void CDopplerSnd::Process(int32_t arg) {
    if (!released && next) next->Process(arg);
}

void CDopplerSnd::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
    sound = nullptr;
    shift = 0;
}

void CDopplerSnd::Release() {
    // A second call must not return the item to the pool again.
    if (released) return;
    sound = nullptr;
    shift = 0;
    ReleaseToPool();
}
