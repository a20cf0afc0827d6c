/*
 * Sets the behaviour up under type 5 and arms or disarms its interactors with an exception for the
 * object it is attached to.
 */
#include "behaviours/BehObj_UpdateWhileAttached.h"

#include "behaviours/BehaviorClasses.h"
#include "plans/base/Interactor.h"
#include "scene/EngineObject.h"
#include "scene/ObjectDef.h"
#include "scene/SurfaceMotion.h"

void BehObj_UpdateWhileAttached::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration,
                                      int32_t value) {
    InitBehaviorFromRow(*this, kType, behaviorOwner, declaration, value);
}

void BehObj_UpdateWhileAttached::SetInteractorsArmed(int32_t armed) {
    const SurfaceMotion* m = owner ? owner->GetMotion() : nullptr;
    const BubbleAttach* ride = m ? m->attachment : nullptr;
    for (CollInteractor* c = collInteractors; c; c = c->next) {
        // An armed value of -1 takes the interactor out of this switching altogether.
        if (c->GetArmed() == -1) continue;
        c->SetArmed(armed);
        // Comes after the general SetArmed so that 0 is the final value for the ride's own bubble.
        if (ride && ride->ownerWord == c->GetBubbleA()) c->SetArmed(0);
    }
    for (MsgInteractor* i = msgInteractors; i; i = i->next) {
        if (i->GetArmed() != -1) i->SetArmed(armed);
    }
}
