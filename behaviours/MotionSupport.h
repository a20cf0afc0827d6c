#pragma once
// What the motion items share: the tick time, objects by id, the rok's holder,
// the steering draw and the operand forms of their instructions.
#include <cstddef>
#include <cstdint>

#include "behaviours/base/AgendaItem.h"
#include "geometry/Vec3.h"
#include "scene/EngineObject.h"
#include "scene/Match.h"
#include "scene/ObjectDef.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"

class PlayerObject;

namespace motion {

// The marker a plan writes for the trigger value (_MESSAGE_DATA_).
constexpr uint32_t kMessageDataOperand = 0xABCDABCE;
constexpr int kRokId = 6;

inline Vec3 Plus(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 Sub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 Mul(const Vec3& v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}
inline float Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline float Length(const Vec3& v) {
    return VectorLength(&v);
}
// Zero for a vector too short to normalise.
inline Vec3 Unit(const Vec3& v) {
    Vec3 u;
    NormalizedCopy(&v, &u);
    return u;
}
// The z component of a × b.
inline float CrossZ(const Vec3& a, const Vec3& b) {
    return a.x * b.y - a.y * b.x;
}

// The scene's tick time in seconds; the fixed step when no scene runs.
inline float TickTime() {
    const float tickTime = MatchTickTime();
    return tickTime > 0.0f ? tickTime : 1.0f / 30.0f;
}
// The match time of the running tick in milliseconds; 0 without a match.
int32_t TickTimeMs();
// The object with that id, or null (ids outside 0..101 name none).
inline EngineObject* ObjectById(int32_t id) {
    if (id < 0 || id >= kObjectIdCount) return nullptr;
    const Sceneman* scene = TheSceneman();
    return scene ? scene->GetObject(id) : nullptr;
}
inline SurfaceMotion* MotionOf(EngineObject* object) {
    return object ? object->GetMotion() : nullptr;
}
inline Vec3 PositionOf(EngineObject* object) {
    const float* p = object ? object->GetPosition() : nullptr;
    return p ? Vec3{p[0], p[1], p[2]} : Vec3{};
}
inline PlayerObject* AsPlayer(EngineObject* object) {
    return object && object->GetId() < 6 ? object->AsPlayerObject() : nullptr;
}
// The id of the dromer holding the rok, or -1.
inline int RokHolderId() {
    const SurfaceMotion* rok = MotionOf(ObjectById(kRokId));
    if (!rok || !rok->attachment) return -1;
    return rok->attachment->ownerWord < 6 ? rok->attachment->ownerWord : -1;
}
inline bool HoldsRok(EngineObject* object) {
    return object && RokHolderId() == static_cast<int>(object->GetId());
}
// 1 + 0.01 (u mod 50) of one fresh draw u of the shared stream.
float SteeringRandomFactor();
// Posts message m with value to object; nothing for a null object.
void Post(EngineObject* object, int m, int value = 0);

// The operand count of an instruction, its kind operand included.
std::size_t OperandCount(const PlanInstruction* instruction);
int32_t OperandValueOf(const PlanInstruction* instruction, std::size_t n);
float OperandFloat(const PlanInstruction* instruction, std::size_t n);
// An object id operand: a 16-bit id, a run-time pronoun evaluated for the
// owner, or (when allowed) the trigger value for _MESSAGE_DATA_.
int32_t OperandObjectId(const PlanInstruction* instruction, std::size_t n, EngineObject* owner,
                        uint32_t triggerValue, bool messageData);

// The shared world points that plans and items name by index 0..9; null for
// any other index. Entries 0 and 1 start at the origin; 2 to 9 are derived
// from the arena on first use, 8 and 9 being the goal points that the even-id
// and the odd-id goalie keep (the North and the South end).
constexpr int kPlanPositionCount = 10;
constexpr int kEvenGoalPointEntry = 8;
Vec3* PlanPositionEntry(int64_t index);
// Puts the table back as a match starts: entries 0 and 1 at the origin, 2 to 9
// at their points derived from the arena.
void DerivePlanPositions();

// Turns the record to the point at once at its speed, with no facing offset;
// a surface without a normal there is fatal.
void AimAt(SurfaceMotion& m, const Vec3& point);
// The signed angle from the heading to the direction of the point, for the
// record's facing offset.
float FacingOffsetToward(const SurfaceMotion& m, const Vec3& point);

// The steering law's sideways push toward the goal along d: harder the
// further the goal lies off the heading, none straight ahead or behind.
void PushTowardGoal(SurfaceMotion& m, const Vec3& d, float gain);
// The cosine between the heading and d, both flattened onto the floor.
float FlatCosine(const Vec3& heading, const Vec3& d);
// Message 44 on the first tick inside the arrival distance; the flag clears outside.
void MarkArrival(EngineObject* owner, bool inside, uint8_t& arrived);
// Rating 3 scaled by the condition; 0 for an owner that is no dromer.
float SteeringRating(EngineObject* owner);

// The arena surface height under (x, y).
float ArenaHeight(float x, float y);

}  // namespace motion
