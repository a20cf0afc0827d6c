/*
 * Carries out plan actions for collisions, damage, knock-outs, ratings, speed boosts and
 * substitutions; the functions read their operands and trigger from a PlanCall. Several have two
 * forms: a collision supplies the owners of bubbles B and A, while a message names objects by
 * operand, and the operand count helps to tell the layouts apart. Recoils and hard obstacle
 * bounces change B's velocity first, then grade the shared hit reaction by the speed from before.
 * Damage and KnockedOutBy both record the attacker through SetKnockedOutBy. Values to be put back
 * live in saved slots on the dromer when fixed plans are enabled, and in two file-wide speed
 * tables that ForgetBoostBases clears. The table at the end ties action numbers to functions.
 */
#include "plans/actions/HitActions.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "geometry/CollisionShape.h"
#include "geometry/MathUtil.h"
#include "geometry/TransformObject.h"
#include "plans/PlanFamilies.h"
#include "plans/actions/ActionTerms.h"
#include "plans/base/HitAnimations.h"
#include "scene/BoundBubble.h"
#include "scene/GameplayGeometry.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"
#include "scene/Substitutions.h"
#include "scene/SurfaceMotion.h"

using namespace act;

// Written by HitReaction, and only for hits on the human-controlled dromer; until the first such
// hit its fields keep their -1 defaults.
LastHit g_LastHit;

