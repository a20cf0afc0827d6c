/*
 * Adds a push to the owner's acceleration sum for each of two objects that lies ahead and within
 * the radius, then hands the tick to the next item. The slots are filled from a plan instruction,
 * or by AddTarget after Init has emptied them. The pushes are sums, so they combine with what
 * other items add before CGlideOnSurface folds them into the motion and clears them. The avoiders
 * share one counter, which delays the message about objects behind.
 */
#include "behaviours/CAvoidObjects.h"

#include <cmath>

#include "app/core/AppContext.h"
#include "behaviours/MotionSupport.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"

using namespace motion;

int16_t g_AvoidBehindCount = 0;

namespace {

constexpr float kDefaultRadius = 80.0f;
constexpr float kDefaultStrength = -6.5f;
constexpr int kMessageBehind = 55;
constexpr int kMessageHeldBack = 54;
constexpr int kGoalFocus = 7;

// Whether an object lies ahead within the radius, measured on whole units of x and y.
bool InRange(EngineObject* owner, EngineObject* object, const Vec3& d, float radius) {
    // A distance of 0 from DistanceIfAhead stands for "not ahead". The radius test then adds the
    // whole parts of x and y: an offset of (50.9, -29.9) counts as 50 + 29 = 79 and is inside a
    // radius of 80.
    if (!object || owner->DistanceIfAhead(object, 0.0f) == 0.0f) return false;
    return radius > std::fabs(std::trunc(d.x)) + std::fabs(std::trunc(d.y));
}

bool IsAhead(EngineObject* owner, EngineObject* object) {
    return object && owner->DistanceIfAhead(object, 0.0f) != 0.0f;
}

}  // namespace

void CAvoidObjects::Process(int32_t arg) {
    SurfaceMotion* m = MotionOf(owner);
    float lastDistance = 0.0f;
    if (m) {
        const float t = TickTime();
        // The speed is per tick, so dividing by the tick time compares it in units per second. The
        // gate applies to the first object's push alone.
        const bool push = m->friction < 0.8f && m->speed / t >= 2.0f;
        const Vec3 h = m->heading;
        const Vec3 d1 = avoided[0] ? Sub(PositionOf(avoided[0]), m->position) : Vec3{};
        const Vec3 d2 = avoided[1] ? Sub(PositionOf(avoided[1]), m->position) : Vec3{};
        auto pushOf = [&](const Vec3& d, float& e, Vec3& dn) {
            e = Length(d);
            dn = Unit(d);
            // A negative strength turns the pull toward the object into a push away: -6.5 at
            // distance 65 gives -0.1. Up to half a unit the factor stays at strength * 2, its
            // value at exactly 0.5, which avoids a jump and a division by zero.
            return e > 0.5f ? strength / e : strength * 2.0f;
        };
        if (InRange(owner, avoided[0], d1, radius)) {
            float e;
            Vec3 dn;
            const float c = pushOf(d1, e, dn);
            // The side vector is the heading turned 90 degrees toward the object's side, so a
            // negative strength steers the owner to the opposite side. For heading (0, 1) and an
            // object at (1, 0) it is (1, 0), and the push goes toward -x.
            const Vec3 side = CrossZ(h, dn) > 0.0f ? Vec3{-h.y, h.x, 0.0f} : Vec3{h.y, -h.x, 0.0f};
            if (push)
                m->accelerationVector = Plus(m->accelerationVector, Mul(Plus(dn, side), c * t * t * 60.0f));
            lastDistance = e;
        }
        if (InRange(owner, avoided[1], d2, radius)) {
            float e;
            Vec3 dn;
            const float c = pushOf(d2, e, dn);
            m->accelerationVector = Plus(m->accelerationVector, Mul(dn, c * t * t * 80.0f));
            lastDistance = e;
        }
        const PlayerObject* player = AsPlayer(owner);
        const float sigma = player && player->focusId == kGoalFocus ? 1.0f : -1.0f;
        const float dy1 = IsAhead(owner, avoided[0]) ? d1.y : 0.0f;
        // With the second object absent or not ahead, the first one's offset stands in for it, so
        // one object can satisfy the test below. If neither is ahead both values are 0 and the
        // test fails.
        const float dy2 = IsAhead(owner, avoided[1]) ? d2.y : dy1;
        if (sigma * dy1 < 0.0f && sigma * dy2 < 0.0f) {
            // The old value is compared, so starting from 0 the 22nd qualifying pass posts the
            // message and restarts the count. A pass that does not qualify leaves the count as it
            // is.
            if (g_AvoidBehindCount++ > 20) {
                Post(owner, kMessageBehind);
                g_AvoidBehindCount = 0;
            }
        }
        // The dot product covers the whole sum so far, including pushes from items that ran
        // earlier, and not just the ones added here.
        if (Dot(h, m->accelerationVector) < 0.3f) Post(owner, kMessageHeldBack);
    }
    if (next) next->Process(arg);
    if (m && endWhenClear && lastDistance > radius) Remove();
}

void CAvoidObjects::InitFromInstruction(EngineObject* itemOwner, GameBehaviorObject* behavior,
                                        const PlanInstruction* instruction, uint32_t value) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
    avoided[0] = avoided[1] = nullptr;
    const std::size_t count = OperandCount(instruction);
    // Three operands mean two object ids are read from positions 1 and 2; five mean one id, the
    // end flag, the radius and the strength. With any other count both slots stay empty.
    if (count == 3) {
        avoided[0] = ObjectById(static_cast<int16_t>(OperandValueOf(instruction, 1)));
        avoided[1] = ObjectById(static_cast<int16_t>(OperandValueOf(instruction, 2)));
        // The shipped plans leave these as the pooled item had them.
        if (FixedPlansEnabled()) {
            endWhenClear = 0;
            radius = kDefaultRadius;
            strength = kDefaultStrength;
        }
    } else if (count == 5) {
        avoided[0] = ObjectById(OperandObjectId(instruction, 1, itemOwner, value, true));
        endWhenClear = static_cast<uint8_t>(OperandValueOf(instruction, 2) & 0xFF);
        radius = OperandFloat(instruction, 3);
        strength = OperandFloat(instruction, 4);
    }
}

void CAvoidObjects::AddTarget(int32_t id) {
    EngineObject* object = ObjectById(id);
    if (!object || !owner || !IsAvoidTargetFree(owner, object)) return;
    for (EngineObject*& slot : avoided) {
        if (!slot) {
            slot = object;
            return;
        }
    }
    g_AppContext.ReportError("Can't avoid more than a coupla things.");
}

void CAvoidObjects::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
    avoided[0] = avoided[1] = nullptr;
    endWhenClear = 0;
    radius = kDefaultRadius;
    strength = kDefaultStrength;
}

void CAvoidObjects::Release() {
    avoided[0] = avoided[1] = nullptr;
    endWhenClear = 0;
    // A radius of 0 can never exceed the distance sum, so InRange fails until a radius is set
    // again.
    radius = strength = 0.0f;
    ReleaseToPool();
}
