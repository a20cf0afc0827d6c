/*
 * Pulls the owner along the line to an object or a point, in proportion to the stretch beyond the
 * rest length, and removes itself once a holding condition fails. Both ways of setting it up call
 * SetDefaults first, so nothing remains from the item's last use, and plan operands then override
 * single values. An item already released removes itself without running the next one.
 */
#include "behaviours/CBungeeToward.h"

#include "behaviours/MotionSupport.h"
#include "scene/EngineObject.h"
#include "scene/SurfaceMotion.h"

using namespace motion;

namespace {
constexpr int kMessageMatched = 44;
constexpr int kMessageLetGo = 16;
constexpr int kPointEntry = 6;
}  // namespace

void CBungeeToward::Process(int32_t arg) {
    if (released) {
        Remove();
        return;
    }
    SurfaceMotion* m = MotionOf(owner);
    if (!m) {
        if (next) next->Process(arg);
        return;
    }
    SurfaceMotion* tm = MotionOf(target);
    Vec3 d = Sub(targetPoint ? *targetPoint : PositionOf(target), m->position);
    if (lead && tm) d = Plus(d, Mul(tm->velocity, 4.0f));
    const float l = Length(d);
    const Vec3 dn = Unit(d);
    // Stretch gives a pull and compression a push away: with rest length 10 and spring 0.5, a
    // distance of 30 gives 10 and a distance of 6 gives -2.
    const float pull = (l - restLength) * spring;
    m->accelerationVector = Plus(m->accelerationVector, Mul(dn, pull));

    // A missing target or a standing owner has no speed to match.
    const bool catching = speedMatching && l < catchUpDistance && tm && m->speed > tm->speed + 0.1f;
    // Being closer than the rest length also triggers the match, even without speedMatching. The
    // zero check guards the division; an owner at speed 6 behind a target at 3 has its velocity
    // halved.
    if ((catching || pull < 0.0f) && tm && m->speed != 0.0f) {
        ScaleVector(&m->velocity, tm->speed / m->speed);
        Post(owner, kMessageMatched);
    }

    // The order matters: duration counts down only on ticks when the distance is in range. The old
    // value is tested, so 25 allows 26 such ticks. A pullValue of 0.5 lets go once the target is
    // more than 60 degrees off the heading.
    const bool holds = l >= catchUpDistance && l <= limit && duration-- >= 0 &&
                       Dot(m->heading, dn) >= pullValue && !HoldsRok(owner) && !(tm && tm->friction > 0.5f);
    if (holds) {
        if (next) next->Process(arg);
        return;
    }
    Post(target, kMessageLetGo);
    if (next) next->Process(arg);
    Remove();
}

void CBungeeToward::SetDefaults() {
    target = nullptr;
    targetPoint = nullptr;
    spring = 1.0f;
    restLength = 0.0f;
    limit = 1000.0f;
    catchUpDistance = 0.0f;
    pullValue = 0.5f;
    duration = 25;
    speedMatching = 0;
    lead = 0;
}

void CBungeeToward::InitFromInstruction(EngineObject* itemOwner, GameBehaviorObject* behavior,
                                        const PlanInstruction* instruction, uint32_t value) {
    InitCommon(kKind, itemOwner);
    (void)behavior;
    SetDefaults();
    const std::size_t count = OperandCount(instruction);
    if (count >= 2) {
        const int32_t id = OperandObjectId(instruction, 1, itemOwner, value, false);
        // An id of -1 selects a fixed point, with operands 2 and 3 as signed x and y and the
        // height taken from the arena.
        if (id == -1) {
            Vec3* entry = PlanPositionEntry(kPointEntry);
            entry->x = static_cast<float>(static_cast<int16_t>(OperandValueOf(instruction, 2)));
            entry->y = static_cast<float>(static_cast<int16_t>(OperandValueOf(instruction, 3)));
            entry->z = ArenaHeight(entry->x, entry->y);
            // The item borrows the plan's position entry and keeps no copy, so a later write to
            // that entry moves the goal.
            targetPoint = entry;
            spring = 2.0f;
            // A cosine limit of -1 accepts any heading, so the owner may start out facing away
            // from the point.
            pullValue = -1.0f;
            duration = 75;
            return;
        }
        target = ObjectById(id);
    }
    spring = count > 2 ? OperandFloat(instruction, 2) : 1.0f;
    pullValue = count > 3 ? OperandFloat(instruction, 3) : 0.5f;
    catchUpDistance = count > 4 ? OperandFloat(instruction, 4) : 0.0f;
    lead = count > 5 && static_cast<int16_t>(OperandValueOf(instruction, 5)) == 1 ? 1 : 0;
}

void CBungeeToward::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
    SetDefaults();
}

void CBungeeToward::Release() {
    target = nullptr;
    targetPoint = nullptr;
    speedMatching = 0;
    spring = restLength = limit = catchUpDistance = pullValue = 0.0f;
    ReleaseToPool();
}
