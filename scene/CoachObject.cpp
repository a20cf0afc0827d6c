/*
 * Makes the coaching decisions for the six dromers by posting messages to them, without changing
 * their state directly. RunTeamAiChecks first has CheckAITable judge the whole scene, then
 * CheckDromer combines those flags with each dromer's own plan, behaviour and position. After
 * that, tired dromers are offered a substitute, and finally each side may call one starter back.
 * Ids carry the structure throughout: the lowest bit is the side, 0 to 3 are the field dromers
 * with partners two apart, and 4 and 5 are the goalies.
 */
#include "scene/CoachObject.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/CaseBlind.h"
#include "behaviours/base/GameBehaviorObject.h"
#include "plans/base/PlanRuntime.h"
#include "scene/FreeCamera.h"
#include "scene/Match.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"
#include "scene/Substitutions.h"
#include "scene/SurfaceMotion.h"

namespace {

constexpr int kDromers = 6;
constexpr int kRok = 6;
constexpr int kNorthGoal = 7;
constexpr int kSouthGoal = 8;
constexpr int kFirstMultiplier = 27;
constexpr int kLastMultiplier = 32;
constexpr int kSwarf = 55;
// Lies outside the multiplier ids 27 to 32, so it cannot be mistaken for a real choice.
constexpr int kNoMultiplier = 102;
// This and the following constants, up to kGoalieIntelligence, are indexes into a dromer's
// ratings; the thresholds themselves differ from dromer to dromer.
constexpr int kHealth = 15;
constexpr int kMultiPointSpread = 12;
constexpr int kArmoryRange = 14;
constexpr int kSubOutDamage = 59;
constexpr int kSubInDamage = 60;
constexpr int kMinSubIn = 62;
constexpr int kGoalieIntelligence = 6;
constexpr int kMinute = 60 * 1000;

// Messages to the dromers' plans.
constexpr int kMsgFallBack = 77;
constexpr int kMsgTakeSwarf = 25;
constexpr int kMsgGoalieHome = 69;
constexpr int kMsgSubstitute = 87;
constexpr int kMsgMultiplier = 102;
constexpr int kMsgArmory = 110;

struct Point {
    float x, y, z;
};

Point PositionOf(EngineObject& object) {
    const float* p = object.GetPosition();
    return {p[0], p[1], p[2]};
}

float Distance(const Point& a, const Point& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The dromer an object is attached to, or -1.
int CarrierOf(EngineObject* object) {
    const SurfaceMotion* motion = object ? object->GetMotion() : nullptr;
    if (!motion || !motion->attachment) return -1;
    // The owner may be something other than a dromer, so an id outside 0 to 5 counts as not
    // carried.
    const int holder = motion->attachment->ownerWord;
    return holder >= 0 && holder < kDromers ? holder : -1;
}

const char* PlanNameOf(EngineObject* object) {
    PlanRuntime* plan = object ? object->GetPlanRuntime() : nullptr;
    // Gives an empty text instead of null, because Is reads the first character without a check.
    return plan && plan->planName ? plan->planName : "";
}

const char* BehaviorNameOf(EngineObject* object) {
    PlanRuntime* plan = object ? object->GetPlanRuntime() : nullptr;
    const GameBehaviorObject* b = plan ? plan->currentBehavior : nullptr;
    return b && b->name ? b->name : "";
}

bool Is(const char* name, const char* wanted) {
    // The first letters settle nearly every check of the tick without a call.
    return name[0] == wanted[0] && std::strcmp(name, wanted) == 0;
}

PlayerObject* Dromer(Sceneman& scene, int id) {
    EngineObject* object = scene.GetObject(id);
    // Null both for an id without an object and for an object that is not a player, so callers
    // need one test.
    return object ? object->AsPlayerObject() : nullptr;
}

float HealthOf(const PlayerObject& dromer) {
    return GetRating(dromer.ratings, kHealth);
}

int GoalAttackedBy(int id) {
    return id % 2 == 0 ? kSouthGoal : kNorthGoal;
}

bool Opponents(int a, int b) {
    return (a & 1) != (b & 1);
}

bool AnyNearlyOut(Sceneman& scene, int side) {
    // A side of -1 looks at all four field dromers, 0 or 1 only at those with that lowest bit.
    // Goalies are left out.
    const float limit = DifficultyFactor(MatchDifficulty());
    for (int id = 0; id < 4; ++id) {
        if (side >= 0 && (id & 1) != side) continue;
        const PlayerObject* d = Dromer(scene, id);
        if (d && HealthOf(*d) <= limit) return true;
    }
    return false;
}

int ScoreOf(const Sceneman&, int side) {
    const Match* match = TheMatch();
    if (!match) return 0;
    return side == 0 ? match->GetHomeScore() : match->GetAwayScore();
}

// Any one of three grounds is enough: a late deficit, an opponent nearly out, or a deficit larger
// than the carrier's own limit.
bool RokChaseSlot(Sceneman& scene, int carrier) {
    const PlayerObject* d = Dromer(scene, carrier);
    if (!d) return false;
    const int side = carrier & 1;
    const int own = ScoreOf(scene, side), other = ScoreOf(scene, side ^ 1);
    const Match* match = TheMatch();
    // Times are in milliseconds: in a period of 300000 the first ground holds from 180000 on, and
    // only for a side at least two behind.
    const int32_t elapsed = match ? match->GetCurrentMatchTime() - match->GetPeriodStart() : 0;
    if (match && match->GetPeriod() == 3 && elapsed >= match->GetPeriodLength() - 2 * kMinute &&
        std::abs(own - other) >= 2 && own < other)
        return true;
    if (AnyNearlyOut(scene, side ^ 1)) return true;
    // The rating is cut to a whole number. With a rating of 2.9 and a score of 3 to 6, 2 plus 3 is
    // less than 6 and the check holds; at 3 to 5 it does not.
    return static_cast<int>(GetRating(d->ratings, kMultiPointSpread)) + own < other;
}

bool GoalieAwaySlot(Sceneman& scene, int goalie, int goal) {
    PlayerObject* g = Dromer(scene, goalie);
    EngineObject* net = scene.GetObject(goal);
    return g && net &&
           Distance(PositionOf(*g), PositionOf(*net)) > GetRating(g->ratings, kGoalieIntelligence);
}

TeamRecord* TeamOf(Sceneman& scene, int id) {
    return id & 1 ? scene.GetAwayTeam() : scene.GetHomeTeam();
}

void Post(EngineObject& to, int message, int value = 0) {
    to.PostMessageSimple(message, value);
}

}  // namespace

std::array<bool, kCoachCheckSlots> CheckAITable(Sceneman& scene) {
    // Slots that are not set below stay false. The slot numbers are shared with CheckDromer, so
    // both must change together.
    std::array<bool, kCoachCheckSlots> on{};
    EngineObject* rok = scene.GetObject(kRok);
    EngineObject* swarf = scene.GetObject(kSwarf);
    const int carrier = CarrierOf(rok);
    const int holder = CarrierOf(swarf);
    on[0] = carrier >= 0 && RokChaseSlot(scene, carrier);
    on[1] = AnyNearlyOut(scene, -1);
    if (holder >= 0 && carrier >= 0 && Opponents(holder, carrier)) {
        EngineObject* goal = scene.GetObject(GoalAttackedBy(carrier));
        EngineObject* a = scene.GetObject(holder);
        EngineObject* b = scene.GetObject(carrier);
        if (goal && a && b) {
            const Point g = PositionOf(*goal);
            // True when the rok's carrier is closer to the goal he attacks than the opponent who
            // holds the swarf.
            on[3] = Distance(PositionOf(*b), g) < Distance(PositionOf(*a), g);
        }
    }
    // The limit of 3 matters later: CheckDromer finds the carrier's partner by flipping a bit,
    // which works only for field dromers.
    on[4] = swarf && Is(BehaviorNameOf(swarf), "DisplayOverArmory") && carrier >= 0 && carrier <= 3;
    on[9] = GoalieAwaySlot(scene, 4, kNorthGoal) || GoalieAwaySlot(scene, 5, kSouthGoal);
    return on;
}

int ChooseMultiplier(Sceneman& scene, EngineObject& dromer) {
    const Point p = PositionOf(dromer);
    // Larger than any distance expected in the scene; a multiplier at or beyond it would not be
    // chosen.
    float best = 2e8f;
    int chosen = kNoMultiplier;
    for (int id = kFirstMultiplier; id <= kLastMultiplier; ++id) {
        EngineObject* m = scene.GetObject(id);
        if (!m) continue;
        const char* behavior = BehaviorNameOf(m);
        if (Is(behavior, "Spin") || Is(behavior, "ScoreSpin")) continue;
        const float d = Distance(p, PositionOf(*m));
        // The strict comparison keeps the lower id when two are equally far.
        if (d < best) {
            best = d;
            chosen = id;
        }
    }
    return chosen;
}

void CheckDromer(Sceneman& scene, PlayerObject& dromer, const std::array<bool, kCoachCheckSlots>& enabled) {
    const char* plan = PlanNameOf(&dromer);
    if (EqualsNoCase(plan, "Human")) return;
    const int c = dromer.GetId();
    EngineObject* rok = scene.GetObject(kRok);
    EngineObject* swarf = scene.GetObject(kSwarf);
    const int b = CarrierOf(rok);
    const int held = CarrierOf(swarf);
    // Either the holder's id or the swarf's own, so a always names an object whose position can be
    // asked for. Above 3 it means that a goalie has it or that no dromer does.
    const int a = held >= 0 ? held : kSwarf;
    const char* behavior = BehaviorNameOf(&dromer);

    // Only the carrier himself is sent, and not while he is already running through a multiplier,
    // which would restart the choice on each call.
    if (enabled[0] && c <= 3 && b == c && !Is(behavior, "RunThroughMultiplier") &&
        !Is(behavior, "CompleatAnimation")) {
        const int m = ChooseMultiplier(scene, dromer);
        if (m != kNoMultiplier) Post(dromer, kMsgMultiplier, m);
    }
    if (enabled[1] && c <= 3) {
        // Odd ids look at dromer 0 and even ids at dromer 1, so the one examined is an opponent.
        const PlayerObject* other = Dromer(scene, (c & 1) ? 0 : 1);
        if (other && HealthOf(*other) <= DifficultyFactor(MatchDifficulty()) && b != c &&
            (Is(plan, "OffWing") || Is(plan, "Defense")))
            Post(dromer, kMsgFallBack);
    }
    if (enabled[3] && c <= 3 && a == c) {
        Post(dromer, kMsgFallBack);
        Post(dromer, kMsgTakeSwarf);
    }
    if (enabled[4] && swarf && c <= 3 && rok) {
        const char* rokBehavior = BehaviorNameOf(rok);
        const bool busy = Is(behavior, "RunThroughArmory") || Is(behavior, "GettingThere") ||
                          Is(behavior, "SkateToFaceOff") || Is(behavior, "CompleatAnimation");
        if (!Is(rokBehavior, "SitInGoal") && !Is(rokBehavior, "SitInStartgun") && !busy && b >= 0 &&
            Opponents(b, c) && a > 3) {
            EngineObject* s = scene.GetObject(a);
            EngineObject* carrier = scene.GetObject(b);
            // Flipping bit 1 gives the partner: 0 and 2 belong together, as do 1 and 3.
            EngineObject* mate = scene.GetObject(b ^ 2);
            EngineObject* goal = scene.GetObject(GoalAttackedBy(b));
            if (s && carrier && mate && goal) {
                const Point S = PositionOf(*s), C = PositionOf(*carrier), T = PositionOf(*mate);
                const Point G = PositionOf(*goal), P = PositionOf(dromer);
                // All four must hold: the target is within this dromer's own range, the carrier's
                // partner is at least as near to the carrier, the carrier is at least as near to
                // the goal, and this dromer is nearer to the target than the carrier is.
                if (Distance(P, S) <= GetRating(dromer.ratings, kArmoryRange) &&
                    Distance(C, P) >= Distance(C, T) && Distance(P, G) >= Distance(C, G) &&
                    Distance(P, S) < Distance(P, C))
                    Post(dromer, kMsgArmory, a);
            }
        }
    }
    // Goalies are called home only out of an attacking behaviour; the flag alone can come from the
    // other goalie.
    if (enabled[9] && (c == 4 || c == 5)) {
        if (Is(behavior, "Attack") || Is(behavior, "SecondaryAttack") ||
            Is(behavior, "SecondaryLeadAttack") || Is(behavior, "SecondaryOtherAttack"))
            Post(dromer, kMsgGoalieHome);
    }
}

bool AiManagesDromer(Sceneman& scene, int id) {
    if (id < 0 || id >= kDromers) return false;
    // Field dromers pair as 0 with 2 and 1 with 3, while goalie 4 is tied to dromer 0 and goalie 5
    // to dromer 1.
    const int partner = id < 4 ? id ^ 2 : id - 4;
    if (Is(PlanNameOf(scene.GetObject(id)), "Human") || Is(PlanNameOf(scene.GetObject(partner)), "Human"))
        return false;
    // Comes after the test for human plans, so automatic play does not take over a dromer under
    // such a plan.
    if (AutoPlayActive()) return true;
    return scene.viewedPlayer != id && scene.viewedPlayer != partner;
}

int ChooseSubstitute(Sceneman& scene, PlayerObject& dromer) {
    const int s = dromer.GetId();
    const TeamRecord* team = TeamOf(scene, s);
    if (!team) return -1;
    int A = -1, B = -1;
    // A becomes the first row allowed and B the last, so with three candidates the middle one is
    // passed over.
    for (int r = 0; r < kTeamRows; ++r) {
        if (!CanSubstitute(scene, s, r)) continue;
        if (A < 0)
            A = r;
        else
            B = r;
    }
    if (A < 0) return -1;
    // The row now playing in this place: ids 0, 1, 4 and 5 use the first playing row, 2 and 3 the
    // second.
    const int L = (s / 2) % 2 == 0 ? team->firstPlayingRow : team->secondPlayingRow;
    float condA = BenchRecovery(scene, *team, A);
    const bool fitA = condA > team->ratings[A][kMinSubIn] && condA > team->ratings[A][kSubOutDamage];
    if (B < 0) {
        // A starter, row 0 or 1, may be relieved by the only reserve however tired that one is. In
        // other cases the candidate must be fit.
        if (L < 2 && A >= 2) return A;
        return fitA ? A : -1;
    }
    float condB = BenchRecovery(scene, *team, B);
    if (L < 2) return A >= 2 && condA > condB ? A : B;
    const float outB = team->ratings[FixedPlansEnabled() ? B : A][kSubOutDamage];
    const bool fitB = condB > team->ratings[B][kMinSubIn] && condB > outB;
    if (!fitA) return fitB ? B : -1;
    if (!fitB) return A;
    // Starters are preferred slightly: row 0 at 40 counts as 42 and beats a reserve at 41. Below
    // 30 the preference ends and a fit reserve goes in.
    if (A < 2) {
        if (B >= 2 && condA < 30.0f) return B;
        condA *= 1.05f;
    }
    if (B < 2) condB *= 1.05f;
    return condA >= condB ? A : B;
}

// Calls back at most one starter per side: row 0 belongs to the slot equal to the side, row 1 to
// the slot two higher. Row 1 is tried only if row 0 may not enter or has not recovered beyond its
// threshold.
void ReturnStarter(Sceneman& scene, int side) {
    const TeamRecord* team = side == 0 ? scene.GetHomeTeam() : side == 1 ? scene.GetAwayTeam() : nullptr;
    if (!team) return;
    for (int row = 0; row < 2; ++row) {
        const int slot = side + 2 * row;
        if (!CanSubstitute(scene, slot, row) ||
            BenchRecovery(scene, *team, row) <= team->ratings[row][kSubInDamage])
            continue;
        if (EngineObject* dromer = scene.GetObject(slot)) Post(*dromer, kMsgSubstitute, row);
        return;
    }
}

void RunTeamAiChecks(Sceneman& scene) {
    // Taken once before any message is posted, so all six dromers are judged by the same flags.
    const std::array<bool, kCoachCheckSlots> enabled = CheckAITable(scene);
    for (int id = 0; id < kDromers; ++id) {
        if (PlayerObject* d = Dromer(scene, id)) CheckDromer(scene, *d, enabled);
    }
    for (int id = 0; id < kDromers; ++id) {
        PlayerObject* d = Dromer(scene, id);
        if (!d || !AiManagesDromer(scene, id)) continue;
        // A dromer stays in while his health is at or above his own threshold.
        if (GetRating(d->ratings, kSubOutDamage) <= HealthOf(*d)) continue;
        const int row = ChooseSubstitute(scene, *d);
        if (row != -1 && !Is(PlanNameOf(d), "Sideln")) Post(*d, kMsgSubstitute, row);
    }
    for (int side = 0; side < 2; ++side) {
        // The side doubles as the id of its first dromer, and the test includes the partner, so
        // both slots ReturnStarter may fill are covered.
        if (AiManagesDromer(scene, side)) ReturnStarter(scene, side);
    }
}
