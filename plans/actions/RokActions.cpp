/*
 * Carries out the plan actions for the rok and other held objects: attaching, shooting, passing,
 * throwing, dropping, and the multiplier and team lights. Holding is kept as an attachment in the
 * object's motion, with the rok's holder record and carrier model beside it. Shots, and passes of
 * a held rok, check who holds it and who sent the message before they set a new velocity. They
 * leave the attachment itself alone, which is cleared by separate actions. Other objects learn of
 * changes by numbered messages, so the order of sending and writing matters in several handlers.
 */
#include "plans/actions/RokActions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/core/AppContext.h"
#include "behaviours/CSteerToward.h"
#include "behaviours/MotionSupport.h"
#include "geometry/CollisionShape.h"
#include "geometry/MathUtil.h"
#include "plans/PlanFamilies.h"
#include "plans/actions/ActionTerms.h"
#include "plans/base/Interactor.h"
#include "scene/ArenaObjects.h"
#include "scene/BoundBubble.h"
#include "scene/Match.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"

using namespace act;

// Numbers 1 to 5 map to 4, 7, 10, 13 and 16. Everything else gives 1, including 0, which fits the
// same step of three.
int16_t PlayerColObjIndex(int n) {
    static constexpr int16_t kIndices[] = {4, 7, 10, 13, 16};
    return n >= 1 && n <= 5 ? kIndices[n - 1] : 1;
}

// The angle narrows evenly with distance: 120 degrees at 0, 60 degrees at 250 and 0 at 500. Beyond
// that it is negative, so no shot passes the test in Shoot.
float PassConeAngle(float distance) {
    constexpr float kThird = static_cast<float>(std::numbers::pi / 3.0);
    return (250.0f - distance) * kThird * 0.004f + kThird;
}

