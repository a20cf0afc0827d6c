/*
 * Carries out the plan actions that move arena objects: bursts, holds, placing, launching, aiming
 * and tilting, plus a few flag and counter changes. A handler takes a PlanCall, finds its objects
 * from the owner, the operands or the trigger value, and does nothing when a needed one is
 * missing. The effect is then either written straight into the object's SurfaceMotion or left to
 * an agenda item, which has to be acquired, filled in and added in that order. The plan points are
 * state shared between calls: one action sets them and the launch and tilt actions read them
 * later. Operands count from 1, so Count() is one more than the number of operands given.
 */
#include "plans/actions/MotionActions.h"

#include <algorithm>
#include <cmath>

#include "app/core/Preferences.h"
#include "behaviours/AgendaPools.h"
#include "behaviours/CBungeeToward.h"
#include "behaviours/CSetPositionRelative.h"
#include "behaviours/CSpeedBurst.h"
#include "behaviours/CSteerToTarget.h"
#include "behaviours/CTrackTraj.h"
#include "behaviours/MotionSupport.h"
#include "geometry/CollisionShape.h"
#include "geometry/MathUtil.h"
#include "plans/ObjectPlan.h"
#include "plans/PlanFamilies.h"
#include "plans/actions/ActionTerms.h"
#include "scene/ArenaObjects.h"
#include "scene/DeviceObjects.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"

using namespace act;

namespace {

// The flag tells a table that was never filled from one whose points happen to be zero, so the
// first reader knows to load the start values.
struct PlanPointTable {
    bool filled = false;
    Vec3 points[kPlanPointCount];
};
PlanPointTable g_PlanPoints;

}  // namespace

void ResetPlanPoints() {
    for (int i = 0; i < 4; ++i)
        g_PlanPoints.points[i] = {g_PlanVectors[i].x, g_PlanVectors[i].y, g_PlanVectors[i].z};
    g_PlanPoints.points[4] = {};
    g_PlanPoints.filled = true;
}

Vec3* PlanPoint(int n) {
    if (n < 0 || n >= kPlanPointCount) return nullptr;
    // Filling on first use means a point can be set before any explicit reset. The flag then stays
    // true, so later calls return the changed point instead of loading the start values again.
    if (!g_PlanPoints.filled) ResetPlanPoints();
    return &g_PlanPoints.points[n];
}

