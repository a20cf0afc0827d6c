/*
 * Answers questions about the match for plan decisions, reading the scene, the match and the match
 * port afresh on each call. Lookups by id go through ObjectById and narrow the result with
 * dynamic_cast, so a missing scene, an empty slot or an object of the wrong kind becomes null, and
 * from there "no", 0 or -1. The position, motion and distance helpers take references instead and
 * expect an object that is there.
 */
#include "plans/DecisionTerms.h"

#include <cmath>
#include <numbers>

#include "behaviours/base/PlanError.h"
#include "geometry/RandomStream.h"
#include "plans/Interpreter.h"
#include "plans/PlanCall.h"
#include "plans/base/Interactor.h"
#include "scene/ArenaObjects.h"
#include "scene/BoundBubble.h"
#include "scene/Match.h"
#include "scene/MatchPort.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"
#include "scene/Substitutions.h"
#include "scene/SurfaceMotion.h"

uint8_t g_PlanSwitch = 0;

namespace plan {

DecisionStamps g_DecisionStamps;

EngineObject* ObjectById(int32_t id) {
    const Sceneman* scene = TheSceneman();
    return scene ? scene->GetObject(id) : nullptr;
}

PlayerObject* AsDromer(EngineObject* object) {
    return dynamic_cast<PlayerObject*>(object);
}

PlayerObject* DromerById(int32_t id) {
    return AsDromer(ObjectById(id));
}

RokObject* TheRok() {
    return dynamic_cast<RokObject*>(ObjectById(kRokId));
}

float DifficultyFactor() {
    // The leading :: is needed: inside plan the plain name finds this function, which takes no
    // argument and hides the global one.
    return ::DifficultyFactor(MatchDifficulty());
}

float Health(const PlayerObject& dromer) {
    return GetRating(dromer.ratings, kRatingHealth);
}

bool IsOut(const EngineObject* object) {
    const auto* dromer = dynamic_cast<const PlayerObject*>(object);
    return dromer && Health(*dromer) <= DifficultyFactor();
}

bool IsFit(const EngineObject* object) {
    const auto* dromer = dynamic_cast<const PlayerObject*>(object);
    return dromer && Health(*dromer) > DifficultyFactor();
}

bool IsLeading(int32_t id) {
    const Match* match = TheMatch();
    return match && match->IsTeamLeading(SideOf(id));
}

float WinLoseRating(const PlayerObject& dromer, int winRating, int loseRating) {
    // Without a match IsLeading answers no, so loseRating is the one taken.
    return GetRating(dromer.ratings, IsLeading(dromer.GetId()) ? winRating : loseRating);
}

bool AllPlayersKnockedOut(int32_t side) {
    const Sceneman* scene = TheSceneman();
    return scene && TheMatchPort().AllPlayersKnockedOut(*scene, side);
}

bool AllPlayersNearlyOut(int32_t side) {
    const Sceneman* scene = TheSceneman();
    return scene && TheMatchPort().AllPlayersNearlyOut(*scene, side);
}

int32_t HumanDromerId() {
    const Sceneman* scene = TheSceneman();
    // 0 is also the id of a dromer, so the result alone does not tell "nobody" from dromer 0.
    return scene && scene->humanDromer ? scene->humanDromer->GetId() : 0;
}

bool ControlSwitched() {
    const Match* match = TheMatch();
    return match && match->controlSwitch != 0;
}

bool IsAttached(EngineObject* object) {
    const SurfaceMotion* motion = object ? object->GetMotion() : nullptr;
    return motion && motion->attachment;
}

int32_t HolderOf(EngineObject* object) {
    // IsAttached has tested the object and its motion record, which lets the next line follow both
    // pointers.
    if (!IsAttached(object)) return -1;
    const int32_t holder = object->GetMotion()->attachment->ownerWord;
    return holder < kDromerIdCount ? holder : -1;
}

int32_t RokHolder() {
    return HolderOf(ObjectById(kRokId));
}

int32_t RokCarrierId() {
    const RokObject* rok = TheRok();
    return rok ? rok->CarrierId() : -1;
}

GameBehaviorObject* CurrentBehaviorOf(EngineObject* object) {
    const PlanRuntime* running = object ? object->GetPlanRuntime() : nullptr;
    return running ? running->currentBehavior : nullptr;
}

Vec3 PositionOf(EngineObject& object) {
    const float* p = object.GetPosition();
    return {p[0], p[1], p[2]};
}

// This, HeadingOf and SpeedOf follow the motion record untested, so the object must have one.
Vec3 VelocityOf(EngineObject& object) {
    return object.GetMotion()->velocity;
}

Vec3 HeadingOf(EngineObject& object) {
    return object.GetMotion()->heading;
}

float SpeedOf(EngineObject& object) {
    return object.GetMotion()->speed;
}

// The squared distance, enough for comparing ranges without a root: objects 3 and 4 apart on two
// axes give 25 here and 5 from Distance.
float Distance2(EngineObject& a, EngineObject& b) {
    const Vec3 pa = PositionOf(a), pb = PositionOf(b);
    Vec3 d;
    SubtractVectors(&pa, &pb, &d);
    return DotProduct(&d, &d);
}

float Distance(EngineObject& a, EngineObject& b) {
    return std::sqrt(Distance2(a, b));
}

float PassCone(float d) {
    constexpr double kThird = std::numbers::pi / 3.0;
    // The angle shrinks as d grows: d = 0 gives cos 120° = -0.5, d = 250 gives cos 60° = 0.5 and d
    // = 500 gives cos 0° = 1. Past 500 the cosine falls again.
    return static_cast<float>(std::cos(kThird + (250.0 - d) * kThird * 0.004));
}

uint32_t MatchTimeMs() {
    const Match* match = TheMatch();
    return match ? static_cast<uint32_t>(match->GetTickMatchTimeMs()) : 0;
}

float TickRate() {
    return MatchTickRate();
}

float TickSeconds() {
    return MatchTickTime();
}

uint32_t RawDraw() {
    return RandomDrawHash() >> 1;
}

double UnitDraw() {
    // The largest draw, 2^31 - 1, times 2^-31 stays just below 1, and a double holds it exactly.
    // Narrowing the result to float could round it up to 1.
    return static_cast<double>(RawDraw()) * 0x1p-31;
}

BoundBubble* CollisionObject(int16_t id) {
    Sceneman* scene = TheSceneman();
    return scene ? scene->GetColObjPtr(id) : nullptr;
}

int32_t CollisionObjectModel(int16_t id) {
    return MapColObjToModel(id);
}

const PlanInstruction& RequireDataBlock(const PlanCall& call) {
    const PlanInstruction* block = call.DataBlock();
    // The throw abandons the rest of the interactor's body; GamePlanService::FireColl and FireMsg
    // catch it and report its text.
    if (!block) throw PlanError(kInvalidBodyInstruction);
    return *block;
}

}  // namespace plan