namespace {

// A trigger value that AttachOwner replaces with the human dromer's id.
constexpr int kHumanDromerValue = 999;
constexpr uint32_t kDrawFlag = 16;
constexpr int kCarrierHandComponent = 9;

// The goals are aimed at as y = plus or minus this length.
float ArenaHalfLength() {
    return g_ArenaEllipsoid.b;
}

// Fastens the owner to a bubble that comes from the operand, from bubble A, or, when that index is
// -1, from the dromer named by the trigger value. A bubble without an attachment ends the action
// before anything is changed.
void AttachOwner(PlanCall& call) {
    EngineObject* owner = call.Owner();
    Sceneman* scene = TheSceneman();
    if (!owner || !scene) return;
    int16_t index = call.Count() == 2 ? call.Short(1) : call.BubbleA();
    if (index == -1) {
        int32_t v = static_cast<int32_t>(call.Value());
        if (v == kHumanDromerValue) v = HumanDromerId();
        index = PlayerColObjIndex(v);
    }
    BoundBubble* bubble = scene->GetColObjPtr(index);
    if (!bubble || !bubble->attach) return;
    RokObject* rok = owner->GetId() == kRokId ? AsRok(owner) : nullptr;
    // The old carrier is told first, while the attachment and holder record still describe it.
    if (rok && rok->CarrierId() >= 0) Send(rok->CarrierId(), 2, 0, call);
    owner->GetMotion()->attachment = bubble->attach.get();
    const int16_t carrier = bubble->attach->ownerWord;
    if (rok) {
        Send(carrier, 3, 0, call);
        const int32_t old = rok->holderRecord[0];
        // Slot 0 is the present holder and slot 1 the one before; slots 2 and 3 keep the latest
        // odd-numbered ones of each. Going from holder 2 to 3 sets slots 0 and 2 to 3 and slot 1
        // to 2, and leaves slot 3 alone.
        rok->holderRecord[1] = old;
        if (old & 1) rok->holderRecord[3] = old;
        rok->holderRecord[0] = carrier;
        if (carrier & 1) rok->holderRecord[2] = carrier;
        Send(kSoundManId, 11, 0, call);
    } else if (owner->GetId() == kMineId) {
        if (auto* mine = dynamic_cast<WeaponObject*>(owner)) {
            mine->previousHolderBubbleId = mine->holderBubbleId;
            mine->holderBubbleId = carrier;
        }
        owner->SetCreditedPlayer(carrier);
    }
}

// Clears only the attachment; the holder record stays and nobody is sent a message.
void DetachOwner(PlanCall& call) {
    if (EngineObject* owner = call.Owner()) owner->GetMotion()->attachment = nullptr;
}

// A dromer or goalie in the way deflects the shot upward.
void Deflect(PlanCall& call, EngineObject& q) {
    SurfaceMotion& m = *q.GetMotion();
    const float ts = TimeScale();
    // The upward push is half the speed, or a flat 10 time-scaled units when the object is slower
    // than that. With a time scale of 1, speed 20 adds 10 and speed 4 also adds 10. The operand
    // scales the whole velocity afterwards, push included.
    m.velocity.z += m.speed >= 10.0f * ts ? m.speed * 0.5f : 10.0f * ts;
    Send(&q, 9, 0, call);
    m.velocity = Mul(m.velocity, call.Bits(1));
}

// The shot at the goal that the trigger value's three bytes aim: power, side and height.
void AimedShot(PlanCall& call, EngineObject& q, PlayerObject& carrier, int32_t goal, int8_t power,
               int8_t side, int8_t height) {
    SurfaceMotion& m = *q.GetMotion();
    const float y = ArenaHalfLength();
    const Vec3 p = m.position;
    // Aim is the offset from the rok to a point in the goal. Height 0 puts that point at z = -2,
    // 50 at -10 and 100 at -18.
    Vec3 aim{-p.x, (goal == kSouthGoalId ? -y : y) - p.y, (0.5f - height * 0.01f) * 16.0f - p.z - 10.0f};
    // Side 0 to 100 spans 8 units either way of the middle, and 50 is the centre. The sign follows
    // the shooting direction, so a side means the same to the shooter at both ends.
    aim.x += std::copysign(1.0f, aim.y) * (side * 0.01f - 0.5f) * 16.0f;
    const float j = Length(aim);
    float c = m.speedLimit, lobLimit = 150.0f;
    if (Rating(carrier, 9) != 0.0f) {
        lobLimit = 2.0f * y;
        c *= 5.0f;
    }
    // A factor that turns the aim offset into a velocity per tick. Power 25 gives (200 * 0.5 *
    // 0.015 + 0.1) = 1.6 times the limit c. Its inverse is the number of ticks needed to cover the
    // offset.
    const float mult = ((power + 175) * 0.5f * 0.015f + 0.1f) * c / j;
    const float ticks = mult != 0.0f ? 1.0f / mult : 0.0f;
    m.heading = m.velocity = Mul(aim, mult);
    if (j <= lobLimit) {
        // Half the acceleration times the flight time is the upward speed that makes up for a
        // steady fall on the way. Shots longer than the lob limit go without it.
        const float lift = ticks * TimeScale2() * 32.0f * 0.5f;
        m.heading.z += lift;
        m.velocity.z += lift;
    }
    if (q.GetId() == kRokId) {
        Send(&carrier, 80, 0, call);
        // The object numbered three below the goal learns the flight time in whole ticks.
        Send(goal - 3, 80, TruncateToInt(ticks), call);
    }
}

// Without power the shot goes blind at the goal's end, its speed from the carrier's rating.
void BlindShot(PlanCall& call, EngineObject& q, PlayerObject& carrier, int32_t goal) {
    SurfaceMotion& m = *q.GetMotion();
    const float y = ArenaHalfLength();
    // With rating 1 and a draw of 0.5 this is 7.5 + 75 = 82.5, times the time scale.
    const float speed = (Rating(carrier, 8) * (0.5f + 0.5f * UnitDraw()) * 10.0f + 75.0f) * TimeScale();
    // The two draws stand in separate statements so that x takes the first and z the second;
    // inside one expression the order could vary.
    const float rx = UnitDraw();
    const float rz = UnitDraw();
    const Vec3 p = m.position;
    Vec3 aim{(rx - 0.5f) * 10.0f - p.x, (goal == kSouthGoalId ? -y : y) - p.y,
             (rz - 0.5f) * 10.0f - p.z - 20.0f};
    const Match* match = TheMatch();
    const float flight = Length(aim) / speed;
    // The aim is raised with the square of the flight time to allow for the fall. Without a match
    // the raise is zero.
    aim.z += (match ? match->tickScale : 0.0f) * 32.0f * flight * flight;
    m.heading = Unit(aim);
    m.velocity = Mul(m.heading, speed);
    m.speed = speed;
    if (q.GetId() == kRokId) {
        Send(&carrier, 80, 0, call);
        Send(goal - 3, 80, 0, call);
    }
}

// A dromer or goalie is deflected; anything else must be attached and in control state 1, and the
// message must come from its carrier or from the calling owner. The carrier's focus object is
// taken as the goal. Inside the cone the shot is aimed or blind; outside it is a kick.
void Shoot(PlanCall& call) {
    EngineObject* q = call.IsMessageForm() || call.BubbleB() < 0
                          ? call.Owner()
                          : ObjectById(MapColObjToModel(call.BubbleB()));
    if (!q || !q->GetMotion()) return;
    if (q->GetId() < kDromerIdCount) return Deflect(call, *q);
    SurfaceMotion& m = *q->GetMotion();
    if (q->GetControlState() != 1 || !m.attachment) return;
    const int32_t carrierId = HolderOf(q);
    const int32_t sender = call.Sender();
    if (sender != carrierId && !(call.Owner() && sender == call.Owner()->GetId())) return;
    PlayerObject* carrier = DromerById(carrierId);
    EngineObject* goal = carrier ? ObjectById(carrier->focusId) : nullptr;
    if (!goal) return;
    // A reference to the carrier's own motion, so the kick at the end tilts the carrier's heading
    // too, not just the shot's.
    SurfaceMotion& cm = *carrier->GetMotion();
    const Vec3 toGoal = Sub(PositionOf(*goal), PositionOf(*carrier));
    const float distance = Length(toGoal);
    // Rounding can push the dot product slightly past 1, where acos would return NaN, so it is
    // clamped.
    const float angle = std::acos(std::clamp(Dot(Unit(toGoal), cm.heading), -1.0f, 1.0f));
    if (angle <= PassConeAngle(distance)) {
        const uint32_t v = call.Value();
        // The byte is read as signed, so 0x80 and above count as no power. The value 0x193250
        // means power 25, side 50 and height 80.
        const auto power = static_cast<int8_t>((v >> 16) & 0xFF);
        if (power >= 0)
            AimedShot(call, *q, *carrier, goal->GetId(), power, static_cast<int8_t>((v >> 8) & 0xFF),
                      static_cast<int8_t>(v & 0xFF));
        else
            BlindShot(call, *q, *carrier, goal->GetId());
        return;
    }
    // Out of the cone the carrier only kicks it along its own heading, tilted up.
    cm.heading.z = std::fabs(cm.heading.z) * 0.5f + cm.heading.z;
    // The new speed is a multiple of the old one, so something at rest stays at rest.
    m.speed = (UnitDraw() * Rating(*carrier, 8) * Rating(*carrier, 5) + 10.0f) * TimeScale() * m.speed;
    m.velocity = Mul(cm.heading, m.speed);
}

// The receiver of a pass: the trigger value (a pronoun evaluated now), which
// must name a skater, or the object operand.
int32_t PassReceiver(const PlanCall& call) {
    if (call.Count() != 1) return call.Object(1);
    const uint32_t v = call.Value();
    int32_t r = static_cast<int32_t>(v);
    // The tag in the upper half marks a pronoun number in the lower half, which is worked out only
    // now, for the present owner and interactor.
    if ((v >> 16) == kRunTimePronounTag) {
        const Interactor* interactor = call.GetInteractor();
        r = ThePlanService().GlobalValue(static_cast<uint16_t>(v & 0xFFFF), call.Owner(),
                                         interactor ? interactor->body : nullptr);
    }
    if (r < 0 || r > 3) g_AppContext.ReportError("Fatal failure to initialize the receiver of a pass!");
    return r;
}

// The flight item of the interactor's target behaviour flies the owner to the receiver.
void AimFlight(const PlanCall& call, int32_t receiver) {
    // Expects the caller to have checked the owner. It looks in the behaviour about to be entered,
    // not the current one, and does nothing if that behaviour has no flight item.
    const Interactor* interactor = call.GetInteractor();
    PlanRuntime* plan = call.Owner()->GetPlanRuntime();
    if (!interactor || !plan || interactor->target == kNoBehaviorChange) return;
    if (auto* flight = static_cast<CSteerToward*>(
            FirstItemOfKind(plan->GetBehavior(static_cast<int>(interactor->target)), CSteerToward::kKind)))
        flight->target = ObjectById(receiver);
}

// A held rok can be passed only by its carrier or by a message from the rok itself, and its speed
// then comes from the passer's rating; otherwise the speed limit is used.
void Pass(PlanCall& call) {
    EngineObject* owner = call.Owner();
    if (!owner) return;
    const int32_t r = PassReceiver(call);
    EngineObject* receiver = ObjectById(r);
    if (!receiver) return;
    SurfaceMotion& m = *owner->GetMotion();
    // From the arena's centre, not from the passer: the flight item steers the rest.
    const Vec3 heading = Unit(PositionOf(*receiver));
    float speed = m.speedLimit;
    if (owner->GetId() == kRokId && owner->GetControlState() == 1) {
        const int32_t carrier = HolderOf(owner);
        if (carrier < 0 || (call.Sender() != carrier && call.Sender() != kRokId)) return;
        const PlayerObject* passer = DromerById(carrier);
        // A scaled rating of 5 gives (0.1 + 0.9) * 100 = 100, times the time scale; without a
        // passer the figure is 90.
        speed = ((passer ? ScaledRating(*passer, 5) : 0.0f) * 0.02f + 0.9f) * 100.0f * TimeScale();
    }
    // Written as a negated test so that NaN is caught as well as zero and negative speeds.
    if (!(speed > 0.0f)) speed = 10.0f;
    m.heading = heading;
    m.speed = speed;
    m.velocity = Mul(heading, speed);
    AimFlight(call, r);
}

// A goalie's aiming error: a random direction, never upward, its size
// shrinking with the goalie's skill unless both of its team's skaters are out.
Vec3 GoalieAimError(const PlayerObject& goalie, float reach) {
    // Skill counts more with distance: at a reach of 150 the rating is multiplied by 1.5, and the
    // factor stays between 1 and 2.
    float skill = std::clamp(reach * 0.01f, 1.0f, 2.0f) * Rating(goalie, 13);
    const int32_t side = goalie.GetId() & 1;
    if (plan::IsOut(ObjectById(side)) && plan::IsOut(ObjectById(side + 2))) skill = 0.0f;
    Vec3 w;
    // The remainder is made signed before 10 is taken off, so the result runs from -10 to 10
    // without wrapping.
    w.x = static_cast<float>(static_cast<int32_t>(RawDraw() % 21) - 10);
    w.y = static_cast<float>(static_cast<int32_t>(RawDraw() % 21) - 10);
    w.z = static_cast<float>(static_cast<int32_t>(RawDraw() % 21) - 10);
    w = Unit(w);
    w.z = -std::fabs(w.z);
    const float k4 = static_cast<float>(RawDraw() % 7), k5 = static_cast<float>(RawDraw() % 7);
    const float k6 = static_cast<float>(RawDraw() % 6);
    // The three draws add up to 0 to 17. A sum of 9 with skill 5 gives 4, so a size of 0.4; the
    // size is at least 0.1 however skilled the goalie.
    return Mul(w, std::max(1.0f, k4 + k5 + k6 - skill) * 0.1f);
}

// Throws the owner at where object n will be.
void ThrowAt(PlanCall& call) {
    // Works out the velocity that brings the owner to the target's expected position after the
    // lead time. Goalies take that time from the rok's distance to a goal point and add an aiming
    // error; others use a fixed 0.5.
    EngineObject* owner = call.Owner();
    EngineObject* target = call.ObjectAt(1);
    if (!owner || !target) return;
    const bool goalie = owner->GetId() == 4 || owner->GetId() == 5;
    SurfaceMotion& m = *owner->GetMotion();
    float lead = 0.5f;
    Vec3 aimError;
    if (goalie) {
        EngineObject* rok = ObjectById(kRokId);
        const Vec3* goalPoint = motion::PlanPositionEntry(8 + (owner->GetId() & 1));
        if (!rok || !goalPoint || !AsDromer(owner)) return;
        float k = rok->GetMotion()->speed;
        if (FixedPlansEnabled() && k == 0.0f) k = m.speedLimit;
        const float reach = Length(Sub(*goalPoint, rok->GetMotion()->position));
        // With no rok speed and fixed plans off this is inf, kept as the float it is.
        lead = reach / k * TimeScale();
        // With the rok as target, a reach of 120 gives a factor of 0.65 + 0.08 * 2 = 0.81; the
        // clamp keeps it between 0.73 and 0.93.
        lead *= target->GetId() == kRokId ? 0.65f + 0.08f * std::clamp(reach / 60.0f, 1.0f, 3.5f) : 0.25f;
        aimError = GoalieAimError(*AsDromer(owner), reach);
    }
    const float rate = TickRate();
    SurfaceMotion& tm = *target->GetMotion();
    Vec3 p = tm.position;
    // The tick rate turns speed per tick into speed per second. A target at 1 or less is treated
    // as standing still.
    if (rate * tm.speed > 1.0f) p = Plus(p, Mul(tm.velocity, rate * lead));
    Vec3 v = Sub(p, m.position);
    // The error grows with the distance: a size of 0.4 shifts the aim by 0.24 of the way.
    v = Plus(v, Mul(aimError, 0.6f * Length(v)));
    v = Mul(v, 1.0f / (rate * lead));
    const float length = Length(v);
    // Too fast a throw is shortened to the limit but keeps its direction, so it takes longer than
    // the lead time.
    if (length > m.speedLimit) v = Mul(v, m.speedLimit / length);
    m.velocity = v;
}

// The human carrier's kick along its heading, a little raised.
void ThrowFromHuman(PlanCall& call) {
    // Works only while the rok is held and its carrier is the human dromer. A scaled rating of 5
    // gives a speed of 110 times the time scale.
    EngineObject* owner = call.Owner();
    RokObject* rok = AsRok(owner);
    if (!rok || owner->GetControlState() != 1) return;
    const int32_t human = HumanDromerId();
    PlayerObject* carrier = DromerById(rok->CarrierId());
    if (human < 0 || rok->CarrierId() != human || !carrier) return;
    SurfaceMotion& m = *owner->GetMotion();
    Vec3 h = carrier->GetMotion()->heading;
    h.z += 0.5f;
    m.heading = Unit(h);
    m.speed = (ScaledRating(*carrier, 5) * 0.04f + 0.8f) * 110.0f * TimeScale();
    m.velocity = Mul(m.heading, m.speed);
}

// The heading is (0.8, 0, 0.6) or its mirror in x, and the speed is 50 to 99 times the time scale.
void RandomLob(PlanCall& call) {
    EngineObject* owner = call.Owner();
    if (!owner) return;
    SurfaceMotion& m = *owner->GetMotion();
    const float sign = (RawDraw() & 1) ? 1.0f : -1.0f;
    m.heading = Unit({sign, 0.0f, 0.75f});
    m.velocity = Mul(m.heading, static_cast<float>(RawDraw() % 50 + 50) * TimeScale());
}

// Shows the rok as carried by the dromer named in the trigger value: it sets the carrier model,
// moves the rok to the hand and turns on drawing of the hand component. The attachment is cleared,
// so from here on the link is the carrier model.
void HandRok(PlanCall& call) {
    RokObject* rok = AsRok(call.Owner());
    const auto v = static_cast<int32_t>(call.Value());
    EngineObject* carrier = v < kDromerIdCount ? ObjectById(v) : nullptr;
    if (!rok || rok->GetId() != kRokId || !carrier) return;
    rok->SetCarrierModel(v);
    SurfaceMotion& m = *rok->GetMotion();
    m.attachment = nullptr;
    if (const TransformObject* hand = carrier->ComponentWorldTransform(kCarrierHandComponent)) {
        const float* matrix = hand->GetMatrix();
        // Elements 3, 7 and 11 are the translation column of the matrix. Without a hand transform
        // the rok keeps its position.
        m.position = {matrix[3], matrix[7], matrix[11]};
    }
    if (ModComp* component = carrier->GetComponent(kCarrierHandComponent)) component->SetFlags(kDrawFlag);
    const SurfaceMotion& cm = *carrier->GetMotion();
    m.velocity = Mul(Plus(cm.heading, cm.velocity), 2.0f);
    m.velocity.z += 2.0f;
    rok->GetOrientation()->Reset();
    *rok->GetOrientation() = *carrier->GetOrientation();
    IdleExplosion(m.position, m.velocity, 1.0f, 50.0f);
}

// Takes back what HandRok shows, one half per owner: on a dromer it hides the hand component and
// puts the dromer in play, on the rok it clears the carrier model.
void ClearCarry(PlanCall& call) {
    EngineObject* owner = call.Owner();
    if (!owner) return;
    if (owner->GetId() < kDromerIdCount) {
        owner->SetFlags(owner->GetFlags() & ~kFlagOutOfPlay);
        if (ModComp* component = owner->GetComponent(kCarrierHandComponent)) component->ClearFlags(kDrawFlag);
    } else if (RokObject* rok = owner->GetId() == kRokId ? AsRok(owner) : nullptr) {
        rok->SetCarrierModel(-1);
    }
}

// A dromer focused on the rok turns to the sender only if the sender is carrying it; with another
// focus any sender is accepted.
void FocusOnSender(PlanCall& call) {
    PlayerObject* owner = AsDromer(call.Owner());
    if (!owner) return;
    const int32_t sender = call.Sender();
    if (owner->focusId == kRokId) {
        RokObject* rok = AsRok(ObjectById(kRokId));
        if (!rok || !rok->GetMotion()->attachment || rok->CarrierId() != sender) return;
    }
    owner->focusId = static_cast<int16_t>(sender);
}

// Asks each held object to let go by message 59; nothing is detached here.
void DropHeld(PlanCall& call) {
    EngineObject* q = call.IsMessageForm() || call.BubbleB() < 0 ? call.Owner() : OwnerB(call);
    if (!q) return;
    for (int32_t id : {kMineId, kSwarfId, kRokId}) {
        EngineObject* held = ObjectById(id);
        const int32_t holder = HolderOf(held);
        if (holder >= 0 && holder < kDromerIdCount && holder == q->GetId()) Send(held, 59, 0, call);
    }
}

// An id that is out of range or the owner's own is stored as -1, meaning no contact.
void SetContact(PlanCall& call) {
    PlayerObject* owner = AsDromer(call.Owner());
    if (!owner) return;
    const int32_t id = call.Int(1);
    owner->contactId = static_cast<int16_t>(id >= 0 && id < kDromerIdCount && id != owner->GetId() ? id : -1);
}

// With one operand the owner is marked; with more, the dromer named by operand 2.
void SetHoldFlag(PlanCall& call) {
    if (call.Count() == 2) {
        if (PlayerObject* owner = AsDromer(call.Owner())) owner->markerValue = call.Int(1);
    } else if (PlayerObject* other = AsDromer(call.ObjectAt(2))) {
        other->markerValue = call.Int(1);
    }
}

// Moves the level in steps of two between -4 and 4; kind 7 raises it, 8 lowers it and 0 resets it.
// With message data the lowest bit of the trigger value chooses between 7 and 8.
void Multiplier(PlanCall& call) {
    RokObject* rok = AsRok(ObjectById(kRokId));
    Sceneman* scene = TheSceneman();
    if (!rok || !scene) return;
    int32_t kind = call.Int(1);
    if (static_cast<uint32_t>(kind) == kPlanMessageData) kind = 7 + static_cast<int32_t>(call.Value() & 1);
    // A stored 1 counts as 0, so the next step up gives 2 and not 3.
    int level = rok->multiplierLevel == 1 ? 0 : rok->multiplierLevel;
    if (kind == 7) {
        level += 2;
        // At the limit the level is held and no sound is sent: 4 + 2 is cut back to 4.
        if (level > 4)
            level = 4;
        else
            Send(kSoundManId, 73, 0, call);
    } else if (kind == 8) {
        level -= 2;
        if (level < -4)
            level = -4;
        else
            Send(kSoundManId, 73, 1, call);
    } else if (kind == 0) {
        level = 0;
    }
    if (Match* match = TheMatch()) match->SetMultiplierDisplay(level);
    rok->multiplierLevel = static_cast<int16_t>(level);
    rok->UpdateLightParts();
}

void TeamLight(PlanCall& call) {
    RokObject* rok = AsRok(ObjectById(kRokId));
    if (!rok) return;
    const int32_t team = call.Int(1);
    // An even team gives side 1 and an odd one side 0; -1 stands for no team, which also leaves
    // the credited player unchanged.
    rok->side = team == -1 ? -1 : 1 - (team & 1);
    rok->UpdateLightParts();
    Send(kSoundManId, 47, team == -1 ? 0 : 1, call);
    if (team != -1) rok->SetCreditedPlayer(rok->CarrierId());
}

void PushToCentre(PlanCall& call) {
    EngineObject* owner = call.Owner();
    if (!owner) return;
    SurfaceMotion& m = *owner->GetMotion();
    // The fixed z of 1 keeps the vector from being zero at the centre itself. There the push is
    // straight up, 30 times the time scale after the extra 1 is added.
    Vec3 d = Unit({-m.position.x, -m.position.y, 1.0f});
    d.z += 1.0f;
    m.velocity = Plus(m.velocity, Mul(d, 15.0f * TimeScale()));
}

void Drop(PlanCall& call) {
    EngineObject* owner = call.Owner();
    if (!owner) return;
    Vec3& v = owner->GetMotion()->velocity;
    // A rise is halved before the downward push, and the result is not allowed above zero. With a
    // time scale of 1, a z of 8 becomes -6, and 30 becomes 5 and then 0.
    v.z = std::min((v.z > 0.0f ? v.z * 0.5f : v.z) - 10.0f * TimeScale(), 0.0f);
    // Sideways motion turns back at a quarter of its speed.
    v.x *= -0.25f;
    v.y *= -0.25f;
}

// Ties action numbers to the handlers above; the table is checked at compile time as one of
// actions.
constexpr PlanEntry kEntries[] = {
    {0, "AttachOwner", &AttachOwner},
    {1, "DetachOwner", &DetachOwner},
    {3, "Shoot", &Shoot},
    {4, "Pass", &Pass},
    {37, "ThrowAt", &ThrowAt},
    {38, "ThrowFromHuman", &ThrowFromHuman},
    {46, "RandomLob", &RandomLob},
    {73, "Multiplier", &Multiplier},
    {74, "TeamLight", &TeamLight},
    {97, "DropHeld", &DropHeld},
    {98, "SetContact", &SetContact},
    {103, "SetHoldFlag", &SetHoldFlag},
    {105, "HandRok", &HandRok},
    {107, "ClearCarry", &ClearCarry},
    {125, "FocusOnSender", &FocusOnSender},
    {133, "PushToCentre", &PushToCentre},
    {135, "Drop", &Drop},
};
static_assert(IsValidPlanTable(kEntries, PlanKind::Action));

}  // namespace

std::span<const PlanEntry> RokActions() {
    return kEntries;
}
