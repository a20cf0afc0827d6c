// The owner against the other side: which opponent is near, ahead or free,
// whether a pass is open and to whom, how a check comes out, whether to
// shoot, and which fighting move to make. Two of them set the owner on an
// opponent: an escort beside it, or a pull toward it.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/core/AppContext.h"
#include "behaviours/AgendaPools.h"
#include "behaviours/BehObj_GlideBetweenFacing.h"
#include "behaviours/CBungeeToward.h"
#include "behaviours/CSetPositionRelative.h"
#include "behaviours/MotionSupport.h"
#include "geometry/MathUtil.h"
#include "plans/DecisionTerms.h"
#include "plans/PlanFamilies.h"
#include "scene/ArenaObjects.h"
#include "scene/GameplayGeometry.h"
#include "scene/Match.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"

namespace {

using namespace plan;

constexpr int32_t kGodId = 23;
constexpr int32_t kSoundManId = 24;
constexpr int kMsgInterceptSound = 15;
constexpr int kEscortPointEntry = 1;
constexpr int32_t kSouthGoalId = 8;
constexpr int32_t kTurnstileKnockOut = 33;
constexpr int kRatingWeightClass = 0;
constexpr int kRatingChecking = 2;
constexpr int kRatingImmunity = 10;
constexpr int kRatingLongPassEnable = 11;
constexpr int kRatingPass0 = 30;
constexpr int kRatingWinOffWingJob = 37;
constexpr int kRatingLoseOffWingJob = 38;
constexpr int kRatingFighting0 = 47;
constexpr int kRatingCarryRokThrowDist = 54;
constexpr int kRatingWinAggression = 57;
constexpr int kRatingLoseAggression = 58;
constexpr int32_t kMaxCheckStrength = 20;

bool InRange(int32_t v, int32_t low, int32_t high) {
    return v >= low && v <= high;
}

float Dot(const Vec3& a, const Vec3& b) {
    return DotProduct(&a, &b);
}

Vec3 Between(EngineObject& from, EngineObject& to) {
    const Vec3 a = PositionOf(from), b = PositionOf(to);
    Vec3 d;
    SubtractVectors(&b, &a, &d);
    return d;
}

bool Runs(EngineObject* object, const char* plan) {
    const PlanRuntime* running = object ? object->GetPlanRuntime() : nullptr;
    return running && running->planName && std::strcmp(running->planName, plan) == 0;
}

// The owner's partner plays the human's plan, unless team-mates are left to the AI.
bool PartnerIsHuman(EngineObject& owner) {
    const Match* match = TheMatch();
    if (match && match->GetTeammateMode()) return false;
    return Runs(ObjectById(PartnerOf(owner.GetId())), "Human");
}

// Toward the goal the owner's focus names: +1 for the North goal.
float FocusSign(EngineObject& owner) {
    const PlayerObject* dromer = AsDromer(&owner);
    return dromer && dromer->focusId == kNorthGoalId ? 1.0f : -1.0f;
}

// The owner, its partner and its two opponents, all present.
struct Lineup {
    EngineObject* owner = nullptr;
    EngineObject* partner = nullptr;
    EngineObject* first = nullptr;
    EngineObject* second = nullptr;
};

bool LineupOf(EngineObject* owner, Lineup& l) {
    if (!owner) return false;
    const int32_t id = owner->GetId();
    l = {owner, ObjectById(PartnerOf(id)), ObjectById(FirstOpponentOf(id)), ObjectById(SecondOpponentOf(id))};
    return l.partner && l.first && l.second;
}

bool BothOpponentsOut(int32_t id) {
    return IsOut(ObjectById(FirstOpponentOf(id))) && IsOut(ObjectById(SecondOpponentOf(id)));
}

// c names the first (0) or second (1) opponent; one that is out hands over to the other.
int TakeFitOpponent(int c, int32_t id) {
    if (c == 0 && IsOut(ObjectById(FirstOpponentOf(id)))) return 1;
    if (c == 1 && IsOut(ObjectById(SecondOpponentOf(id)))) return 0;
    return c;
}

void Quadrant(PlanCall& call) {
    if (!call.Owner()) return;
    const Vec3 p = PositionOf(*call.Owner());
    call.Choose((p.x > 0.0f ? 0 : 1) + (p.y > 0.0f ? 0 : 2));
}

void PartnerAheadOfHuman(PlanCall& call) {
    const int32_t human = HumanDromerId();
    EngineObject* h = ObjectById(human);
    EngineObject* p = ObjectById(PartnerOf(human));
    if (h && p) call.Choose(Dot(Between(*h, *p), HeadingOf(*h)) > 0.0f ? 0 : 1);
}

void OpponentNearPartner(PlanCall& call) {
    Lineup l;
    if (!LineupOf(call.Owner(), l)) return;
    EngineObject* o = Distance(*l.first, *l.partner) < Distance(*l.second, *l.partner) ? l.first : l.second;
    const float a = Distance(*o, *l.partner);
    if (a > 100.0f) return call.Choose(1);
    call.Choose(1.6f * a >= Distance(*l.owner, *o) + Distance(*l.owner, *l.partner) ? 0 : 1);
}

void NearerOpponent(PlanCall& call) {
    Lineup l;
    EngineObject* rok = ObjectById(kRokId);
    if (!LineupOf(call.Owner(), l) || !rok) return;
    const int32_t id = l.owner->GetId();
    if (BothOpponentsOut(id)) return call.Choose(2);
    call.Choose(TakeFitOpponent(Distance2(*rok, *l.second) <= Distance2(*rok, *l.first) ? 1 : 0, id));
}

// The opponent the partner does not face, when it faces a playing dromer;
// else the nearer one.
void OpponentToTake(PlanCall& call) {
    Lineup l;
    if (!LineupOf(call.Owner(), l)) return;
    const int32_t id = l.owner->GetId();
    if (BothOpponentsOut(id) || RokHolder() < 0) return call.Choose(2);
    const auto* facing = dynamic_cast<const BehObj_GlideBetweenFacing*>(CurrentBehaviorOf(l.partner));
    const int32_t t = facing && facing->objectC ? int32_t{facing->objectC->GetId()} : -1;
    int c;
    if (InRange(t, 0, 3)) {
        c = t <= 1 ? 1 : 0;
    } else {
        c = Distance(*l.owner, *l.second) <= Distance(*l.owner, *l.first) ? 1 : 0;
    }
    call.Choose(TakeFitOpponent(c, id));
}

// An opponent the owner may escort: fit, ahead within 45 and skating its way.
bool Escortable(EngineObject& owner, EngineObject* t) {
    if (!IsFit(t)) return false;
    const float d = owner.DistanceIfAheadDefault(t);
    return d > 0.0f && d < 45.0f && Dot(HeadingOf(*t), HeadingOf(owner)) > 0.2f;
}

// Escorts the first opponent that qualifies (0 or 1; 2 for none): the
// escort point keeps the owner's present offset from it.
void EscortSetUp(PlanCall& call) {
    EngineObject* owner = call.Owner();
    if (!owner) return;
    const int32_t id = owner->GetId();
    EngineObject* q = ObjectById((id + 1) & 3);
    EngineObject* s = ObjectById((id + 3) & 3);
    EngineObject* t = Escortable(*owner, q) ? q : Escortable(*owner, s) ? s : nullptr;
    if (!t) return call.Choose(2);
    call.Choose(t == q ? 0 : 1);
    auto* escort = NewAgendaItem<CSetPositionRelative>(*owner, call.Behavior());
    if (!escort) return;
    escort->SetTarget(t->GetId());
    escort->mode = CSetPositionRelative::kAtOffset;
    escort->SetTargetPoint(&motion::PlanPositionEntry(kEscortPointEntry)->x);
    const Vec3 offset = Between(*t, *owner);
    escort->SetOffset(&offset.x);
    escort->Add();
}

// With any of the value's low four bits set, pulls the owner toward the
// opponent whose course it can cut (choice 0); otherwise only tells how
// sharply that course crosses (2 from crossing level 4 on, else 1) and
// sounds when there is one.
void Interception(PlanCall& call) {
    EngineObject* owner = call.Owner();
    if (!owner) return;
    float distance = 0.0f;
    if ((call.Value() & 0xF) != 0) {
        call.Choose(0);
        EngineObject* o = owner->FindCheckTarget(distance);
        auto* pull = o ? NewAgendaItem<CBungeeToward>(*owner, call.Behavior()) : nullptr;
        if (!pull) return;
        pull->target = o;
        pull->spring = 1.85f;
        pull->catchUpDistance = 1.0f;
        pull->pullValue = 0.7f;
        pull->Add();
        return;
    }
    EngineObject* o = owner->FindCheckTarget(distance);
    call.Choose(g_CheckDirection >= 4 ? 2 : 1);
    if (EngineObject* soundMan = o ? ObjectById(kSoundManId) : nullptr)
        soundMan->PostMessageSimple(kMsgInterceptSound, 0);
}

// Whether the owner is on the line that object value travels along.
void InPathOf(PlanCall& call) {
    EngineObject* owner = call.Owner();
    EngineObject* p = ObjectById(static_cast<int32_t>(call.Value()));
    if (!owner) return;
    if (!p) return call.Choose(1);
    Vec3 u = Between(*p, *owner);
    NormalizeVector(&u);
    const float a = Dot(u, HeadingOf(*p));
    call.Choose((1.0f - a * a) * Distance2(*p, *owner) < 2.2f ? 0 : 1);
}

void OpenPass(PlanCall& call) {
    Lineup l;
    if (!LineupOf(call.Owner(), l)) return;
    const float s = FocusSign(*l.owner);
    const bool a = s * PositionOf(*l.partner).y > s * PositionOf(*l.owner).y + 20.0f ||
                   Distance2(*l.owner, *l.first) < 100.0f || Distance2(*l.owner, *l.second) < 100.0f;
    const bool b = Distance2(*l.partner, *l.first) > 60.0f && Distance2(*l.partner, *l.second) > 60.0f;
    call.Choose(a && b && !IsOut(l.partner) ? 0 : 1);
}

// Whether a pass to the receiver (the value, a pronoun allowed) is to be
// left alone (1) or may go (0).
void PassReceiver(PlanCall& call) {
    EngineObject* owner = call.Owner();
    if (!owner) return;
    const int32_t id = call.ValueObject();
    PlayerObject* r = InRange(id, 0, 3) ? DromerById(id) : nullptr;
    if (!r) g_AppContext.ReportError("Fatal failure to initialize the receiver of a pass!");
    int choice =
        GetRating(r->ratings, kRatingLongPassEnable) == 0.0f && Distance2(*owner, *r) >= 27500.0f ? 1 : 0;
    if (owner->DistanceIfAhead(r, PassCone(Distance(*owner, *r))) == 0.0f) choice = 1;
    if (PartnerIsHuman(*owner)) choice = 0;
    if (IsOut(r)) choice = 1;
    call.Choose(choice);
}

// 0 for the first opponent ahead, 1 for the second, 2 for none; the nearer
// of two. The loose form measures fit opponents plainly when none is ahead.
void OpponentAhead(PlanCall& call, bool loose) {
    Lineup l;
    if (!LineupOf(call.Owner(), l)) return;
    float m = l.owner->DistanceIfAheadDefault(l.first);
    float w = l.owner->DistanceIfAheadDefault(l.second);
    const bool firstOut = IsOut(l.first), secondOut = IsOut(l.second);
    if (loose) {
        if (firstOut) m = 0.0f;
        if (secondOut) w = 0.0f;
        if (m == 0.0f && w == 0.0f) {
            if (!firstOut) m = Distance(*l.owner, *l.first);
            if (!secondOut) w = Distance(*l.owner, *l.second);
        }
    } else if (firstOut) {
        m = 0.0f;
    } else if (secondOut) {
        w = 0.0f;
    }
    int choice;
    if (m != 0.0f) {
        choice = w == 0.0f || w > m ? 0 : 1;
    } else {
        choice = w != 0.0f ? 1 : 2;
    }
    call.Choose(firstOut && secondOut ? 2 : choice);
}

void OpponentAheadOrNear(PlanCall& call) {
    OpponentAhead(call, true);
}

void OpponentAheadStrict(PlanCall& call) {
    OpponentAhead(call, false);
}

// A dromer's strengths in a check: checking, weight and health, fixed for a goalie.
struct Strengths {
    float checking, weight, health;
};

Strengths StrengthsOf(const PlayerObject& r) {
    if (r.GetId() >= kFirstGoalieId) return {2.0f, 10.0f, 100.0f};
    return {GetScaledRating(r.ratings, kRatingChecking), GetScaledRating(r.ratings, kRatingWeightClass),
            GetScaledRating(r.ratings, kRatingHealth)};
}

// How hard the sender's check (kind = the value) hits the owner, 0 to 20;
// count - 3 for a contact that is no check, count - 2 for one out of reach.
void CheckStrength(PlanCall& call) {
    PlayerObject* owner = AsDromer(call.Owner());
    const Sceneman* scene = TheSceneman();
    if (!owner || !scene) return;
    const int32_t value = static_cast<int32_t>(call.Value());
    int32_t b = call.Sender();
    if (b == kGodId) b = OpposingGoalieOf(owner->GetId());
    owner->contactId = static_cast<int16_t>(b);
    call.Choose(0);
    if ((b == kRokId && value == kRokId) || (b == kMineId && value == kMineId))
        return call.Choose(call.Count() - 3);
    if ((b == value && (InRange(b, 33, 39) || InRange(b, 46, 51))) || static_cast<uint16_t>(b) > 5)
        return call.Choose(call.Count() - 3);
    PlayerObject* r = DromerById(b);
    if (!r) return call.Choose(call.Count() - 2);
    const Strengths s = StrengthsOf(*r);
    const float t = GetScaledRating(owner->ratings, kRatingWeightClass);
    const Match* match = TheMatch();
    const float reach = 150.0f + ((match ? match->GetDifficulty() : 0) == 0 ? 150.0f : 0.0f);
    if (Distance2(*owner, *r) > reach) return call.Choose(call.Count() - 2);
    if (GetRating(owner->ratings, kRatingImmunity) != 0.0f && value != 6 && value != 7)
        return call.Choose(call.Count() - 2);
    const float w = (s.health * s.checking * 0.01f + s.checking) * 0.5f;
    const float f = Dot(HeadingOf(*owner), HeadingOf(*r));
    float v = 0.0f;
    if (value == 0) {
        v = (1.0f - 0.25f * f) * (s.weight / t) * w * (1.0f / 6.0f) * -4.0f;
    } else if (value == 1) {
        v = -(w + 9.0f);
    } else if (InRange(value, 2, 5)) {
        v = (1.0f - 0.25f * f) * (s.weight / t) * w * (1.0f / 7.0f) * -10.0f;
    }
    // A weightless owner makes v infinite or undefined: the hardest check.
    const float a = std::fabs(v);
    call.Choose(a < static_cast<float>(kMaxCheckStrength) ? TruncateToInt(a) : kMaxCheckStrength);
}

// Whether to pass: the partner ahead and the opponents off the owner, or an
// opponent near the partner; one answer in eight the other way round.
void PassTest(PlanCall& call) {
    Lineup l;
    const PlayerObject* dromer = AsDromer(call.Owner());
    if (!dromer || !LineupOf(call.Owner(), l)) return;
    const float s = FocusSign(*l.owner);
    const float v = GetRating(dromer->ratings, kRatingPass0);
    const float w = std::min(GetRating(dromer->ratings, kRatingPass0 + 1), 800.0f);
    const float x = std::min(GetRating(dromer->ratings, kRatingPass0 + 2), 800.0f);
    const bool ahead = s * PositionOf(*l.owner).y + std::max(0.0f, v) >= s * PositionOf(*l.partner).y &&
                       w <= Distance2(*l.owner, *l.first) && w <= Distance2(*l.owner, *l.second);
    int choice =
        ahead || x >= Distance2(*l.first, *l.partner) || x >= Distance2(*l.second, *l.partner) ? 1 : 0;
    if ((RawDraw() & 7) == 0) choice = 1 - choice;
    if (PartnerIsHuman(*l.owner)) choice = 0;
    call.Choose(choice);
}

// The next fighting move by the Fighting ratings: 1 and 2 the plain moves,
// 3 to 8 the ones to the opponent's side.
void FightingMove(PlanCall& call) {
    EngineObject* owner = call.Owner();
    const Sceneman* scene = TheSceneman();
    if (!owner || !scene) return;
    const uint32_t r = RawDraw();
    EngineObject* d = owner;
    if (owner->GetId() > 3) {
        if (TheMatch() && TheMatch()->GetAttackMode() == 1) return call.Choose(1);
        d = ObjectById(HumanDromerId());
    }
    const PlayerObject* dromer = AsDromer(d);
    if (!dromer) return;
    call.Choose(1);
    const int32_t id = dromer->GetId();
    const RokObject* rok = TheRok();
    if ((rok && rok->side >= 0 && RokHolder() == id) || HolderOf(ObjectById(kMineId)) == id ||
        HolderOf(ObjectById(kSwarfId)) == id)
        return call.Choose(0);
    int32_t g = static_cast<int32_t>(r % 100);
    int pick = -1;
    for (int i = 0; i < 5 && pick < 0; ++i) {
        const int32_t weight = TruncateToInt(GetRating(dromer->ratings, kRatingFighting0 + i));
        if (weight >= g) {
            pick = i;
        } else {
            g -= weight;
        }
    }
    if (pick < 0) return;
    EngineObject* first = ObjectById(FirstOpponentOf(id));
    EngineObject* second = ObjectById(SecondOpponentOf(id));
    EngineObject* o = first && (!second || Distance2(*d, *first) < Distance2(*d, *second)) ? first : second;
    if (!o) return;
    const Vec3 po = PositionOf(*o), pd = PositionOf(*d), h = HeadingOf(*d);
    const int k = (po.y - pd.y) * h.x - (po.x - pd.x) * h.y > 0.0f ? 7 : 8;
    const int byPick[5] = {1, 2, k - 4, k - 2, k};
    call.Choose(byPick[pick]);
}

void OffWingJob(PlanCall& call) {
    const PlayerObject* dromer = AsDromer(call.Owner());
    if (!dromer) return;
    const int32_t e = TruncateToInt(WinLoseRating(*dromer, kRatingWinOffWingJob, kRatingLoseOffWingJob));
    int choice = InRange(e, 0, 2) ? e : 0;
    if (choice == 1 && BothOpponentsOut(dromer->GetId())) choice = 2;
    call.Choose(choice);
}

// Whether to shoot: within the owner's throw distance of the goal it attacks,
// facing it, nearer the closer a unit draw lets it be.
void ShotTest(PlanCall& call) {
    EngineObject* owner = call.Owner();
    const PlayerObject* dromer = AsDromer(owner);
    EngineObject* goal =
        owner ? ObjectById(SideOf(owner->GetId()) == 0 ? kSouthGoalId : kNorthGoalId) : nullptr;
    if (!dromer || !goal) return;
    int32_t c = TruncateToInt(GetRating(dromer->ratings, kRatingCarryRokThrowDist));
    if (c < 10 || c > 350) c = 150;
    Vec3 e = Between(*owner, *goal);
    const float h = VectorLength(&e);
    NormalizeVector(&e);
    int choice = 1;
    if (h <= static_cast<float>(c) && Dot(HeadingOf(*owner), e) > 0.5f) {
        const double u = UnitDraw();
        choice = h < c / 2.0 + u * c / 2.0 ? 0 : 1;
    }
    if (PartnerIsHuman(*owner)) choice = 1;
    call.Choose(choice);
}

void Aggression(PlanCall& call) {
    Lineup l;
    const PlayerObject* dromer = AsDromer(call.Owner());
    if (!dromer || !LineupOf(call.Owner(), l)) return;
    int32_t k = TruncateToInt(WinLoseRating(*dromer, kRatingWinAggression, kRatingLoseAggression));
    if (k > 400 || k < 0) k = 400;
    const float d1 = Distance2(*l.owner, *l.first), d2 = Distance2(*l.owner, *l.second);
    call.Choose((d2 > d1 ? d1 : d2) < static_cast<float>(k) ? 0 : 1);
}

void WithinDistance(PlanCall& call) {
    RequireDataBlock(call);
    EngineObject* owner = call.Owner();
    EngineObject* object = ObjectById(static_cast<int32_t>(call.Value()));
    if (owner && object)
        call.Choose(Distance2(*owner, *object) <= static_cast<float>(call.Argument(1)) ? 1 : 2);
}

// What knocked the owner out, and whether it lives through it.
void KnockOut(PlanCall& call) {
    const PlayerObject* dromer = AsDromer(call.Owner());
    const Sceneman* scene = TheSceneman();
    if (!dromer || !scene) return;
    const int32_t k = dromer->stateValues[PlayerObject::kKnockedOutBy];
    const bool alive = Health(*dromer) > 0.0f;
    const bool brutal = TheMatch() && TheMatch()->GetBrutality() != 0;
    int choice;
    if (k == kRokId) {
        choice = alive ? 8 : 3;
    } else if (InRange(k, 33, 39)) {
        choice = alive ? 5 : brutal ? 1 : 9;
    } else if (InRange(k, 46, 51)) {
        choice = alive ? 6 : brutal ? 4 : 3;
    } else if (k == kMineId) {
        choice = alive ? 7 : 2;
    } else {
        choice = alive ? 0 : 9;
    }
    call.Choose(choice);
}

// How the owner comes out of the contact recorded in its contact id: by the
// check's kind (the value), who is stronger and where the other came from.
void CheckOutcome(PlanCall& call) {
    PlayerObject* owner = AsDromer(call.Owner());
    if (!owner) return;
    const int32_t count = call.Count();
    const int32_t t = owner->contactId;
    owner->contactId = -1;
    const int32_t value = static_cast<int32_t>(call.Value());
    if (t == -1) return call.Choose(count - 2);
    if (IsOut(owner)) {
        if (value == 1) owner->stateValues[PlayerObject::kKnockedOutBy] = kTurnstileKnockOut;
        return call.Choose(count - 3);
    }
    if (value == 0) return call.Choose(count - 2);
    PlayerObject* other = DromerById(t);
    if (!other) return call.Choose(count - 2);
    const bool goalie = t >= kFirstGoalieId;
    const float b = goalie ? 15.0f : GetScaledRating(other->ratings, kRatingChecking);
    const float c = goalie ? 20.0f : GetScaledRating(other->ratings, kRatingWeightClass);
    const float so = GetScaledRating(owner->ratings, kRatingWeightClass);
    const float s = so * Health(*owner) * 0.01f + so;
    Vec3 n = Between(*owner, *other);
    NormalizeVector(&n);
    if ((GetRating(owner->ratings, kRatingImmunity) != 0.0f && value != 6 && value != 7) || value > 7)
        return call.Choose(count - 2);
    const Vec3 h = HeadingOf(*owner);
    const float dot = Dot(n, h);
    const float cross = n.y * h.x - n.x * h.y;
    int choice = 0;
    if (c + b + 2.0f > s) {
        if (value == 1) {
            choice = dot > 0.5f ? 4 : dot > 0.0f ? (cross > 0.0f ? 2 : 3) : 5;
        } else if (value <= 3) {
            choice = dot > 0.0f ? 6 : 7;
        } else if (value <= 5) {
            choice = dot > -0.8f ? 8 : 9;
        } else {
            choice = dot > 0.0f ? 10 : 11;
        }
    } else if (value == 1) {
        choice = dot > 0.0f ? (cross > 0.0f ? 12 : 13) : 14;
    } else if (value <= 3) {
        choice = dot > 0.0f ? 15 : cross > 0.0f ? 16 : 17;
    } else if (value <= 5) {
        choice = dot > 0.5f ? 20 : dot > 0.0f ? (cross > 0.0f ? 18 : 19) : 21;
    } else {
        choice = dot > 0.0f ? 10 : 11;
    }
    call.Choose(choice);
}

void OpponentClose(PlanCall& call) {
    Lineup l;
    if (!LineupOf(call.Owner(), l)) return;
    call.Choose(Distance2(*l.owner, *l.first) < 500.0f || Distance2(*l.owner, *l.second) < 500.0f ? 1 : 0);
}

// Whether the rok slips: a draw against the owner's handling and health.
void RokHandling(PlanCall& call) {
    const PlayerObject* dromer = AsDromer(call.Owner());
    if (!dromer) return;
    const float c = GetScaledRating(dromer->ratings, kRatingRokHandling) * 10.0f;
    const float threshold = (Health(*dromer) * c * 0.01f + c) * 0.5f;
    call.Choose(static_cast<float>(RawDraw() % 100) > threshold ? 1 : 0);
}

void LongPass(PlanCall& call) {
    EngineObject* owner = call.Owner();
    PlayerObject* partner = owner ? DromerById(PartnerOf(owner->GetId())) : nullptr;
    if (!partner) return;
    if (GetRating(partner->ratings, kRatingLongPassEnable) != 0.0f) return call.Choose(0);
    call.Choose(Distance2(*owner, *partner) < 22000.0f && partner->markerValue == 0 ? 0 : 1);
}

constexpr PlanEntry kEntries[] = {
    {4, "Quadrant", &Quadrant},
    {13, "PartnerAheadOfHuman", &PartnerAheadOfHuman},
    {17, "EscortSetUp", &EscortSetUp},
    {21, "OpponentNearPartner", &OpponentNearPartner},
    {22, "NearerOpponent", &NearerOpponent},
    {23, "OpponentToTake", &OpponentToTake},
    {35, "Interception", &Interception},
    {44, "InPathOf", &InPathOf},
    {49, "OpenPass", &OpenPass},
    {50, "PassReceiver", &PassReceiver},
    {51, "OpponentAheadOrNear", &OpponentAheadOrNear},
    {52, "CheckStrength", &CheckStrength},
    {67, "PassTest", &PassTest},
    {70, "FightingMove", &FightingMove},
    {71, "OffWingJob", &OffWingJob},
    {78, "ShotTest", &ShotTest},
    {80, "Aggression", &Aggression},
    {89, "WithinDistance", &WithinDistance},
    {96, "KnockOut", &KnockOut},
    {100, "CheckOutcome", &CheckOutcome},
    {120, "OpponentClose", &OpponentClose},
    {121, "RokHandling", &RokHandling},
    {123, "LongPass", &LongPass},
    {124, "OpponentAhead", &OpponentAheadStrict},
};
static_assert(IsValidPlanTable(kEntries, PlanKind::Decision));

}  // namespace

std::span<const PlanEntry> OpponentDecisions() {
    return kEntries;
}
