/*
 * Advances the owner's particle system by the match tick time, and hides it and removes the item
 * once no particle is active.
 */
#include "behaviours/CExplosionAnimation.h"

#include "scene/Match.h"
#include "scene/ParticleSystem.h"

void CExplosionAnimation::Process(int32_t arg) {
    auto* explosion = dynamic_cast<ParticleSystem*>(owner);
    if (explosion) explosion->Update(MatchTickTime());
    if (next) next->Process(arg);
    // Checked after the next item has run, so the last tick still reaches the whole chain.
    if (explosion && !explosion->IsActive()) {
        explosion->Hide();
        Remove();
    }
}

void CExplosionAnimation::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}