namespace {

// Rating operands run from 0 to 62; ChangeRating and RatedRadius do nothing for a number outside
// that range.
constexpr int kRatingCount = 63;
constexpr int kRatingSpeed = 4;
constexpr int kRatingSwitchA = 9;
constexpr int kRatingImmunity = 10;
constexpr int kRatingSwitchB = 11;
// Where a dromer keeps the values that fixed plans put back.
constexpr int kSavedSpeed = 0;
constexpr int kSavedSwitchA = 1;
constexpr int kSavedSwitchB = 2;
constexpr int kSavedImmunity = 3;
constexpr uint32_t kDrawFlag = 16;
// Both ends of the range belong to it: HardRecoil and KnockOutCredit compare with >= and <=.
constexpr int32_t kFirstTurnstileId = 33;
constexpr int32_t kLastTurnstileId = 39;

// Rating n sits at index n + 1 of the array, so rating 4 is values[5]. Going through this function
// keeps that offset in one place.
float& RatingRef(PlayerObject& dromer, int n) {
    return dromer.ratings.values[n + 1];
}

int16_t StateValue(const PlayerObject& dromer, int which) {
    return dromer.stateValues[which];
}

// The slot holds an integer, so the float's bits are stored unchanged and Restore turns them back
// without rounding. An earlier saved value is overwritten; callers that must keep the first one
// test the set mark beforehand.
void Save(PlayerObject& dromer, int slot, float value) {
    dromer.optionalValues[slot] = {std::bit_cast<int32_t>(value), 1};
}

// Gives back the saved value and forgets it; false when none was saved.
bool Restore(PlayerObject& dromer, int slot, float& out) {
    PlayerObject::OptionalValue& saved = dromer.optionalValues[slot];
    if (!saved.set) return false;
    out = std::bit_cast<float>(saved.value);
    saved.set = 0;
    return true;
}

GameBehaviorObject* CurrentBehavior(EngineObject& object) {
    const PlanRuntime* plan = object.GetPlanRuntime();
    return plan ? plan->currentBehavior : nullptr;
}

// The reaction of dromer d hit from direction n (unit, toward the other
// object): the animation of its speed class and side, then message 17.
void HitReaction(const PlanCall& call, EngineObject& d, EngineObject& other, const Vec3& n, float speed,
                 int message) {
    const SurfaceMotion& m = *d.GetMotion();
    // Speed as a share of the limit, cut into classes 0 to 4: at half the limit 4 * 0.5 gives
    // class 2, and at the limit or above it the class is 4.
    const int speedClass = std::clamp(TruncateToInt(4.0f * speed / m.speedLimit), 0, 4);
    const Vec3& h = m.heading;
    // The sign of the flat cross product tells the side. With heading (1, 0) and the other object
    // at (0, 1) the product is 1, so it is on the left and column 3 is taken; the right side, and
    // exactly ahead or behind, give column 4.
    const int column = h.x * n.y - h.y * n.x <= 0.0f ? 4 : 3;
    Send(&d, message, g_HitAnimationIds[speedClass][column], call);
    Send(&d, 17, 0, call);
    // The second test keeps a negative id, meaning no human dromer, from matching an object whose
    // id is negative too.
    if (d.GetId() == HumanDromerId() && HumanDromerId() >= 0) {
        Send(kSoundManId, 12, d.GetId(), call);
        g_LastHit = {int16_t(speedClass), int16_t(column), int16_t(d.GetId()), int16_t(other.GetId())};
    }
}

// A body check between the dromers of bubbles B and A, answered by each side in turn.
void Check(PlanCall& call) {
    PlayerObject* b = AsDromer(OwnerB(call));
    PlayerObject* a = AsDromer(OwnerA(call));
    if (!a || !b) return;
    if ((a->GetFlags() | b->GetFlags()) & kFlagOutOfPlay) return;
    SurfaceMotion& am = *a->GetMotion();
    SurfaceMotion& bm = *b->GetMotion();
    const Vec3 dv = Sub(bm.velocity, am.velocity);
    if (std::fabs(dv.x + dv.y + dv.z) < TimeScale()) return;
    // Ids of equal parity belong to the same team: 0 and 2 are mates, 0 and 1 are opponents.
    const bool mates = ((a->GetId() ^ b->GetId()) & 1) == 0;
    // Weight in the check grows with rating 0 and with current speed. The 0.001 keeps it above
    // zero when both are zero, and between mates it is cut to a quarter.
    auto mass = [mates](PlayerObject& p) {
        const float m = ScaledRating(p, 0) + 5.0f * p.GetMotion()->speed + 0.001f;
        return mates ? m * 0.25f : m;
    };
    // Yields 1 only for an opponent whose velocity is exactly zero; between mates it is 0 even
    // when one stands still.
    auto stopped = [mates](const SurfaceMotion& m) {
        return !mates && m.velocity.x == 0.0f && m.velocity.y == 0.0f && m.velocity.z == 0.0f ? 1 : 0;
    };
    // Everything the two CollideWith calls need is read before the first of them, so that the
    // second side is answered with the state at contact and not with what the first answer left
    // behind. Keep these reads above both calls.
    const float massA = mass(*a), massB = mass(*b);
    const int stoppedA = stopped(am), stoppedB = stopped(bm);
    const float speedA = am.speed, speedB = bm.speed;
    const float dot = Dot(am.heading, bm.heading);
    const int sectorAB = a->GetRelativeSector(b), sectorBA = b->GetRelativeSector(a);
    b->CollideWith(*a, dot, massB, massA, stoppedB, stoppedA, sectorBA, sectorAB, speedB);
    a->CollideWith(*b, dot, massA, massB, stoppedA, stoppedB, sectorAB, sectorBA, speedA);
    const int32_t human = HumanDromerId();
    if (human >= 0 && (a->GetId() == human || b->GetId() == human)) Send(kSoundManId, 12, b->GetId(), call);
}

// The turn-about and hit reaction of a dromer struck by a.
void Struck(const PlanCall& call, EngineObject& b, EngineObject& a, float speed) {
    if (!AsDromer(&b)) return;
    // Turns the dromer by half a circle, then lets HitReaction choose the animation. The speed is
    // passed in because the callers have already changed b's velocity.
    AddRelaxYaw(b, CurrentBehavior(b), static_cast<float>(std::numbers::pi), 0.92f);
    HitReaction(call, b, a, Unit(Sub(PositionOf(a), PositionOf(b))), speed, 28);
}

// Sends B back at a share of its velocity, given in percent: operand 2 in the message form,
// operand 1 in the collision form. Without the operand the factor is -0.5, the same as an operand
// of -50; a negative factor reverses the direction.
void Recoil(PlanCall& call) {
    EngineObject *b = nullptr, *a = nullptr;
    float f = -0.5f;
    if (call.IsMessageForm()) {
        b = call.ObjectAt(1);
        a = call.Owner();
        if (call.Count() == 3) f = static_cast<float>(call.Int(2)) * 0.01f;
    } else {
        b = OwnerB(call);
        a = OwnerA(call);
        if (call.Count() != 1) f = static_cast<float>(call.Int(1)) * 0.01f;
    }
    if (!a || !b) return;
    // Must be read before SetVelocity, since the reaction is graded by the speed B arrived with.
    const float speed = b->GetMotion()->speed;
    Vec3 v = Mul(b->GetMotion()->velocity, f);
    // The scatter is proportional to the new velocity: at length 8, m is 1 and a draw of 0.75 adds
    // 0.25 to a component. A body at rest gets no scatter.
    const float m = Length(v) / 8.0f;
    v.x += (UnitDraw() - 0.5f) * m;
    v.y += (UnitDraw() - 0.5f) * m;
    v.z += (UnitDraw() - 0.5f) * m;
    b->SetVelocity(v);
    Struck(call, *b, *a, speed);
}

void HardRecoil(PlanCall& call) {
    EngineObject* b = OwnerB(call);
    EngineObject* a = OwnerA(call);
    if (!a || !b) return;
    const float speed = b->GetMotion()->speed;
    // B keeps its direction and 30 percent of its velocity; unlike Recoil there is no random
    // scatter and no turn-about.
    b->SetVelocity(Mul(b->GetMotion()->velocity, 0.3f));
    if (AsDromer(b)) HitReaction(call, *b, *a, Unit(Sub(PositionOf(*a), PositionOf(*b))), speed, 112);
    if (a->GetId() >= kFirstTurnstileId && a->GetId() <= kLastTurnstileId) {
        const SurfaceMotion& m = *b->GetMotion();
        IdleExplosion({m.position.x, m.position.y, m.position.z + 3.0f}, m.velocity, 10.0f, 50.0f);
    }
}

// B meets obstacle A along the contact normal: a hard hit bounces it off a
// plane through its position, a soft one slides it along A's surface.
void BounceOff(const PlanCall& call, EngineObject& b, EngineObject& a, const Vec3& normal) {
    SurfaceMotion& m = *b.GetMotion();
    const float speed = m.speed;
    // The thresholds below are in distance per second, so the speed is multiplied by the tick
    // rate. Above 20 the body bounces, above 3 and up to 20 it is slowed along the surface, and at
    // 3 or less its velocity is left alone.
    const float impact = speed * TickRate();
    if (impact > 20.0f) {
        CollisionPlane plane;
        plane.point = m.position;
        plane.normal = normal;
        plane.friction = a.GetMotion()->friction;
        plane.restitution = a.GetMotion()->restitution;
        const CollisionShape* own = m.surface;
        // Bounce works on the motion's own surface, so a plane with A's friction and restitution
        // is lent to it for this one call. The plane is a local variable: the old pointer must be
        // put back before returning, or the motion would keep a dangling one.
        m.surface = &plane;
        m.surfaceNormal = normal;
        m.Bounce();
        m.surface = own;
        Struck(call, b, a, speed);
        return;
    }
    if (m.surface) {
        Vec3 hit;
        // Probes from half a unit out along the contact normal back to the position, to take the
        // normal from the surface itself. If the probe misses, the surfaceNormal already stored is
        // used below.
        if (m.surface->IntersectSegment(Plus(m.position, Mul(normal, 0.5f)), m.position, &hit) > 0) {
            if (const Vec3* n = m.surface->SurfaceNormal(hit)) m.surfaceNormal = *n;
        }
    }
    if (impact > 3.0f) {
        const Vec3& n = m.surfaceNormal;
        // Removes the part of the velocity along the normal, which relies on a normal of unit
        // length. The rest is scaled by 3 / impact: at an impact of 12 a quarter of it remains, so
        // the speed left is at most 3 per second.
        const Vec3 tangential = Sub(m.velocity, Mul(n, Dot(m.velocity, n)));
        m.velocity = Mul(tangential, 3.0f / impact);
    }
}

// The two sides of a contact with an obstacle: bubbles B and A, or in the
// message form B the object of the trigger value.
bool ObstaclePair(const PlanCall& call, EngineObject*& b, EngineObject*& a, EngineObject* messageA) {
    if (call.IsMessageForm()) {
        b = ObjectById(static_cast<int32_t>(call.Value()));
        a = messageA;
    } else {
        b = OwnerB(call);
        a = OwnerA(call);
    }
    return a && b;
}

void BoxBounce(PlanCall& call) {
    // A message must carry the message-data marker as operand 2, because ObstaclePair takes B from
    // the trigger value and not from an operand.
    if (call.IsMessageForm() && (call.Count() <= 2 || static_cast<uint32_t>(call.Int(2)) != kPlanMessageData))
        return;
    EngineObject *b = nullptr, *a = nullptr;
    if (!ObstaclePair(call, b, a, call.ObjectAt(1))) return;
    static const ObstacleBox kBox{0, {-4.0f, 0.0f, -1.0f}, {4.0f, 5.0f, 1.0f}};
    Vec3 local, normal;
    ToObjectLocal(local, *a, b->GetMotion()->position);
    // The side is chosen in A's own space, where the box lies along the axes, and only then
    // rotated into the world. This way the normal follows an obstacle that has been turned.
    const Vec3 side = BoxSideNormal(kBox, local);
    a->GetWorldTransform().RotateVector(&side, &normal);
    BounceOff(call, *b, *a, normal);
}

void ObstacleBounce(PlanCall& call) {
    EngineObject *b = nullptr, *a = nullptr;
    if (!ObstaclePair(call, b, a, call.Owner())) return;
    Vec3 normal;
    ComputeObstacleDirection(normal, *a, b->GetMotion()->position);
    BounceOff(call, *b, *a, normal);
}

void Rebound(PlanCall& call) {
    EngineObject* b = OwnerB(call);
    EngineObject* a = OwnerA(call);
    if (!a || !b) return;
    const Vec3 n = Unit(Sub(PositionOf(*b), PositionOf(*a)));
    const SurfaceMotion& bm = *b->GetMotion();
    // When B is nearly at rest, A's reversed velocity stands in for it, so an A that moves toward
    // B pushes it away instead of leaving it still.
    const Vec3 u = bm.speed < 0.1f ? Mul(a->GetMotion()->velocity, -1.0f) : bm.velocity;
    const Vec3 back = Mul(n, -Dot(u, n));
    const float h = call.Count() == 2 ? static_cast<float>(call.Int(1)) * 0.01f : 1.0f;
    // Reverses the part along the normal, scaled by h, and keeps 30 percent of the part across it.
    // With n = (1, 0, 0), u = (-10, 4, 0) and h = 1, back is (10, 0, 0) and the result is (10,
    // 1.2, 0).
    Vec3 v = Plus(Mul(Plus(back, u), 0.3f), Mul(back, h));
    // The absolute value makes a vertical part point upward, even when the rebound would have sent
    // B down.
    v.z = std::fabs(v.z * 1.2f);
    b->SetVelocity(v);
}

// Records the attacker only while health is at zero; otherwise it writes -1, so healing a victim
// above zero also clears the earlier record. Call it after health has changed.
void SetKnockedOutBy(PlayerObject& victim, int32_t attacker) {
    victim.stateValues[PlayerObject::kKnockedOutBy] =
        static_cast<int16_t>(GetRating(victim.ratings, kRatingHealth) <= 0.0f ? attacker : -1);
}

// Adds a signed amount to the victim's health: negative hurts, positive heals. In the collision
// form with count 2 the victim is B and the amount is operand 1; otherwise they are operands 1 and
// 2.
void Damage(PlanCall& call) {
    PlayerObject* victim = nullptr;
    int amountOperand = 2;
    if (!call.IsMessageForm() && call.Count() == 2) {
        victim = AsDromer(OwnerB(call));
        amountOperand = 1;
    } else {
        victim = AsDromer(call.ObjectAt(1));
    }
    EngineObject* owner = call.Owner();
    if (!victim || !owner) return;
    int32_t amount = call.Int(amountOperand);
    int32_t attacker = owner->GetId();
    // With the message-data marker the amount is the trigger value, and the blame goes to the
    // sender of the message instead of the owner.
    if (static_cast<uint32_t>(amount) == kPlanMessageData) {
        amount = static_cast<int32_t>(call.Value());
        attacker = call.Sender();
    }
    float& health = RatingRef(*victim, kRatingHealth);
    // A victim already at or below the difficulty factor takes no more damage but can still be
    // healed. A nonzero kFlagX value blocks both.
    if ((health <= plan::DifficultyFactor() && amount <= 0) || StateValue(*victim, PlayerObject::kFlagX) != 0)
        return;
    static constexpr float kHurt[] = {0.5f, 0.75f, 1.0f};
    if (amount < 0)
        amount = TruncateToInt(static_cast<float>(amount) * kHurt[std::clamp(Difficulty(), 0, 2)]);
    health = std::clamp(health + static_cast<float>(amount), 0.0f, 100.0f);
    SetKnockedOutBy(*victim, attacker);
}

void KnockedOutBy(PlanCall& call) {
    PlayerObject* victim = AsDromer(call.ObjectAt(1));
    if (!victim || !call.Owner()) return;
    // The attacker is operand 2 when the count is 3, else the owner. Health is not touched, so a
    // victim still above zero gets -1.
    SetKnockedOutBy(*victim, call.Count() == 3 ? call.Object(2) : call.Owner()->GetId());
}

// Credits a match statistic for a victim whose health is at or below the difficulty factor. A hit
// by a skater counts as 47 while health remains and as 48 at zero; hits on a teammate count for
// nothing.
void KnockOutCredit(PlanCall& call) {
    const PlayerObject* victim = AsDromer(call.ObjectAt(1));
    if (!victim) return;
    const float health = GetRating(victim->ratings, kRatingHealth);
    if (health > plan::DifficultyFactor()) return;
    const int32_t s = call.Sender();
    const bool otherTeam = ((s ^ victim->GetId()) & 1) != 0;
    if (s >= 0 && s <= 3) {
        if (PlayerObject* sender = DromerById(s); sender && otherTeam)
            AddMatchStat(sender->stats, health > 0.0f ? 47 : 48);
        return;
    }
    // For these objects the credit goes to the player the object names as its credited one, again
    // only against the other team, and it is 47 whatever health is left.
    if (s != kRokId && s != kMineId && !(s >= kFirstTurnstileId && s <= kLastTurnstileId)) return;
    const EngineObject* object = ObjectById(s);
    const int32_t credited = object ? object->GetCreditedPlayer() : -1;
    PlayerObject* player = credited >= 0 && credited < kDromerIdCount ? DromerById(credited) : nullptr;
    if (player && ((credited ^ victim->GetId()) & 1) != 0) AddMatchStat(player->stats, 47);
}

void KnockDown(PlanCall& call) {
    // Indexed by skater id. The rows are not in numeric order: skater 1 uses parts 98 and 99,
    // skater 2 uses 96 and 97.
    static constexpr int32_t kBodyParts[4][2] = {{94, 95}, {98, 99}, {96, 97}, {100, 101}};
    Sceneman* scene = TheSceneman();
    EngineObject* owner = call.Owner();
    if (!scene || !owner) return;
    int32_t id = owner->GetId();
    // Operand 1 replaces the owner only when the count is above 2 and it is a valid object id;
    // otherwise the owner is the one knocked down.
    if (call.Count() > 2 && call.Object(1) >= 0 && call.Object(1) < scene->GetObjectCount())
        id = call.Object(1);
    EngineObject* d = ObjectById(id);
    // Only the skaters have body parts; a goalie is not knocked down.
    if (!d || id < 0 || id > 3) return;
    EngineObject* first = ObjectById(kBodyParts[id][0]);
    EngineObject* second = ObjectById(kBodyParts[id][1]);
    if (!first || !second) return;
    // Clears the draw flag on both parts first, so that nothing shown by an earlier knock-down
    // remains.
    for (EngineObject* part : {first, second}) {
        for (int i = 0; i < 16; ++i) {
            if (ModComp* c = part->GetComponent(i)) c->ClearFlags(kDrawFlag);
        }
    }
    // With operands the parts are only placed at either side of the dromer; the launch, the puffs
    // and the out-of-play flag below belong to the form without operands.
    if (call.Count() >= 2) {
        EngineObject::DropBeside(*d, *first, true);
        EngineObject::DropBeside(*d, *second, false);
        return;
    }
    // Splits the body between the two parts: components 1 to 7 show on the first and 8 to 15 on
    // the second, so no index is drawn twice. Component 0 stays hidden on both.
    for (int i = 1; i <= 15; ++i) {
        if (ModComp* c = (i <= 7 ? first : second)->GetComponent(i)) c->SetFlags(kDrawFlag);
    }
    LaunchObjectFrom(*d, *first, false);
    LaunchObjectFrom(*d, *second, false);
    // Three puffs up the fallen dromer: to its left, its right and its back.
    const SurfaceMotion& m = *d->GetMotion();
    const Vec3& h = m.heading;
    const Vec3 facings[3] = {{-h.y, h.x, 0.0f}, {h.y, -h.x, 0.0f}, {-h.x, -h.y, -h.z}};
    for (int i = 0; i < 3; ++i)
        IdleExplosion({m.position.x, m.position.y, m.position.z + 2.0f * float(i + 1)}, facings[i], 1.0f,
                      50.0f);
    d->SetFlags(d->GetFlags() | kFlagOutOfPlay);
}

// The player a rating action names: object operand n, or B in the collision form with count c.
PlayerObject* RatedPlayer(const PlanCall& call, int n, int count) {
    if (!call.IsMessageForm() && call.Count() == count) return AsDromer(OwnerB(call));
    return AsDromer(call.ObjectAt(n));
}

void ChangeRating(PlanCall& call) {
    const std::optional<int32_t> n = call.IntIn(1, 0, kRatingCount - 1);
    PlayerObject* player = RatedPlayer(call, 3, 3);
    if (!n || !player) return;
    float& rating = RatingRef(*player, *n);
    const int32_t amount = call.Int(2);
    // Ordinary ratings take the amount as a change and stay within 0 to 10. Ratings 9 and 11 are
    // switches, where the amount only says on (1 or more) or off.
    if (*n != kRatingSwitchA && *n != kRatingSwitchB) {
        rating = std::clamp(rating + static_cast<float>(amount), 0.0f, 10.0f);
        return;
    }
    if (!FixedPlansEnabled()) {
        rating = amount < 1 ? 0.0f : 1.0f;
        return;
    }
    const int slot = *n == kRatingSwitchA ? kSavedSwitchA : kSavedSwitchB;
    if (amount >= 1) {
        // Saves only once: if a second switch-on saved again, it would store the 1.0 set by the
        // first, and the original would be lost.
        if (!player->optionalValues[slot].set) Save(*player, slot, rating);
        rating = 1.0f;
    } else {
        // With nothing saved, Restore leaves the rating as it is, so an off without an earlier on
        // changes nothing.
        Restore(*player, slot, rating);
    }
}

void SetImmunity(PlanCall& call) {
    const bool fromB = !call.IsMessageForm() && call.Count() == 2;
    PlayerObject* player = fromB ? AsDromer(OwnerB(call)) : AsDromer(call.ObjectAt(1));
    if (!player) return;
    const int32_t value = call.Int(fromB ? 1 : 2);
    float& rating = RatingRef(*player, kRatingImmunity);
    // With fixed plans, 0 means giving back the saved rating, and the first nonzero value saves
    // it. Without them the value is written directly, 0 included.
    if (FixedPlansEnabled()) {
        if (value == 0) {
            Restore(*player, kSavedImmunity, rating);
            return;
        }
        if (!player->optionalValues[kSavedImmunity].set) Save(*player, kSavedImmunity, rating);
    }
    rating = static_cast<float>(value);
}

// The operand is in tenths, so 5 adds 0.5. No limit is applied here, unlike in ChangeRating.
void AddRating4(PlanCall& call) {
    if (PlayerObject* owner = AsDromer(call.Owner()))
        RatingRef(*owner, kRatingSpeed) += static_cast<float>(call.Int(1)) * 0.1f;
}

void SetRating4(PlanCall& call) {
    if (PlayerObject* owner = AsDromer(call.Owner()))
        RatingRef(*owner, kRatingSpeed) = static_cast<float>(call.Int(1)) * 0.1f;
}

// The speed ratings of the four skaters as a boost found them; -1 until the
// first boost after the start or after a restore.
struct BaseSpeeds {
    float base[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    void FillIfEmpty() {
        // Entry 0 stands for the whole table: the speeds are read together, and later boosts keep
        // that first reading until Forget.
        if (base[0] != -1.0f) return;
        for (int i = 0; i < 4; ++i) {
            if (const PlayerObject* d = DromerById(i)) base[i] = GetRating(d->ratings, kRatingSpeed);
        }
    }
    void Forget() { std::fill(std::begin(base), std::end(base), -1.0f); }
};
// Single and team boosts keep separate tables, so ending one kind does not drop the speeds noted
// for the other.
BaseSpeeds g_SingleBoost, g_TeamBoost;

}  // namespace

void ForgetBoostBases() {
    g_SingleBoost.Forget();
    g_TeamBoost.Forget();
}

namespace {

// Rounds the product to a whole number and adds 0.99: factor 1.2 on base 6 gives 7.2, then 7, then
// 7.99. The clamp keeps the result between 0.99 and 10.99.
float Boosted(float factor, float base) {
    return std::clamp(static_cast<float>(TruncateToInt(factor * base + 0.5f)) + 0.99f, 0.99f, 10.99f);
}

// The skater a boost names: operand 3 (the trigger value for _MESSAGE_DATA_),
// or B's id in the collision form with count 3; -1 outside 0 to 3.
int32_t BoostedSkater(const PlanCall& call) {
    int32_t c = call.Data(3);
    if (!call.IsMessageForm() && call.Count() == 3) {
        const EngineObject* b = OwnerB(call);
        c = b ? b->GetId() : -1;
    }
    return c >= 0 && c <= 3 ? c : -1;
}

void SpeedBoost(PlanCall& call) {
    const int32_t c = BoostedSkater(call);
    PlayerObject* dromer = DromerById(c);
    if (!dromer) return;
    float& rating = RatingRef(*dromer, kRatingSpeed);
    const float factor = static_cast<float>(call.Int(2)) * 0.01f + 1.0f;
    if (call.Int(1) != 0) {
        if (g_SingleBoost.base[0] == -1.0f) return;
        // Puts the base back only if the rating is still exactly what this boost set, so a change
        // made since then survives. The ending call must carry the same percentage as the starting
        // one for the two to match.
        if (rating == Boosted(factor, g_SingleBoost.base[c])) rating = g_SingleBoost.base[c];
        g_SingleBoost.Forget();
        return;
    }
    g_SingleBoost.FillIfEmpty();
    // Works from the noted base and not from the current rating, so repeating a boost does not
    // compound it.
    rating = Boosted(factor, g_SingleBoost.base[c]);
}

void TeamSpeedBoost(PlanCall& call) {
    const int32_t f = BoostedSkater(call);
    if (f < 0) return;
    // The pair has the opposite parity to the named skater, so it is the other team that is
    // boosted: naming 2 gives skaters 1 and 3, naming 1 gives 0 and 2.
    const int32_t firstId = (f & 1) ^ 1;
    PlayerObject* pair[2] = {DromerById(firstId), DromerById(firstId + 2)};
    if (call.Int(1) != 0) {
        if (FixedPlansEnabled()) {
            for (PlayerObject* d : pair)
                if (d) Restore(*d, kSavedSpeed, RatingRef(*d, kRatingSpeed));
        } else if (g_TeamBoost.base[firstId] != -1.0f) {
            for (PlayerObject* d : pair)
                if (d) RatingRef(*d, kRatingSpeed) = g_TeamBoost.base[f];
        }
        g_TeamBoost.Forget();
        return;
    }
    g_TeamBoost.FillIfEmpty();
    const float boosted =
        Boosted(static_cast<float>(call.Int(2)) * 0.01f + 0.00999f + 1.0f, g_TeamBoost.base[f]);
    for (PlayerObject* d : pair) {
        if (!d) continue;
        float& rating = RatingRef(*d, kRatingSpeed);
        // Saved before the new value is written, and only if nothing is saved yet, so a repeated
        // boost cannot store a boosted speed as the original.
        if (FixedPlansEnabled() && !d->optionalValues[kSavedSpeed].set) Save(*d, kSavedSpeed, rating);
        rating = boosted;
    }
}

void RatedRadius(PlanCall& call) {
    const PlayerObject* owner = AsDromer(call.Owner());
    const std::optional<int32_t> n = call.IntIn(2, 0, kRatingCount - 1);
    Sceneman* scene = TheSceneman();
    if (!owner || !n || !scene) return;
    BoundBubble* bubble = scene->GetColObjPtr(call.Short(1));
    if (!bubble) return;
    const float low = call.Real(3), high = call.Real(4);
    // Interpolates between the two bounds over ratings 0 to 10: low 2, high 6 and rating 5 give a
    // radius of 4. The share is not clamped, so a rating above 10 goes past high.
    bubble->radius = low + (high - low) * GetRating(owner->ratings, *n) * 0.1f;
}

void FlagDecision(PlanCall& call, int flag) {
    PlayerObject* dromer = AsDromer(call.Owner());
    if (!dromer) return;
    if (call.Count() == 2) {
        // Only the low 16 bits are kept, so a value such as 65536 is stored as 0 and reads as not
        // set.
        dromer->stateValues[flag] = static_cast<int16_t>(call.Data(1) & 0xFFFF);
        return;
    }
    call.Choose(StateValue(*dromer, flag) != 0 ? 1 : 0);
}

}  // namespace

void FlagW(PlanCall& call) {
    FlagDecision(call, PlayerObject::kFlagW);
}

void FlagX(PlanCall& call) {
    FlagDecision(call, PlayerObject::kFlagX);
}

void FlagY(PlanCall& call) {
    FlagDecision(call, PlayerObject::kFlagY);
}

void SubstituteRow(PlanCall& call) {
    PlayerObject* dromer = AsDromer(call.Owner());
    if (!dromer) return;
    if (call.Count() == 2) {
        dromer->stateValues[PlayerObject::kSubstituteRow] = static_cast<int16_t>(call.Object(1));
        return;
    }
    const int16_t row = StateValue(*dromer, PlayerObject::kSubstituteRow);
    // A stored -1 stands for no row and is turned into choice 4, so that a plan can branch on it.
    call.Choose(row == -1 ? 4 : row);
}

// As an action, brings in the row the owner was asked to give way to; as a
// decision, whether the trigger's row may come in for the owner.
void Substitute(PlanCall& call) {
    PlayerObject* dromer = AsDromer(call.Owner());
    Sceneman* scene = TheSceneman();
    if (!dromer || !scene) return;
    if (call.Count() == 2) {
        const int16_t row = StateValue(*dromer, PlayerObject::kSubstituteRow);
        // The stored row is not cleared here; it remains until SubstituteRow or other code changes
        // it.
        if (row != -1) scene->SubstitutePlayer(dromer->GetId(), row);
        return;
    }
    call.Choose(CanSubstitute(*scene, dromer->GetId(), static_cast<int32_t>(call.Value())) ? 1 : 0);
}

namespace {

constexpr PlanEntry kEntries[] = {
    {52, "AddRating4", &AddRating4},
    {54, "SetRating4", &SetRating4},
    {66, "Recoil", &Recoil},
    {67, "HardRecoil", &HardRecoil},
    {68, "Check", &Check},
    {71, "RatedRadius", &RatedRadius},
    {75, "Damage", &Damage},
    {76, "BoxBounce", &BoxBounce},
    {78, "ObstacleBounce", &ObstacleBounce},
    {83, "SetImmunity", &SetImmunity},
    {86, "TeamSpeedBoost", &TeamSpeedBoost},
    {91, "ChangeRating", &ChangeRating},
    {99, "SpeedBoost", &SpeedBoost},
    {108, "KnockedOutBy", &KnockedOutBy},
    {109, "FlagW", &FlagW},
    {111, "FlagX", &FlagX},
    {113, "Rebound", &Rebound},
    {114, "KnockDown", &KnockDown},
    {115, "KnockOutCredit", &KnockOutCredit},
    {117, "SubstituteRow", &SubstituteRow},
    {118, "Substitute", &Substitute},
    {134, "FlagY", &FlagY},
};
// Checked while compiling, so a table that breaks the rules for action entries stops the build.
static_assert(IsValidPlanTable(kEntries, PlanKind::Action));

}  // namespace

std::span<const PlanEntry> HitActions() {
    return kEntries;
}
