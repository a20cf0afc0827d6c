/*
 * Passes its first tick on to the next item and then removes itself; Init and Release both clear
 * the sound fields.
 */
#include "behaviours/CPanSound.h"

void CPanSound::Process(int32_t arg) {
    if (next) next->Process(arg);
    Remove();
}

void CPanSound::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
    sound = nullptr;
    start = current = pan = 0;
}

void CPanSound::Release() {
    if (released) return;
    sound = nullptr;
    start = current = pan = 0;
    ReleaseToPool();
}