namespace {

constexpr int32_t kRedRandomizerId = 80;
// The object that PlaceInFront measures from when the call names no anchor.
constexpr int32_t kDefaultAnchorId = 52;
constexpr int kDromerType = 1;
// Radians in one degree.
constexpr float kDegree = 0.0174532925f;

// Reads three whole-number operands in a row, starting at first, and scales each. With first 1 and
// scale 0.01, operands 50, 0 and -25 become (0.5, 0, -0.25).
Vec3 OperandVector(const PlanCall& call, int first, float scale) {
    return {static_cast<float>(call.Int(first)) * scale, static_cast<float>(call.Int(first + 1)) * scale,
            static_cast<float>(call.Int(first + 2)) * scale};
}

// Swerves past the object of the trigger value: a relaxing yaw away from its path.
void Swerve(PlanCall& call) {
    EngineObject* owner = call.Owner();
    EngineObject* v = ObjectById(static_cast<int32_t>(call.Value()));
    if (!owner || !v) return;
    const Vec3 d = Sub(PositionOf(*v), PositionOf(*owner));
    const Vec3& vv = v->GetMotion()->velocity;
    // The sign is that of the flat cross product of the object's velocity and the offset from
    // owner to object. With velocity (1, 0) and offset (0, 5) it is 5, so the yaw is -10; a
    // product of exactly zero takes the +10 side.
    const float angle = d.y * vv.x - d.x * vv.y > 0.0f ? -10.0f : 10.0f;
    AddRelaxYaw(*owner, nullptr, angle, 0.95f);
}

// Puts the owner at a point on the arena, standing still.
void PlaceAt(EngineObject& owner, const Vec3& point) {
    SurfaceMotion& m = *owner.GetMotion();
    // Both positions are set together so that the jump does not look like movement between the
    // previous and the current position.
    m.position = m.previousPosition = point;
    if (const Vec3* n = g_ArenaEllipsoid.SurfaceNormal(point)) m.surfaceNormal = *n;
    m.velocity = {};
    // A dromer's transform is brought up to date at once, with the visible flag raised only for
    // that update. The flag must be put back afterwards, or a hidden dromer would appear.
    if (owner.GetId() < kDromerIdCount) {
        const uint8_t visible = owner.IsVisible();
        owner.SetVisible(1);
        owner.UpdateTransformAtLod();
        owner.SetVisible(visible);
    }
}

// A new item of the kind for the object and behaviour, set up but not yet added.
template <class Item>
Item* NewItem(EngineObject& object, GameBehaviorObject* behavior) {
    // Returns null when the kind has no pool or the pool hands out nothing, so callers must check.
    // The cast at the end relies on the pool for Item::kKind holding objects of type Item. Callers
    // fill the fields and then call Add themselves.
    AgendaItemPool* pool = FindAgendaPool(Item::kKind);
    AgendaItem* item = pool ? pool->Acquire() : nullptr;
    if (!item) return nullptr;
    item->Init(&object, behavior);
    return static_cast<Item*>(item);
}

// Adds the burst item and also changes the owner's motion directly. The motion changes happen even
// when no item could be acquired. A zero divisor is turned away here because it would divide the
// peak factor.
void StartBurst(PlanCall& call, int32_t divisor) {
    EngineObject* owner = call.Owner();
    if (!owner || divisor == 0) return;
    const PlayerObject* dromer = AsDromer(owner);
    const float reserve = dromer ? dromer->ratings.values[kRatingBurstReserve] : 0.0f;
    if (auto* burst = NewItem<CSpeedBurst>(*owner, call.Behavior())) {
        // A divisor of 40 gives 80 / 40 + 1 = 3 times the speed at peak. With a reserve of 0.3 or
        // less, and for owners that are not dromers, the factor is 1.
        burst->peakSpeedFactor = reserve > 0.3f ? 80.0f / static_cast<float>(divisor) + 1.0f : 1.0f;
        burst->Add();
    }
    SurfaceMotion& m = *owner->GetMotion();
    m.steeringScale = 1.05f;
    m.thrust += 0.25f;
    m.friction = 0.1f;
    // A nearly still owner gets a small velocity along its heading, so that the burst has a
    // direction to work on.
    if (m.speed < 0.1f) m.velocity = Mul(m.heading, 0.1f);
}

// Divisor 0 ends the current behaviour's bursts.
void SpeedBurst(PlanCall& call) {
    if (call.Int(1) != 0) return StartBurst(call, call.Int(1));
    if (GameBehaviorObject* behavior = call.Behavior()) behavior->RemoveAgendaItemsOfKind(CSpeedBurst::kKind);
}

// Bursts only when the sum truncates to something other than zero. With rating 0.5 and first
// operand 0, a leading dromer gets 0.5, which becomes 0 and does nothing; one that is not leading
// gets 1.5, which becomes 1 and bursts. The second operand is the divisor, and here a zero does
// not end running bursts as it does in SpeedBurst.
void RatedBurst(PlanCall& call) {
    const PlayerObject* dromer = AsDromer(call.Owner());
    if (!dromer || dromer->ratings.values[kRatingBurstReserve] < 0.25f) return;
    const float drive = GetRating(dromer->ratings, 17) + 2.0f * static_cast<float>(call.Int(1)) +
                        (plan::IsLeading(dromer->GetId()) ? 0.0f : 1.0f);
    if (TruncateToInt(drive) != 0) StartBurst(call, call.Int(2));
}

// The first opponent beside the owner that is ahead within the cone and
// limit and skates the same way, or null.
EngineObject* HoldCandidate(EngineObject& owner, float cone, float limit, float headingDot) {
    const int32_t id = owner.GetId();
    // Among ids 0 to 3 the neighbours have the other parity: id 0 tries 1 and then 3, id 1 tries 2
    // and then 0. The first one that fits wins, even if the second is nearer.
    for (int32_t o : {(id + 1) & 3, (id - 1) & 3}) {
        EngineObject* other = ObjectById(o);
        if (!other) continue;
        const float d = owner.DistanceIfAhead(other, cone);
        if (d > 0.0f && d < limit &&
            Dot(other->GetMotion()->heading, owner.GetMotion()->heading) > headingDot)
            return other;
    }
    return nullptr;
}

// Sets the fields before Add and returns the item afterwards, so a caller can still attach extras
// such as a target point. Returns null when no item is available.
CBungeeToward* AddBungee(EngineObject& owner, GameBehaviorObject* behavior, EngineObject* target,
                         float spring, float limit, float pull, int16_t duration, float catchUp,
                         bool matchSpeed) {
    auto* bungee = NewItem<CBungeeToward>(owner, behavior);
    if (!bungee) return nullptr;
    bungee->target = target;
    bungee->spring = spring;
    bungee->restLength = 0.0f;
    bungee->limit = limit;
    bungee->pullValue = pull;
    bungee->duration = duration;
    bungee->catchUpDistance = catchUp;
    bungee->speedMatching = matchSpeed ? 1 : 0;
    bungee->Add();
    return bungee;
}

// Pulls the owner to a spot beside a neighbouring opponent with two items: one that places it at
// an offset and a bungee that draws it along. An owner that itself holds the rok does not hold
// anyone. The opponent is sent message 15 even if neither item could be acquired.
void HoldOpponent(PlanCall& call) {
    EngineObject* owner = call.Owner();
    if (!owner) return;
    const int32_t holder = HolderOf(ObjectById(kRokId));
    if (holder >= 0 && holder < kDromerIdCount && holder == owner->GetId()) return;
    EngineObject* o = HoldCandidate(*owner, 0.1f, 25.0f, 0.2f);
    // Both items are given this same plan position entry, so they work on one point.
    Vec3* point = motion::PlanPositionEntry(1);
    if (!o || !point) return;
    if (auto* place = NewItem<CSetPositionRelative>(*owner, call.Behavior())) {
        place->SetTarget(o->GetId());
        place->SetTargetPoint(&point->x);
        static constexpr float kOffset[3] = {-7.0f, 3.0f, 0.0f};
        place->SetOffset(kOffset);
        place->mode = CSetPositionRelative::kAtOffset;
        place->Add();
    }
    // A free rok, or one a non-dromer holds, makes a short gentle hold.
    const bool loose = holder < 0 || holder >= kDromerIdCount;
    if (auto* bungee = AddBungee(*owner, call.Behavior(), o, 0.1f, 35.0f, loose ? 0.0f : -0.5f,
                                 loose ? int16_t(100) : int16_t(200), 0.0f, true))
        bungee->targetPoint = point;
    o->PostMessageFrom(15, 2, owner->GetId());
}

// More operands replace more defaults: the limit and heading threshold from three operands on,
// then the target, the duration and the catch-up distance. With fewer than three, the defaults
// stand.
void HoldWithParams(PlanCall& call) {
    EngineObject* owner = call.Owner();
    if (!owner) return;
    const int count = call.Count();
    float cone = 0.1f, limit = 100.0f, dot = 0.2f;
    if (count >= 4) {
        limit = static_cast<float>(call.Int(1));
        // Maps 0 to 100 onto -1 to 1, so 75 becomes 0.5. The result serves twice: as the heading
        // threshold when searching for an opponent, and as the bungee's pull value.
        dot = static_cast<float>(call.Int(3)) * 0.02f - 1.0f;
        if (count == 4) cone = static_cast<float>(call.Int(2)) * 0.02f - 1.0f;
    }
    // A target named by the fourth operand skips the search, so neither cone, limit nor heading is
    // checked for it here.
    EngineObject* target = count >= 5 ? call.ObjectAt(4) : HoldCandidate(*owner, cone, limit, dot);
    if (!target) return;
    const auto duration = static_cast<int16_t>(count >= 6 ? call.Int(5) : 20);
    const float catchUp = count >= 7 ? static_cast<float>(call.Int(6)) : 0.0f;
    AddBungee(*owner, call.Behavior(), target, 0.2f, limit, dot, duration, catchUp, catchUp > 0.0f);
    target->PostMessageFrom(15, 2, owner->GetId());
}

// Draws up to two named objects to the owner. The bungee belongs to the gathered object and its
// own current behaviour, not to the caller's.
void Gather(PlanCall& call) {
    EngineObject* owner = call.Owner();
    if (!owner) return;
    int n = 1;
    for (float limit : {55.0f, 45.0f}) {
        // The counter moves on even when an object is missing, so the limit of 45 stays with the
        // second operand.
        if (EngineObject* object = call.ObjectAt(n++)) {
            auto* bungee = NewItem<CBungeeToward>(
                *object, object->GetPlanRuntime() ? object->GetPlanRuntime()->currentBehavior : nullptr);
            if (!bungee) continue;
            bungee->target = owner;
            bungee->spring = 0.15f;
            bungee->restLength = 10.0f;
            bungee->limit = limit;
            bungee->catchUpDistance = 0.0f;
            bungee->pullValue = 0.0f;
            bungee->duration = 150;
            bungee->Add();
        }
    }
}

// Needs a steering item with a target in the current behaviour and strengthens the pull to that
// same target. The target is read once, so a later Retarget does not reach this bungee.
void FollowTarget(PlanCall& call) {
    EngineObject* owner = call.Owner();
    auto* steer = static_cast<CSteerToTarget*>(FirstItemOfKind(call.Behavior(), CSteerToTarget::kKind));
    if (!owner || !steer || !steer->target) return;
    if (auto* bungee = NewItem<CBungeeToward>(*owner, call.Behavior())) {
        bungee->target = steer->target;
        bungee->spring = 1.85f;
        bungee->pullValue = 0.7f;
        bungee->catchUpDistance = 1.5f;
        bungee->Add();
    }
}

void Retarget(PlanCall& call) {
    EngineObject* owner = call.Owner();
    auto* steer = static_cast<CSteerToTarget*>(FirstItemOfKind(call.Behavior(), CSteerToTarget::kKind));
    const auto v = static_cast<int32_t>(call.Value());
    EngineObject* candidate = ObjectById(v);
    if (!owner || !steer || !steer->target || !candidate || candidate == steer->target) return;
    // Only a strictly nearer candidate takes over; on a tie the present target stays.
    if (plan::Distance2(*owner, *candidate) < plan::Distance2(*owner, *steer->target)) steer->SetTarget(v);
}

// With one operand, or the message-data mark in the first, the place is a numbered plan position,
// and an entry that gives no point leaves the owner where it is. Otherwise the operands are x and
// y, with z optional.
void PlaceOwner(PlanCall& call) {
    EngineObject* owner = call.Owner();
    if (!owner) return;
    if (static_cast<uint32_t>(call.Int(1)) == kPlanMessageData || call.Count() <= 2) {
        const int64_t entry =
            static_cast<uint32_t>(call.Int(1)) == kPlanMessageData ? int64_t(call.Value()) : call.Int(1);
        if (const Vec3* point = motion::PlanPositionEntry(entry)) PlaceAt(*owner, *point);
        return;
    }
    const float x = call.Real(1), y = call.Real(2);
    // Without an explicit z the point is put on the arena surface at x and y.
    const float z = call.Count() == 4 ? call.Real(3) : g_ArenaEllipsoid.SurfaceHeight(x, y);
    PlaceAt(*owner, {x, y, z});
}

// Three operands give the velocity unscaled; otherwise the first operand picks a plan point, and a
// number outside the table cancels the launch.
void LaunchOwner(PlanCall& call) {
    EngineObject* owner = call.Owner();
    if (!owner) return;
    Vec3 u;
    if (call.Count() == 4) {
        u = OperandVector(call, 1, 1.0f);
    } else if (const Vec3* point = PlanPoint(call.Int(1))) {
        u = *point;
    } else {
        return;
    }
    SurfaceMotion& m = *owner->GetMotion();
    m.RefreshNormal();
    m.velocity = u;
    m.accelerationVector = u;
    // The previous position is set one velocity step back, so that the difference of the two
    // positions agrees with the new velocity.
    m.previousPosition = Sub(m.position, u);
    // A velocity near zero has no usable direction, so the old heading is kept.
    if (Length(u) > 0.001f) m.heading = Unit(u);
}

void AimAt(PlanCall& call) {
    EngineObject* owner = call.Owner();
    EngineObject* target = call.ObjectAt(1);
    if (!owner || !target) return;
    SurfaceMotion& m = *owner->GetMotion();
    m.heading = Unit(Sub(PositionOf(*target), m.position));
    // The heading has unit length, so the speed becomes exactly one TimeScale(), however far away
    // the target is.
    m.velocity = Mul(m.heading, TimeScale());
}

// The tilt is added to the heading and the sum brought back to unit length. Heading (1, 0, 0) with
// operands 0, 0, 100 adds (0, 0, 1) and ends near (0.71, 0, 0.71).
void TiltHeading(PlanCall& call) {
    EngineObject* owner = call.Owner();
    if (!owner) return;
    Vec3 tilt;
    if (call.Count() == 2) {
        const Vec3* point = PlanPoint(call.Int(1));
        if (!point) return;
        tilt = *point;
    } else {
        tilt = OperandVector(call, 1, 0.01f);
    }
    SurfaceMotion& m = *owner->GetMotion();
    m.heading = Unit(Plus(m.heading, tilt));
}

void GravityFactor(PlanCall& call) {
    if (EngineObject* owner = call.Owner())
        owner->GetMotion()->gravityFactor = static_cast<float>(call.Int(1));
}

// One action number with two meanings: for the main camera the operand is a position on its
// tracked path, for other owners it is friction in hundredths.
void PathPositionOrFriction(PlanCall& call) {
    EngineObject* owner = call.Owner();
    if (!owner) return;
    if (owner->GetId() == kMainCameraId) {
        if (auto* track = static_cast<CTrackTraj*>(FirstItemOfKind(call.Behavior(), CTrackTraj::kKind)))
            track->SetPathPosition(static_cast<uint32_t>(call.Int(1)));
        return;
    }
    SurfaceMotion& m = *owner->GetMotion();
    m.friction = static_cast<float>(call.Int(1)) * 0.01f;
    // From 0.26 friction upward the steering scale returns to normal, which undoes the 1.05 a
    // burst leaves. An operand of 10 gives friction 0.1 and leaves the steering as it is.
    if (call.Int(1) >= 26) m.steeringScale = 1.0f;
}

// On a keyboard device an operand names the key bits to release, and without one all are released:
// held bits 0111 with operand 0010 leave 0101. On a dromer the control inputs go back to neutral;
// other types are left alone.
void ResetControls(PlanCall& call) {
    EngineObject* owner = call.Owner();
    if (!owner) return;
    const int32_t type = owner->GetTypeCode();
    if (type >= 20 && type <= 23) {
        if (auto* keyboard = dynamic_cast<KeyboardDeviceObj*>(owner))
            keyboard->SetHeldKeys(
                call.Count() == 2 ? keyboard->GetHeldKeys() & ~static_cast<uint32_t>(call.Int(1)) : 0u);
    } else if (type == kDromerType) {
        SurfaceMotion& m = *owner->GetMotion();
        m.controlFlags = 0;
        m.thrust = m.sideRate = m.reservedRate = 0.0f;
        m.steeringScale = 1.0f;
    }
}

// RotateX takes no angle, so the sine and cosine have to be stored in the transform first.
void RotateAboutX(TransformObject& t, float angle) {
    t.cosX = std::cos(angle);
    t.sinX = std::sin(angle);
    t.RotateX();
}

// Turns in two steps: the first takes out the present pitch, the second applies the operand in
// degrees. With a pitch sine of 0.5 it turns by -30 degrees and then by the operand. The clamp
// keeps a sine that rounding pushed past 1 from making asin return NaN.
void LevelOrientation(PlanCall& call) {
    EngineObject* object = call.IsMessageForm() || call.BubbleA() < 0 ? call.Owner() : OwnerA(call);
    if (!object) return;
    TransformObject& t = *object->GetOrientation();
    // The pitch sine is the z of the model's facing, the second column.
    RotateAboutX(t, -std::asin(std::clamp(t.GetMatrix()[9], -1.0f, 1.0f)));
    RotateAboutX(t, static_cast<float>(call.Int(1)) * kDegree);
}

void RampLaunch(PlanCall& call) {
    EngineObject* b = OwnerB(call);
    auto* ramp = dynamic_cast<RampObject*>(OwnerA(call));
    if (!b || !ramp) return;
    SurfaceMotion& m = *b->GetMotion();
    const std::array<float, 3> p = b->GetWorldPosition();
    // The plane is chosen by the world position, while the normal below is taken at the motion's
    // position. The old normal stays if the plane gives none.
    CollisionObj* plane = ramp->GetLaunchPlane({p[0], p[1], p[2]});
    if (!plane) return;
    m.surface = plane;
    if (const Vec3* n = plane->SurfaceNormal(m.position)) m.surfaceNormal = *n;
}

void PlaceInFront(PlanCall& call) {
    const bool message = call.IsMessageForm();
    EngineObject* object = message ? call.Owner() : call.ObjectAt(1);
    // In message form the owner is moved and the distance comes first; otherwise operand 1 names
    // the object and everything shifts by one. An anchor counts only when exactly one operand
    // follows the distance.
    const int first = message ? 1 : 2;
    EngineObject* anchor = ObjectById(call.Count() == first + 2 ? call.Object(first + 1) : kDefaultAnchorId);
    if (!object || !anchor) return;
    const float* w = object->GetWorldTransform().GetMatrix();
    // The second column of the matrix is the moved object's own y axis, so the offset follows its
    // facing and not the anchor's.
    const Vec3 yAxis{w[1], w[5], w[9]};
    object->GetMotion()->position =
        Plus(PositionOf(*anchor), Mul(yAxis, static_cast<float>(call.Int(first))));
}

// Exchanges the red randomizer with the named object, after either of the two was touched. In both
// cases the randomizer ends in play at the object's former place, and the object ends out of play
// at the randomizer's former place.
void RandomizerSwap(PlanCall& call) {
    EngineObject* r = ObjectById(kRedRandomizerId);
    EngineObject* t = call.ObjectAt(1);
    EngineObject* q = call.IsMessageForm() || call.BubbleA() < 0 ? call.Owner() : OwnerA(call);
    if (!r || !t || !q || (q != r && q != t)) return;
    // Taken before anything moves, because the randomizer's position is overwritten below.
    const Vec3 p = PositionOf(*r);
    Vec3 at = q->GetMotion()->position;
    r->GetMotion()->SetFlat(at);
    Vec3 there = t->GetMotion()->position;
    q->GetMotion()->SetFlat(there);
    r->SetFlags(r->GetFlags() & ~kFlagOutOfPlay);
    q->SetFlags(q->GetFlags() & ~kFlagOutOfPlay);
    t->GetMotion()->position = p;
    // Has to come after the flag is cleared on q, since q may be this same object.
    t->SetFlags(t->GetFlags() | kFlagOutOfPlay);
}

void RandomizerCount(PlanCall& call) {
    EngineObject* r = ObjectById(kRedRandomizerId);
    if (!r) return;
    // The randomizer's thrust field serves as the counter. It is held between 0 and 8, so 7 plus 3
    // stays at 8 and 1 minus 4 stops at 0.
    float& count = r->GetMotion()->thrust;
    count = static_cast<float>(std::clamp(TruncateToInt(count) + call.Short(1), 0, 8));
}

// Operands are tenths, so 15 stores 1.5. The point keeps its value until it is set again or
// ResetPlanPoints runs; a number outside the table is ignored.
void SetPlanPoint(PlanCall& call) {
    if (Vec3* point = PlanPoint(call.Int(1))) *point = OperandVector(call, 2, 0.1f);
}

void SetCreditedPlayer(PlanCall& call) {
    if (EngineObject* owner = call.Owner()) owner->SetCreditedPlayer(static_cast<int16_t>(call.Data(1)));
}

// The flag means out of play, so a nonzero operand clears it.
void SetInPlay(PlanCall& call) {
    EngineObject* owner = call.Owner();
    if (!owner) return;
    owner->SetFlags(call.Int(1) != 0 ? owner->GetFlags() & ~kFlagOutOfPlay
                                     : owner->GetFlags() | kFlagOutOfPlay);
}

void SetLocalReal(PlanCall& call) {
    auto* plan = call.Owner() ? dynamic_cast<ObjectPlan*>(call.Owner()->GetPlanRuntime()) : nullptr;
    const int16_t n = call.Short(1);
    // The list is not grown here: an index past its end is dropped.
    if (!plan || n < 0 || static_cast<std::size_t>(n) >= plan->localReals.size()) return;
    plan->localReals[static_cast<std::size_t>(n)] = call.Bits(2);
}

// Ties action numbers to handlers. The numbers are what a plan refers to, so a handler may be
// renamed freely but not renumbered.
constexpr PlanEntry kEntries[] = {
    {6, "SpeedBurst", &SpeedBurst},
    {17, "HoldOpponent", &HoldOpponent},
    {18, "PlaceOwner", &PlaceOwner},
    {19, "LaunchOwner", &LaunchOwner},
    {29, "PathPositionOrFriction", &PathPositionOrFriction},
    {34, "Gather", &Gather},
    {42, "HoldWithParams", &HoldWithParams},
    {43, "ResetControls", &ResetControls},
    {47, "AimAt", &AimAt},
    {53, "SetPlanPoint", &SetPlanPoint},
    {56, "TiltHeading", &TiltHeading},
    {65, "GravityFactor", &GravityFactor},
    {70, "SetLocalReal", &SetLocalReal},
    {72, "SetInPlay", &SetInPlay},
    {77, "LevelOrientation", &LevelOrientation},
    {79, "Retarget", &Retarget},
    {80, "FollowTarget", &FollowTarget},
    {81, "RampLaunch", &RampLaunch},
    {84, "RatedBurst", &RatedBurst},
    {90, "RandomizerSwap", &RandomizerSwap},
    {92, "RandomizerCount", &RandomizerCount},
    {96, "PlaceInFront", &PlaceInFront},
    {104, "Swerve", &Swerve},
    {116, "SetCreditedPlayer", &SetCreditedPlayer},
};
static_assert(IsValidPlanTable(kEntries, PlanKind::Action));

}  // namespace

std::span<const PlanEntry> MotionActions() {
    return kEntries;
}
