/*
 * Each tick adds the heading, scaled by accelerationPerTick, to the owner's acceleration sum and
 * then runs the next item. An owner without motion gets no push, but the chain still goes on.
 */
#include "behaviours/CAdjustAcceleration.h"

#include "behaviours/MotionSupport.h"
#include "scene/SurfaceMotion.h"

using namespace motion;

void CAdjustAcceleration::Process(int32_t arg) {
    if (SurfaceMotion* m = MotionOf(owner))
        m->accelerationVector = Plus(m->accelerationVector, Mul(m->heading, m->accelerationPerTick));
    if (next) next->Process(arg);
}

void CAdjustAcceleration::SetPoint(const float* p) {
    if (!p) return;
    point[0] = p[0];
    point[1] = p[1];
    point[2] = p[2];
}

void CAdjustAcceleration::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}

void CAdjustAcceleration::Release() {
    point[0] = point[1] = point[2] = 0.0f;
    ReleaseToPool();
}
