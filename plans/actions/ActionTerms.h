#pragma once
// What the rok, hit and motion actions share: objects by id, the tick's time
// values, the raw random draws, the interactor's two colliding objects and
// small vector arithmetic.
#include <cstdint>

#include "behaviours/MotionSupport.h"
#include "geometry/Vec3.h"
#include "plans/DecisionTerms.h"

class AgendaItem;
class EngineObject;
class GameBehaviorObject;
class ParticleSystem;
class PlanCall;
class PlayerObject;
class RokObject;
struct SurfaceMotion;

namespace act {

using plan::AsDromer;
using plan::DromerById;
using plan::kDromerIdCount;
using plan::kMineId;
using plan::kRatingHealth;
using plan::kRokId;
using plan::kSwarfId;
using plan::ObjectById;
using plan::PositionOf;
using plan::RawDraw;
using plan::TickRate;

constexpr int32_t kSouthGoalId = 8;
constexpr int32_t kMainCameraId = 9;
constexpr int32_t kSoundManId = 24;

RokObject* AsRok(EngineObject* object);

// The tick time in seconds and its square.
float TimeScale();
float TimeScale2();
// The ratings record's rating n, raw and scaled by the condition.
float Rating(const PlayerObject& dromer, int n);
float ScaledRating(const PlayerObject& dromer, int n);
int Difficulty();
// The human-controlled dromer's id; -1 (not 0) while nobody plays one.
int32_t HumanDromerId();

// A uniform number in [0, 1), one draw.
float UnitDraw();

// The owner of collision object n (reported when it does not exist).
EngineObject* BubbleOwner(int16_t n);
// The owners of the collision interactor's bubbles A and B; null for a
// message interactor.
EngineObject* OwnerA(const PlanCall& call);
EngineObject* OwnerB(const PlanCall& call);

// The id at the head of the object's attachment, or -1 while it is free.
int32_t HolderOf(EngineObject* object);
// Posts message msg to the object when it exists, with the owner as sender.
void Send(EngineObject* to, int msg, int value, const PlanCall& call);
void Send(int32_t to, int msg, int value, const PlanCall& call);
// The behaviour's first agenda item when it is of the kind, else null: an
// item of another kind is left alone.
AgendaItem* FirstItemOfKind(GameBehaviorObject* behavior, int16_t kind);
// Adds a relaxing yaw of the angle and decay rate to the object's agenda.
void AddRelaxYaw(EngineObject& object, GameBehaviorObject* behavior, float angle, float rate);
// Runs the explosion until its debris dies out: an explosion animation on
// its own agenda.
void AnimateExplosion(ParticleSystem& explosion);
// When the scene has explosions on and one of them is idle: that one goes off
// at the point, turned toward the direction, with Spawn(count, speed).
void IdleExplosion(const Vec3& at, const Vec3& direction, float count, float speed);

using motion::Dot;
using motion::Length;
using motion::Mul;
using motion::Plus;
using motion::Sub;
using motion::Unit;

}  // namespace act

namespace plan {

// Operand i is a run-time pronoun (0xFEDCnnnn) as the plan wrote it.
bool IsPronounOperand(const PlanCall& call, int i);

}  // namespace plan

// How strongly the main camera smooths its motion; a plan action sets it and
// turns it into the camera's smoothing windows.
extern float g_CameraSmoothing;
