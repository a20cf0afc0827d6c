#pragma once
// The terms the plan decisions share: the sides and who plays with whom, a
// dromer's health, who holds the rok, distances and motion, the match clock,
// the raw random draw, collision objects and the WITH form's data block.
// Every decision family under plans/decisions reads the match through these.
#include <cstdint>

#include "geometry/Vec3.h"
#include "plans/base/PlanInstruction.h"

class BoundBubble;
class EngineObject;
class GameBehaviorObject;
class PlanCall;
class PlayerObject;
class RokObject;

namespace plan {

// Object ids the decisions name.
constexpr int32_t kFirstGoalieId = 4;
constexpr int32_t kDromerIdCount = 6;  // 0 to 3 skate, 4 and 5 keep goal
constexpr int32_t kRokId = 6;
constexpr int32_t kNorthGoalId = 7;
constexpr int32_t kMineId = 54;
constexpr int32_t kSwarfId = 55;

// Rating slots read by more than one decision.
constexpr int kRatingShotAccuracy = 6;
constexpr int kRatingRokHandling = 13;
constexpr int kRatingHealth = 15;

// Sides: even ids play at home, odd ids away.
constexpr int32_t SideOf(int32_t id) {
    return id & 1;
}
constexpr int32_t PartnerOf(int32_t d) {
    return d < 4 ? (d + 2) & 3 : d & 3;
}
constexpr int32_t FirstOpponentOf(int32_t d) {
    return (d & 1) ^ 1;
}
constexpr int32_t SecondOpponentOf(int32_t d) {
    return FirstOpponentOf(d) | 2;
}
constexpr int32_t OwnGoalieOf(int32_t d) {
    return 4 + (d & 1);
}
constexpr int32_t OpposingGoalieOf(int32_t d) {
    return 5 - (d & 1);
}

// The scene's object of an id, or null (no scene, an id outside the table, an empty slot).
EngineObject* ObjectById(int32_t id);
// The dromer or goalie of an id, or null when that object is none.
PlayerObject* DromerById(int32_t id);
PlayerObject* AsDromer(EngineObject* object);
RokObject* TheRok();

// The health threshold: 3, 6 or 9 for Difficulty 0, 1 or 2.
float DifficultyFactor();
float Health(const PlayerObject& dromer);
// A dromer is out at or below the threshold and fit above it; an object that
// is no dromer is neither.
bool IsOut(const EngineObject* object);
bool IsFit(const EngineObject* object);
// The owner's side leads on the score.
bool IsLeading(int32_t id);
// Of a Win/Lose pair of ratings, the one for the score as it stands.
float WinLoseRating(const PlayerObject& dromer, int winRating, int loseRating);

// A side's players (0 home, 1 away) all knocked out, or all at most at the
// health threshold; "no" until the match rules answer.
bool AllPlayersKnockedOut(int32_t side);
bool AllPlayersNearlyOut(int32_t side);

// The human-controlled dromer's id (0 while nobody plays one).
int32_t HumanDromerId();
// Set when control switched to the other dromer of the human's side.
bool ControlSwitched();

// An object's holder: the id at the head of its attachment record while one
// is set and below 6, else -1.
bool IsAttached(EngineObject* object);
int32_t HolderOf(EngineObject* object);
int32_t RokHolder();
// -1 without a rok.
int32_t RokCarrierId();

// The behaviour an object's running plan is in, or null.
GameBehaviorObject* CurrentBehaviorOf(EngineObject* object);

// Motion: the simulated position, and the motion record's velocity, unit
// heading and per-tick speed.
Vec3 PositionOf(EngineObject& object);
Vec3 VelocityOf(EngineObject& object);
Vec3 HeadingOf(EngineObject& object);
float SpeedOf(EngineObject& object);
float Distance2(EngineObject& a, EngineObject& b);
float Distance(EngineObject& a, EngineObject& b);
// The cone cosine for a pass over distance d.
float PassCone(float d);

// The match time the tick started at, in ms.
uint32_t MatchTimeMs();
// Ticks a second and seconds a tick.
float TickRate();
float TickSeconds();

// One draw of the shared random stream as its 31-bit value, and as a unit value in [0, 1).
uint32_t RawDraw();
double UnitDraw();

// The collision object of an id; a missing one is reported fatally and gives null.
BoundBubble* CollisionObject(int16_t id);
// The object a collision object belongs to; an unmapped id is reported fatally.
int32_t CollisionObjectModel(int16_t id);

// A decision of the WITH form reads its arguments only from a real data block
// in operand 1; anything else there is refused with the body's error text.
const PlanInstruction& RequireDataBlock(const PlanCall& call);

// Program-wide stamps of the decisions that space their answers: 0 at
// start-up and never reset, so they carry over from one match to the next.
struct DecisionStamps {
    uint32_t randomAnswer = 0;  // the last drawn answer of the spaced random choice
    uint32_t passRequest = 0;   // the last pass request
    uint32_t passAnswer = 0;    // the last answer of the pass chooser
};
extern DecisionStamps g_DecisionStamps;

}  // namespace plan

// The plan switch: a plan action sets it, a decision tests it.
extern uint8_t g_PlanSwitch;
