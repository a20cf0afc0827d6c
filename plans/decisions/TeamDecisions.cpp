// Who the owner is and how its team stands: side and id, who the human
// controls, the plans its team-mates run, its plan flags and ratings, the
// knock-out state of the teams, whether play goes on, which bench row comes
// in, and how a check is taken.
#include <cstring>

#include "base/CaseBlind.h"
#include "geometry/MathUtil.h"
#include "geometry/anim/AnimLibrary.h"
#include "plans/DecisionTerms.h"
#include "plans/PlanFamilies.h"
#include "plans/actions/HitActions.h"
#include "scene/Match.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"
#include "scene/Substitutions.h"
#include "scene/SurfaceMotion.h"

namespace {

using namespace plan;

constexpr uint16_t kTurnFlags = 0x4 | 0x8;
constexpr int kRatingCount = 63;
constexpr int kRatingImmunity = 10;
constexpr int kRatingTurnstile0 = 41;
constexpr int32_t kNoRow = 4;
constexpr int kBenchRows = 4;
// A playing dromer this far (squared, across the floor) from its corner has left it.
constexpr float kCornerReach2 = 4000.0f;

bool ValidRating(int32_t n) {
    return n >= 0 && n < kRatingCount;
}

const char* PlanNameOf(EngineObject* object) {
    const PlanRuntime* running = object ? object->GetPlanRuntime() : nullptr;
    return running ? running->planName : nullptr;
}

bool Runs(EngineObject* object, const char* plan) {
    const char* name = PlanNameOf(object);
    return name && std::strcmp(name, plan) == 0;
}

int16_t StateValue(const PlayerObject& dromer, int value) {
    return dromer.stateValues[value];
}

// The dromer whose team-mate the plan asks about: the owner, or the
// human-controlled dromer for an owner that runs the input plan.
EngineObject* AskingDromer(EngineObject* owner) {
    return Runs(owner, "Input") ? ObjectById(HumanDromerId()) : owner;
}

void LastScoringSide(PlanCall& call) {
    if (!call.Owner()) return;
    if (g_LastScoringSide == -1) return call.Choose(0);
    call.Choose(SideOf(call.Owner()->GetId()) != g_LastScoringSide ? 1 : 0);
}

void SenderIsPartner(PlanCall& call) {
    if (!call.Owner()) return;
    const int32_t id = call.Owner()->GetId();
    const int32_t sender = call.Sender();
    call.Choose(sender == PartnerOf(id) ? 0 : sender == id ? 2 : 1);
}

void IdAboveOne(PlanCall& call) {
    if (call.Owner()) call.Choose(call.Owner()->GetId() > 1 ? 1 : 0);
}

void NotHuman(PlanCall& call) {
    const Sceneman* scene = TheSceneman();
    if (!call.Owner() || !scene) return;
    auto idOf = [](EngineObject* o) { return o ? int32_t{o->GetId()} : -1; };
    const int32_t id = call.Owner()->GetId();
    call.Choose(id != idOf(scene->humanDromer) && id != idOf(scene->humanSelection) ? 1 : 0);
}

void PartnerIsHuman(PlanCall& call) {
    EngineObject* d = AskingDromer(call.Owner());
    if (!d) return;
    call.Choose(Runs(ObjectById(PartnerOf(d->GetId())), "Human") ? 0 : 1);
}

void OwnerOrHuman(PlanCall& call) {
    if (!call.Owner()) return;
    const int32_t id = call.Owner()->GetId();
    call.Choose(id > 5 ? HumanDromerId() : id);
}

void HumanNotTurning(PlanCall& call) {
    EngineObject* human = ObjectById(HumanDromerId());
    if (human) call.Choose(human->GetMotion()->controlFlags & kTurnFlags ? 0 : 1);
}

void TurnstileRating(PlanCall& call) {
    if (const PlayerObject* dromer = AsDromer(call.Owner()))
        call.Choose(TruncateToInt(GetRating(dromer->ratings, kRatingTurnstile0)) == 0 ? 1 : 0);
}

// Whether the other party has a rating of at least 10 in the data block's slot.
void RatingOfTarget(PlanCall& call) {
    RequireDataBlock(call);
    const int32_t n = call.Argument(1);
    if (!ValidRating(n)) return;
    EngineObject* target = nullptr;
    if (call.IsMessageForm()) {
        target = ObjectById(static_cast<int32_t>(call.Value()));
    } else if (BoundBubble* b = CollisionObject(call.BubbleB())) {
        target = b->owner;
    }
    if (const PlayerObject* dromer = AsDromer(target))
        call.Choose(GetRating(dromer->ratings, n) >= 10.0f ? 1 : 2);
}

void TeamCatalogIndex(PlanCall& call) {
    const Sceneman* scene = TheSceneman();
    if (!scene) return;
    const int32_t x =
        call.IsMessageForm() ? static_cast<int32_t>(call.Value()) : CollisionObjectModel(call.BubbleB());
    call.Choose(SideOf(x) == 1 ? scene->loadedAwayTeam : scene->loadedHomeTeam);
}

// One of the n alternatives in proportion to the owner's rating of the data
// block's slot, a tenth of the way per point.
void RatingScaled(PlanCall& call) {
    RequireDataBlock(call);
    const int32_t index = call.Argument(1);
    const PlayerObject* dromer = AsDromer(call.Owner());
    if (!dromer || !ValidRating(index)) return;
    const int32_t n = call.Count() - 2;
    const int32_t c = TruncateToInt(GetRating(dromer->ratings, index) * (static_cast<float>(n) * 0.1f));
    call.Choose(c > n ? n : c < 1 ? 1 : c);
}

void OwnerSide(PlanCall& call) {
    if (call.Owner()) call.Choose(SideOf(call.Owner()->GetId()));
}

void TargetFree(PlanCall& call) {
    RequireDataBlock(call);
    if (const PlayerObject* target = DromerById(call.ArgumentObject(1)))
        call.Choose(target->markerValue == 0 && IsFit(target) ? 2 : 1);
}

void TargetOut(PlanCall& call) {
    RequireDataBlock(call);
    if (const PlayerObject* target = DromerById(call.ArgumentObject(1))) call.Choose(IsOut(target) ? 1 : 2);
}

void PartnerCanSub(PlanCall& call) {
    EngineObject* d = AskingDromer(call.Owner());
    if (!d) return;
    EngineObject* partner = ObjectById(PartnerOf(d->GetId()));
    if (Runs(partner, "Human")) return call.Choose(0);
    const PlayerObject* mate = AsDromer(partner);
    call.Choose(mate && IsFit(mate) && StateValue(*mate, PlayerObject::kSubstituteRow) == -1 ? 1 : 0);
}

void HasSubstituteRow(PlanCall& call) {
    if (const PlayerObject* dromer = AsDromer(call.Owner()))
        call.Choose(StateValue(*dromer, PlayerObject::kSubstituteRow) != -1 ? 1 : 0);
}

// Whether the bench row given as the value may come in for the owner or its partner.
void ChooseMayBringIn(PlanCall& call, int32_t slot) {
    const Sceneman* scene = TheSceneman();
    if (scene) call.Choose(CanSubstitute(*scene, slot, static_cast<int32_t>(call.Value())) ? 1 : 0);
}

void OwnerMayBringIn(PlanCall& call) {
    if (call.Owner()) ChooseMayBringIn(call, call.Owner()->GetId());
}

void PartnerMayBringIn(PlanCall& call) {
    if (call.Owner()) ChooseMayBringIn(call, PartnerOf(call.Owner()->GetId()));
}

// Some bench row may come in for the dromer in slot i.
bool AnyBenchRow(const Sceneman& scene, int32_t i) {
    for (int row = 0; row < kBenchRows; ++row)
        if (CanSubstitute(scene, i, row)) return true;
    return false;
}

// 1 as soon as a playing dromer away from its corner could go on, itself or
// through a bench row; else 2 when a side is nearly out; else 0.
void PlayOn(PlanCall& call) {
    const Sceneman* scene = TheSceneman();
    if (!scene) return;
    call.Choose(0);
    for (int32_t i = 0; i < 4; ++i) {
        EngineObject* dromer = ObjectById(i);
        if (!dromer) continue;
        const Vec3 p = PositionOf(*dromer);
        const float dx = p.x - (28.0f - 56.0f * static_cast<float>(i / 2));
        const float dy = p.y - (28.0f - 56.0f * static_cast<float>(i % 2));
        if (dx * dx + dy * dy > kCornerReach2 && (IsFit(dromer) || AnyBenchRow(*scene, i)))
            return call.Choose(1);
    }
    if (AllPlayersNearlyOut(0) || AllPlayersNearlyOut(1)) call.Choose(2);
}

// The bench row to bring in for the owner (4 for none): of two, the fitter
// after their rest, the first two rows counting a fifth more, except that a
// first-two row below 30 gives way to a later one at once.
void SubstituteToBringIn(PlanCall& call) {
    const Sceneman* scene = TheSceneman();
    EngineObject* owner = call.Owner();
    if (!scene || !owner) return;
    const int32_t id = owner->GetId();
    int d = -1, x = -1;
    for (int row = 0; row < kBenchRows; ++row) {
        if (!CanSubstitute(*scene, id, row)) continue;
        (d < 0 ? d : x) = row;
    }
    if (d < 0) return call.Choose(kNoRow);
    if (x < 0) return call.Choose(d);
    const TeamRecord& team = *(SideOf(id) == 1 ? scene->GetAwayTeam() : scene->GetHomeTeam());
    float hd = BenchRecovery(*scene, team, d);
    float hx = BenchRecovery(*scene, team, x);
    if (d < 2) {
        if (x >= 2 && hd < 30.0f) return call.Choose(x);
        hd *= 1.2f;
    }
    if (x < 2) hx *= 1.2f;
    call.Choose(hd >= hx ? d : x);
}

// The partner can take over: fit, not flagged, not leaving for the bench,
// and the owner not flagged either.
bool PartnerAvailable(EngineObject* owner) {
    const PlayerObject* dromer = AsDromer(owner);
    const PlayerObject* partner = DromerById(PartnerOf(owner->GetId()));
    if (!partner || IsOut(partner)) return false;
    if (dromer && StateValue(*dromer, PlayerObject::kFlagX) != 0) return false;
    return StateValue(*partner, PlayerObject::kFlagX) == 0 &&
           StateValue(*partner, PlayerObject::kSubstituteRow) == -1;
}

void PartnerCanRest(PlanCall& call) {
    EngineObject* owner = call.Owner();
    if (!owner) return;
    if (Runs(ObjectById(PartnerOf(owner->GetId())), "Human")) return call.Choose(0);
    call.Choose(PartnerAvailable(owner) ? 1 : 0);
}

void PartnerAvailableDecision(PlanCall& call) {
    if (call.Owner()) call.Choose(PartnerAvailable(call.Owner()) ? 1 : 0);
}

// Whether a team-mate's message counts: not from the roles that hang back,
// and not from a third party while the owner is held.
void SenderPlanRole(PlanCall& call) {
    EngineObject* owner = call.Owner();
    if (!owner) return;
    const int32_t sender = call.Sender();
    const char* name = PlanNameOf(ObjectById(sender));
    if (!name || EqualsNoCase(name, "OffWing") || EqualsNoCase(name, "Defense") ||
        EqualsNoCase(name, "Sideln"))
        return call.Choose(0);
    if (IsAttached(owner) && sender != HolderOf(owner) && sender != owner->GetId()) return call.Choose(0);
    call.Choose(1);
}

void HasImmunity(PlanCall& call) {
    if (const PlayerObject* dromer = AsDromer(call.Owner()))
        call.Choose(GetRating(dromer->ratings, kRatingImmunity) != 0.0f ? 1 : 0);
}

// How a team takes a check: some teams answer certain checks with a move of
// their own.
void CheckReaction(PlanCall& call) {
    const Sceneman* scene = TheSceneman();
    const AnimLibrary* library = TheAnimLibrary();
    if (!call.Owner() || !scene) return;
    struct Reaction {
        int16_t team;
        const char* assembly;
        int16_t choice;
    };
    static constexpr Reaction kReactions[] = {
        {1, "AA_ClthslneL", 4}, {1, "AA_ClthslneR", 5}, {4, "AA_Hipcheck", 10}, {5, "AA_LegtripL", 1},
        {5, "AA_LegtripR", 1},  {8, "AA_ShlchekL", 3},  {8, "AA_ShlchekR", 3},  {9, "AA_ShlchekL", 8},
        {9, "AA_ShlchekR", 9},  {11, "AA_ShlchekL", 2}, {11, "AA_ShlchekR", 2}, {13, "AA_ShlchekL", 6},
        {13, "AA_ShlchekR", 7},
    };
    const int16_t team = SideOf(call.Owner()->GetId()) == 1 ? scene->loadedAwayTeam : scene->loadedHomeTeam;
    int choice = 0;
    for (const Reaction& r : kReactions) {
        if (r.team != team || !library) continue;
        const int index = library->FindAssemblyIndex(r.assembly);
        if (index >= 0 && static_cast<uint32_t>(index) == call.Value()) choice = r.choice;
    }
    call.Choose(choice);
}

int TwoSides(bool home, bool away) {
    return (home ? 1 : 0) + (away ? 2 : 0);
}

void KnockedOutTeams(PlanCall& call) {
    call.Choose(TwoSides(AllPlayersKnockedOut(0), AllPlayersKnockedOut(1)));
}

void NearlyOutTeams(PlanCall& call) {
    call.Choose(TwoSides(AllPlayersNearlyOut(0), AllPlayersNearlyOut(1)));
}

void OwnTeamNearlyOut(PlanCall& call) {
    if (call.Owner()) call.Choose(AllPlayersNearlyOut(SideOf(call.Owner()->GetId())) ? 1 : 0);
}

// A dromer on the sideline plan counts as out.
bool Available(EngineObject* dromer) {
    return IsFit(dromer) && !Runs(dromer, "Sideln");
}

// The side's playing dromer to turn to: the one available, or of two the
// one farther from the owner; 4 for none.
void AvailableMate(PlanCall& call) {
    EngineObject* owner = call.Owner();
    if (!owner) return;
    const int32_t t = owner->GetId() % 2;
    EngineObject* a = ObjectById(t);
    EngineObject* b = ObjectById(t + 2);
    const bool aUp = Available(a), bUp = Available(b);
    if (!aUp) return call.Choose(bUp ? t + 2 : 4);
    if (!bUp) return call.Choose(t);
    call.Choose(Distance(*owner, *a) >= Distance(*owner, *b) ? t : t + 2);
}

constexpr PlanEntry kEntries[] = {
    {1, "LastScoringSide", &LastScoringSide},
    {6, "SenderIsPartner", &SenderIsPartner},
    {7, "IdAboveOne", &IdAboveOne},
    {10, "NotHuman", &NotHuman},
    {11, "PartnerIsHuman", &PartnerIsHuman},
    {33, "OwnerOrHuman", &OwnerOrHuman},
    {36, "PlayOn", &PlayOn},
    {43, "HumanNotTurning", &HumanNotTurning},
    {74, "TurnstileRating", &TurnstileRating},
    {83, "RatingOfTarget", &RatingOfTarget},
    {85, "TeamCatalog", &TeamCatalogIndex},
    {88, "RatingScaled", &RatingScaled},
    {91, "OwnerSide", &OwnerSide},
    {93, "TargetFree", &TargetFree},
    {97, "FlagW", &FlagW},
    {98, "FlagX", &FlagX},
    {103, "OwnerSideTwin", &OwnerSide},
    {105, "TargetOut", &TargetOut},
    {106, "PartnerCanSub", &PartnerCanSub},
    {107, "SubstituteRow", &SubstituteRow},
    {108, "HasSubstituteRow", &HasSubstituteRow},
    {109, "PartnerCanRest", &PartnerCanRest},
    {110, "CanSubstitute", &OwnerMayBringIn},
    {111, "PartnerAvailable", &PartnerAvailableDecision},
    {112, "PartnerCanSubstitute", &PartnerMayBringIn},
    {113, "SubstituteToBringIn", &SubstituteToBringIn},
    {116, "SenderPlanRole", &SenderPlanRole},
    {117, "HasImmunity", &HasImmunity},
    {119, "CheckReaction", &CheckReaction},
    {126, "KnockedOutTeams", &KnockedOutTeams},
    {127, "NearlyOutTeams", &NearlyOutTeams},
    {128, "OwnTeamNearlyOut", &OwnTeamNearlyOut},
    {136, "AvailableMate", &AvailableMate},
};
static_assert(IsValidPlanTable(kEntries, PlanKind::Decision));

}  // namespace

std::span<const PlanEntry> TeamDecisions() {
    return kEntries;
}
