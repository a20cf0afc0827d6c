/*
 * Advances the owner's animation player before passing the tick on, in local and remote processing
 * alike; without an owner it only passes the tick on.
 */
#include "behaviours/CStepAnimation.h"

#include "geometry/anim/AnimPlayer.h"
#include "scene/EngineObject.h"

void CStepAnimation::Process(int32_t arg) {
    if (owner) owner->GetAnimPlayer().Update();
    if (next) next->Process(arg);
}

void CStepAnimation::ProcessRemote(int32_t arg) {
    if (owner) owner->GetAnimPlayer().Update();
    if (next) next->ProcessRemote(arg);
}

void CStepAnimation::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}
