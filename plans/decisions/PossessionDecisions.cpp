// Who holds the rok, where it is, and whether it is within reach. A few of
// these act as well: the throw out of the hands, the condition refresh, the
// turn toward the opponent ahead, and the pass chooser's two stamps.
#include <algorithm>
#include <cmath>

#include "behaviours/MotionSupport.h"
#include "geometry/MathUtil.h"
#include "plans/DecisionTerms.h"
#include "plans/PlanFamilies.h"
#include "scene/ArenaObjects.h"
#include "scene/PlayerObject.h"
#include "scene/SurfaceMotion.h"

namespace {

using namespace plan;

// Answers numbered questions about the rok for running plans. The table at the end ties each
// number to a function that takes a PlanCall, looks up the owner, the rok and its holder, and
// reports its answer as a small number through Choose. What a number means is private to each
// function: 0 stands for yes in some and for no in others. A function that returns early, for
// example because the owner or the rok is missing, makes no choice of its own. Calls come in a
// message form, where the value can carry an id, and a collision form, where the id comes from
// bubble B. PassChooser also depends on earlier calls, through the shared g_DecisionStamps.
constexpr uint32_t kPassRequest = 24;
constexpr uint32_t kHumanHoldsValue = 22;
// A trigger value that CarrierIsValue tests before it looks at the rok, so it must stay clear of
// real ids.
constexpr int32_t kAnyCarrier = 999;
constexpr int kRatingWinCloseFreeRok = 33;
constexpr int kRatingLoseCloseFreeRok = 34;
constexpr int kRatingWinFarFreeRok = 35;
constexpr int kRatingLoseFarFreeRok = 36;
// A squared distance, so the cap is about 12.2 units.
constexpr float kMaxReach = 150.0f;

// The test for a negative holder matters when the id itself is negative: without it, an id of -1
// would count as holding a free rok.
bool HeldBy(int32_t id) {
    const int32_t holder = RokHolder();
    return holder >= 0 && holder == id;
}

float Dot(const Vec3& a, const Vec3& b) {
    return DotProduct(&a, &b);
}

// Without a dromer the value reads as 0, so an owner of another class passes for one whose flag is
// not set.
int16_t StateValue(const PlayerObject* dromer, int value) {
    return dromer ? dromer->stateValues[value] : int16_t(0);
}

void RokAndFocus(PlanCall& call) {
    EngineObject* owner = call.Owner();
    PlayerObject* dromer = AsDromer(owner);
    if (!owner) return;
    const int32_t id = owner->GetId();
    // The sign flips the y axis so that a larger product means farther toward the side in focus.
    // Any focus other than the north goal, and an owner that is no dromer, gets -1.
    const float s = dromer && dromer->focusId == kNorthGoalId ? 1.0f : -1.0f;
    EngineObject* partner = ObjectById(PartnerOf(id));
    // The partner must be more than 20 units farther on. With s at -1, the owner at y 30 and the
    // partner at y 5, the test is -10 < -5, so 0 is chosen.
    if (HeldBy(id) && partner && s * PositionOf(*owner).y + 20.0f < s * PositionOf(*partner).y)
        return call.Choose(0);
    call.Choose(dromer && GetCondition(dromer->ratings) < 50.0f ? 1 : 2);
}

// On the way up a slope; otherwise a holder gets its breath back.
void HeadingUp(PlanCall& call) {
    EngineObject* owner = call.Owner();
    if (!owner) return;
    // 2 stands for an owner at a height of -2 or below, where the heading is not looked at.
    int choice = 2;
    if (PositionOf(*owner).z > -2.0f) {
        const float hz = HeadingOf(*owner).z;
        // A heading steeper than the band counts as no climb: 0.5 gives 1, while 0.8 and 0.05 both
        // give 0.
        choice = hz >= 0.1f && hz < 0.75f ? 1 : 0;
    }
    call.Choose(choice);
    PlayerObject* dromer = AsDromer(owner);
    // The refresh follows the choice, so it comes again with each call that finds the holder off
    // the slope.
    if (choice != 1 && dromer && HeldBy(owner->GetId())) {
        float& condition = dromer->ratings.values[0];
        // Adds 50 and keeps the result within 0 to 100: 20 becomes 70, and 70 becomes 100.
        condition = std::min(100.0f, std::max(0.0f, condition + 50.0f));
    }
}

void RokOnOwnHalf(PlanCall& call) {
    EngineObject* rok = ObjectById(kRokId);
    if (!call.Owner() || !rok) return;
    const float y = PositionOf(*rok).y;
    // Side 0 owns the negative half and the other side the positive one. A rok at exactly y 0 is
    // on neither, so both sides get 0.
    if (SideOf(call.Owner()->GetId()) == 0) return call.Choose(y < 0.0f ? 1 : 0);
    call.Choose(y > 0.0f ? 1 : 0);
}

void HumanHoldsRok(PlanCall& call) {
    call.Choose(HeldBy(HumanDromerId()) ? 0 : 1);
}

void HolderByForm(PlanCall& call) {
    if (call.IsMessageForm()) {
        const bool owned = call.Owner() && HeldBy(call.Owner()->GetId());
        // In message form a nonzero value only moves the answer to a second pair, 2 and 3 in place
        // of 0 and 1.
        if (call.Value() != 0) return call.Choose(owned ? 2 : 3);
        return call.Choose(owned ? 0 : 1);
    }
    call.Choose(HeldBy(CollisionObjectModel(call.BubbleB())) ? 0 : 1);
}

void OwnerRokState(PlanCall& call) {
    EngineObject* owner = call.Owner();
    if (!owner) return;
    const int32_t id = owner->GetId();
    // The order ranks the states: an owner that is out gets 5 even if it is flagged or holds the
    // rok, and a flagged holder gets 4 rather than 2.
    if (IsOut(owner)) return call.Choose(5);
    if (StateValue(AsDromer(owner), PlayerObject::kFlagX) != 0) return call.Choose(4);
    if (HeldBy(id)) return call.Choose(2);
    if (HeldBy(PartnerOf(id))) return call.Choose(3);
    // With neither of the pair holding, the answer tells only whether the owner's id is above 1,
    // not whether the rok is free.
    call.Choose(id > 1 ? 1 : 0);
}

void OwnSideHoldsRok(PlanCall& call) {
    const int32_t holder = RokHolder();
    // A free rok gives 1, just like a rok held by the other side.
    call.Choose(call.Owner() && holder >= 0 && SideOf(holder) == SideOf(call.Owner()->GetId()) ? 0 : 1);
}

// How the pass to or from the human's partner goes. The request (value 24)
// stamps T1; every other call answers from both stamps and stamps T2.
void PassChooser(PlanCall& call) {
    DecisionStamps& stamps = g_DecisionStamps;
    const uint32_t now = MatchTimeMs();
    const int32_t human = HumanDromerId();
    const int32_t partner = PartnerOf(human);
    if (call.Value() == kPassRequest) {
        stamps.passRequest = now;
        call.Choose(HeldBy(human) ? 0 : HeldBy(partner) ? 1 : 2);
        return;
    }
    const int32_t holder = RokHolder();
    // Unsigned subtraction keeps the elapsed time right when the millisecond clock wraps round.
    const uint32_t sinceRequest = now - stamps.passRequest;
    // Every call that is not a request renews passAnswer, so a plan that asks again within 800 ms
    // gets 7 here. After a longer pause it gets 6, or 7 if control has switched.
    const int answerAgain = now - stamps.passAnswer >= 801 ? 6 + (ControlSwitched() ? 1 : 0) : 7;
    auto seenAhead = [](int32_t from, int32_t to) {
        EngineObject* a = ObjectById(from);
        EngineObject* b = ObjectById(to);
        // DistanceIfAhead is read as 0 when the target is not ahead. The cone it is given depends
        // on how far apart the two are.
        return a && b && a->DistanceIfAhead(b, PassCone(Distance(*a, *b))) != 0.0f;
    };
    int choice;
    if (holder < 0) {
        choice = sinceRequest > 299 ? 7 : 6 + (ControlSwitched() ? 1 : 0);
    } else if (holder == human) {
        PlayerObject* mate = DromerById(partner);
        // A substitute row of -1 means none is set. A mate with a row set, a mate that is out, or
        // one not seen ahead makes the answer 4.
        const bool blocked = (mate && mate->stateValues[PlayerObject::kSubstituteRow] != -1) || IsOut(mate) ||
                             !seenAhead(human, partner);
        choice = blocked ? 4 : 3;
    } else if (holder == partner) {
        // For the first 300 ms after a request the partner's view is not consulted. From 301 ms
        // on, the answer depends on whether it sees the human ahead.
        if (sinceRequest < 301) {
            choice = answerAgain;
        } else {
            choice = seenAhead(partner, human) ? 5 : 4;
        }
    } else {
        // Reached when someone outside the human's pair holds the rok.
        choice = sinceRequest > 299 ? 7 : answerAgain;
    }
    call.Choose(choice);
    stamps.passAnswer = now;
}

void HumanHoldsRokValue(PlanCall& call) {
    const bool held = HeldBy(HumanDromerId());
    if (call.Value() == kHumanHoldsValue) return call.Choose(held ? 0 : 1);
    call.Choose(held ? 2 : 3);
}

void OwnerOrPartnerHolds(PlanCall& call) {
    if (!call.Owner()) return;
    const int32_t id = call.Owner()->GetId();
    call.Choose(HeldBy(id) ? 1 : HeldBy(PartnerOf(id)) ? 0 : 2);
}

void HolderSide(PlanCall& call) {
    const int32_t holder = RokHolder();
    // 2 keeps a free rok apart from the two sides.
    call.Choose(holder >= 0 ? SideOf(holder) : 2);
}

// The first field of the owner's own class as one 32-bit word: the rok's
// carrier, or a dromer's focus id with the contact id above it.
int32_t FirstField(EngineObject& owner) {
    if (const auto* rok = dynamic_cast<const RokObject*>(&owner)) return rok->holderRecord[0];
    // The focus id fills the low 16 bits and the contact id the high 16: focus 5 with contact 2
    // gives 131077. The unsigned casts stop a focus of -1 from spreading its sign over the contact
    // half.
    if (const PlayerObject* dromer = AsDromer(&owner))
        return static_cast<int32_t>(static_cast<uint16_t>(dromer->focusId) |
                                    static_cast<uint32_t>(static_cast<uint16_t>(dromer->contactId)) << 16);
    return 0;
}

void CarrierField(PlanCall& call) {
    EngineObject* owner = call.Owner();
    if (!owner) return;
    if (IsAttached(ObjectById(kRokId))) return call.Choose(2);
    // For a dromer, 1 needs both ids to be 0. An owner that is neither rok nor dromer also gets 1.
    call.Choose(FirstField(*owner) == 0 ? 1 : 0);
}

// Out of the holder's hands with the holder's swing and a random jitter.
void Throw(PlanCall& call) {
    EngineObject* owner = call.Owner();
    if (!owner) return;
    const int32_t holder = HolderOf(owner);
    EngineObject* h = ObjectById(holder);
    // The value must name the present holder, so a throw meant for an earlier holder changes no
    // velocity and answers 1.
    if (holder < 0 || static_cast<int32_t>(call.Value()) != holder || !h) return call.Choose(1);
    const double u1 = UnitDraw(), u2 = UnitDraw(), u3 = UnitDraw();
    // Velocities here are per tick, so the jitter scales with the tick length: 0.75 for a tick of
    // 0.05 seconds.
    const float jitter = 15.0f * TickSeconds();
    const Vec3 vh = VelocityOf(*h), vo = VelocityOf(*owner);
    // The holder's velocity counts four times and the owner's own an eighth: 1.0 and 0.8 give 4.1
    // before jitter. For draws from 0 to 1, the x and y jitter goes either way, while z always
    // gains one to two times the jitter.
    const Vec3 v{4.0f * vh.x + 0.125f * vo.x + static_cast<float>(2.0 * u1 - 1.0) * jitter,
                 4.0f * vh.y + 0.125f * vo.y + static_cast<float>(2.0 * u2 - 1.0) * jitter,
                 4.0f * vh.z + 0.125f * vo.z + static_cast<float>(u3 + 1.0) * jitter};
    owner->SetVelocity(v);
    call.Choose(0);
}

// Turns the held owner along its motion, then names the nearer opponent
// that its holder sees ahead.
void OpponentAheadOfHolder(PlanCall& call) {
    EngineObject* owner = call.Owner();
    if (!owner) return;
    const int32_t holder = HolderOf(owner);
    EngineObject* h = ObjectById(holder);
    if (holder < 0 || !h) return call.Choose(4);
    SurfaceMotion& m = *owner->GetMotion();
    // The threshold keeps the division away from zero, so an owner at rest keeps its old heading.
    if (m.speed > 0.0001f) ScaledVector(&m.velocity, 1.0f / m.speed, &m.heading);
    auto ahead = [h](int32_t id) {
        EngineObject* o = ObjectById(id);
        // An opponent that is out yields 0, the same as one not ahead, so the tests below need
        // only one check for both.
        return o && !IsOut(o) ? h->DistanceIfAhead(o, 0.1f) : 0.0f;
    };
    const int32_t first = FirstOpponentOf(holder), second = SecondOpponentOf(holder);
    const float e = ahead(first), f = ahead(second);
    // At equal distances the second opponent is named.
    if (e != 0.0f && f != 0.0f) return call.Choose(e < f ? first : second);
    if (e != 0.0f) return call.Choose(first);
    call.Choose(f != 0.0f ? second : 4);
}

void NearerOfPair(PlanCall& call) {
    EngineObject* owner = call.Owner();
    EngineObject* rok = ObjectById(kRokId);
    if (!owner || !rok) return;
    const int32_t id = owner->GetId();
    EngineObject* partner = ObjectById(PartnerOf(id));
    // At equal distances the partner counts as the nearer one.
    int choice = partner && Distance2(*rok, *partner) <= Distance2(*rok, *owner) ? 1 : 0;
    if (choice == 1 && IsOut(partner)) choice = 0;
    // Must stay last: once either of the pair holds the rok the answer is 1, even where the line
    // above has just ruled out a partner that is out.
    if (HeldBy(id) || HeldBy(PartnerOf(id))) choice = 1;
    call.Choose(choice);
}

void HeldByValue(PlanCall& call) {
    const int32_t x =
        call.IsMessageForm() ? static_cast<int32_t>(call.Value()) : CollisionObjectModel(call.BubbleB());
    call.Choose(HeldBy(x) ? 0 : 1);
}

// The owner's strategy for a free rok, from its ratings for a near or a far
// rok and the score.
void FreeRokChase(PlanCall& call) {
    PlayerObject* dromer = AsDromer(call.Owner());
    EngineObject* rok = ObjectById(kRokId);
    if (!dromer || !rok) return;
    const int32_t id = dromer->GetId();
    EngineObject* partner = ObjectById(PartnerOf(id));
    // A tie counts as far for the owner, which matches NearerOfPair and keeps two partners from
    // both taking the near rating.
    const bool nearer = !partner || Distance2(*rok, *partner) > Distance2(*rok, *dromer);
    const float rating = nearer ? WinLoseRating(*dromer, kRatingWinCloseFreeRok, kRatingLoseCloseFreeRok)
                                : WinLoseRating(*dromer, kRatingWinFarFreeRok, kRatingLoseFarFreeRok);
    const int32_t o = TruncateToInt(rating);
    // The rating itself is the strategy number, cut to a whole one: 2.9 gives 2, while 4 or more
    // falls back to 0.
    int choice = o >= 0 && o <= 3 ? o : 0;
    // With both opponents out, the ratings no longer matter and 0 is chosen.
    if (IsOut(ObjectById(FirstOpponentOf(id))) && IsOut(ObjectById(SecondOpponentOf(id)))) choice = 0;
    call.Choose(choice);
}

void SwarfMineRok(PlanCall& call) {
    EngineObject* owner = call.Owner();
    if (!owner) return;
    const int32_t id = owner->GetId();
    const RokObject* rok = TheRok();
    // Holding the swarf or the mine is enough, but holding the rok counts only while its side is
    // set.
    if (HolderOf(ObjectById(kSwarfId)) == id || HolderOf(ObjectById(kMineId)) == id ||
        (rok && rok->side >= 0 && HeldBy(id)))
        return call.Choose(0);
    call.Choose(static_cast<int32_t>(call.Value() + 1u));
}

void HolderIsValue(PlanCall& call) {
    // The low 16 bits are read as signed, so 0xFFFF compares as -1. A match gives 1 here, whereas
    // CarrierIsValue gives 0 for one.
    call.Choose(HolderOf(call.Owner()) == static_cast<int16_t>(call.Value() & 0xFFFF) ? 1 : 0);
}

// The dromer nearest the rok within sqrt(600): skaters only while fit,
// goalies always; 4 when nobody is that near.
void NearestDromer(PlanCall& call) {
    EngineObject* rok = ObjectById(kRokId);
    if (!rok) return;
    int choice = 4;
    float best = 600.0f;
    for (int32_t id = 0; id < kDromerIdCount; ++id) {
        EngineObject* o = ObjectById(id);
        if (!o || (id < kFirstGoalieId && !IsFit(o))) continue;
        const float d2 = Distance2(*o, *rok);
        // The strict comparison leaves out a distance of exactly 600 and lets the lower id win a
        // tie.
        if (d2 < best) {
            choice = id;
            best = d2;
        }
    }
    call.Choose(choice);
}

void CarrierIsValue(PlanCall& call) {
    if (static_cast<int32_t>(call.Value()) == kAnyCarrier) return call.Choose(1);
    if (RokCarrierId() == static_cast<int16_t>(call.Value() & 0xFFFF)) return call.Choose(0);
    // An attached rok gives 0 even when its carrier is not the one asked for.
    call.Choose(IsAttached(ObjectById(kRokId)) ? 0 : 1);
}

// Whether the rok lies within the owner's reach (the trigger value, a
// squared distance) and not behind it: 1 in reach, 2 otherwise or when the
// owner already carries it.
void Reach(PlanCall& call) {
    const PlanInstruction& arguments = RequireDataBlock(call);
    EngineObject* owner = call.Owner();
    EngineObject* rok = ObjectById(kRokId);
    if (!owner || !rok) return;
    float reach = static_cast<float>(call.Value());
    if (plan::OperandValue(arguments, 0) != 0) {
        // Widens the reach by one unit of plain distance, which needs the root first: 100 becomes
        // 11 squared, or 121.
        const float root = std::sqrt(reach) + 1.0f;
        reach = root * root;
    }
    const PlayerObject* dromer = AsDromer(owner);
    if (owner->GetId() < 4 && dromer) {
        const float handling = GetRating(dromer->ratings, kRatingRokHandling);
        // Handling is averaged with its health-scaled share, and an average of 7 leaves the reach
        // unchanged. At health 100 a handling of 11 gives a factor of 1.2; at health 50 a handling
        // of 8 averages 6 and gives 0.95.
        reach *= ((Health(*dromer) * handling * 0.01f + handling) * 0.5f - 7.0f) * 0.05f + 1.0f;
    }
    // The cap comes after the widening and the rating, so neither can lift the reach above it.
    reach = std::min(reach, kMaxReach);
    Vec3 motion = VelocityOf(*owner), away;
    const Vec3 po = PositionOf(*owner), pr = PositionOf(*rok);
    SubtractVectors(&po, &pr, &away);
    NormalizeVector(&motion);
    NormalizeVector(&away);
    // With both vectors at unit length the dot product is a cosine, so the test fails only when
    // they point more than about 143 degrees apart.
    if (Distance2(*owner, *rok) <= reach && Dot(motion, away) > -0.8f)
        return call.Choose(RokCarrierId() == owner->GetId() ? 2 : 1);
    call.Choose(2);
}

// -1 % 2 stays -1: a carrier of -1 is a side of its own.
void CarriersOnSidesDiffer(PlanCall& call) {
    const RokObject* rok = TheRok();
    if (!rok) return;
    const int32_t now = rok->CarrierId();
    const int32_t before = static_cast<int16_t>(rok->holderRecord[1]);
    // Team-mates' ids share a remainder: carriers 0 and 2 give 0, while 3 followed by 0 gives 1.
    call.Choose(now % 2 != before % 2 ? 1 : 0);
}

void WhoHoldsRok(PlanCall& call) {
    if (!call.Owner()) return;
    const int32_t id = call.Owner()->GetId();
    const int32_t holder = RokHolder();
    // Tested first so that a free rok cannot match a negative partner or opponent id.
    if (holder < 0) return call.Choose(0);
    if (holder == id) return call.Choose(1);
    if (holder == PartnerOf(id)) return call.Choose(2);
    if (holder == FirstOpponentOf(id)) return call.Choose(3);
    if (holder == SecondOpponentOf(id)) return call.Choose(4);
}

void CarrierFocusNotOwner(PlanCall& call) {
    const int32_t carrier = RokCarrierId();
    if (carrier < 0 || carrier > 3) return call.Choose(1);
    const PlayerObject* dromer = DromerById(carrier);
    // 0 needs a carrier from 0 to 3 whose focus is the owner. Every other case, a free rok
    // included, gives 1.
    call.Choose(!call.Owner() || !dromer || dromer->focusId != call.Owner()->GetId() ? 1 : 0);
}

// The goal point the owner's side keeps: entry 8 at home, 9 away.
Vec3 OwnGoalPoint(EngineObject& owner) {
    // The side is added as an index, so the away entry must directly follow the home entry.
    return *motion::PlanPositionEntry(motion::kEvenGoalPointEntry + SideOf(owner.GetId()));
}

float DistanceFrom(const Vec3& p, EngineObject& object) {
    const Vec3 q = PositionOf(object);
    Vec3 d;
    SubtractVectors(&q, &p, &d);
    return VectorLength(&d);
}

// Whether there is time for a shot at the owner's pace: 0 when it would take
// more than two seconds, else 1 away from the goal point and 2 at it.
void ShotTime(PlanCall& call) {
    EngineObject* owner = call.Owner();
    const PlayerObject* dromer = AsDromer(owner);
    EngineObject* rok = ObjectById(kRokId);
    if (!dromer || !rok) return;
    const Vec3 p = OwnGoalPoint(*owner);
    const float toRok = DistanceFrom(p, *rok);
    const Vec3 v = VelocityOf(*owner);
    // No way to go takes no time, even standing still.
    const float seconds = toRok > 0.0f ? toRok / VectorLength(&v) * TickSeconds() : 0.0f;
    // Each rating point adds a tenth of a second. A rok 30 units from the goal point, at 1.5 units
    // per tick of 0.05 seconds, takes 1 second, so a rating of 8 makes 1.8.
    const float t = GetRating(dromer->ratings, kRatingShotAccuracy) * 0.1f + seconds;
    // An owner standing still with some way to go has an infinite time and ends here.
    if (t > 2.0f) return call.Choose(0);
    call.Choose(DistanceFrom(p, *owner) > 15.0f ? 1 : 2);
}

void RokNearerGoal(PlanCall& call) {
    EngineObject* owner = call.Owner();
    EngineObject* rok = ObjectById(kRokId);
    if (!owner || !rok) return;
    const Vec3 p = OwnGoalPoint(*owner);
    call.Choose(DistanceFrom(p, *rok) <= DistanceFrom(p, *owner) ? 1 : 0);
}

// Two numbers may share one function under different names, as 12 and 30 do.
constexpr PlanEntry kEntries[] = {
    {2, "RokAndFocus", &RokAndFocus},
    {3, "HeadingUp", &HeadingUp},
    {9, "RokOnOwnHalf", &RokOnOwnHalf},
    {12, "HumanHoldsRok", &HumanHoldsRok},
    {14, "HolderByForm", &HolderByForm},
    {15, "OwnerRokState", &OwnerRokState},
    {18, "OwnSideHoldsRok", &OwnSideHoldsRok},
    {24, "PassChooser", &PassChooser},
    {25, "HumanHoldsRokValue", &HumanHoldsRokValue},
    {29, "OwnerOrPartnerHolds", &OwnerOrPartnerHolds},
    {30, "HumanHoldsRokTwin", &HumanHoldsRok},
    {31, "HolderSide", &HolderSide},
    {32, "CarrierField", &CarrierField},
    {45, "Throw", &Throw},
    {56, "OpponentAheadOfHolder", &OpponentAheadOfHolder},
    {57, "NearerOfPair", &NearerOfPair},
    {60, "HeldByValue", &HeldByValue},
    {68, "FreeRokChase", &FreeRokChase},
    {87, "SwarfMineRok", &SwarfMineRok},
    {99, "HolderIsValue", &HolderIsValue},
    {101, "NearestDromer", &NearestDromer},
    {102, "CarrierIsValue", &CarrierIsValue},
    {104, "Reach", &Reach},
    {118, "CarriersOnSidesDiffer", &CarriersOnSidesDiffer},
    {130, "WhoHoldsRok", &WhoHoldsRok},
    {133, "ShotTime", &ShotTime},
    {135, "RokNearerGoal", &RokNearerGoal},
    {138, "CarrierFocusNotOwner", &CarrierFocusNotOwner},
};
static_assert(IsValidPlanTable(kEntries, PlanKind::Decision));

}  // namespace

// The span views a constant array with static storage, so it stays valid for the whole run.
std::span<const PlanEntry> PossessionDecisions() {
    return kEntries;
}
