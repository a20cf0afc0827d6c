/*
 * Raises, holds and then lowers the owner's steeringScale, draining the burst reserve while the
 * scale is above 1. At exactly 1 the item idles, so something else must lift the scale first. Once
 * the decay has brought it back to 1, the item takes itself off the list.
 */
#include "behaviours/CSpeedBurst.h"

#include <algorithm>

#include "behaviours/MotionSupport.h"
#include "scene/PlayerObject.h"
#include "scene/SurfaceMotion.h"

using namespace motion;

void CSpeedBurst::Process(int32_t arg) {
    if (released) {
        Remove();
        return;
    }
    SurfaceMotion* m = MotionOf(owner);
    PlayerObject* player = AsPlayer(owner);
    if (m && player && m->steeringScale > 1.0f) {
        const float t = TickTime();
        const float k = HoldsRok(owner) ? 1.5f * t : t;
        float& reserve = player->ratings.values[kRatingBurstReserve];
        const float x = (1.0f - k) * reserve;
        // The reserve stops at 0.05, but x keeps the value from before that floor, so a drained
        // reserve gives an x below 0.05 and opens the decay branch.
        reserve = std::max(x, 0.05f);
        if (peakSpeedFactor > m->steeringScale) {
            m->steeringScale += t;
        } else if (x < 0.05f) {
            // With the peak cleared, a refilled reserve cannot start the climb again.
            peakSpeedFactor = 0.0f;
            m->steeringScale *= 1.0f - 0.8f * t;
            if (m->steeringScale < 1.00001f) {
                m->steeringScale = 1.0f;
                if (next) next->Process(arg);
                Remove();
                return;
            }
        }
    }
    if (next) next->Process(arg);
}

void CSpeedBurst::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
    peakSpeedFactor = 0.0f;
}

void CSpeedBurst::Release() {
    if (!released) {
        if (SurfaceMotion* m = MotionOf(owner)) m->steeringScale = 1.0f;
    }
    peakSpeedFactor = 0.0f;
    ReleaseToPool();
}
