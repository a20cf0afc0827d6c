#pragma once
#include <cstdint>

#include "geometry/Vec3.h"

class AgendaItem;
class CollisionShape;
class EngineObject;
class TransformObject;
struct BubbleAttach;
struct ObjectDef;

// Keyboard control bits of a tick.
constexpr uint16_t kControlForward = 0x01;
constexpr uint16_t kControlTurnModifier = 0x02;
constexpr uint16_t kControlTurnPositive = 0x04;
constexpr uint16_t kControlTurnNegative = 0x08;
constexpr uint16_t kControlHoldBoost = 0x40;

// The hold-boost and turn-modifier state of keyboard steering. It is program-wide, not per object:
// only the keyboard-controlled dromer steers this way.
struct SteeringLatches {
    bool holdBoostHeld = false;
    bool releaseTimeSet = false;
    int32_t releaseTime = 0;  // match time in ms at which hold-boost was let go
    bool turnModifier = false;
};
extern SteeringLatches g_SteeringLatches;

// The per-object motion record: position, velocity, heading, the surface the object moves on and the
// head of its agenda-item list. Speeds are per tick, accelerations per tick squared; every tick starts
// by rescaling them to that tick's length.
struct alignas(64) SurfaceMotion {
    // What every tick reads (the rescale of the speeds, the owner and its
    // agenda) in the first cache line.
    EngineObject* owner = nullptr;
    AgendaItem* agendaHead = nullptr;
    float speed = 0.0f;
    Vec3 velocity;
    float acceleration = 0.0f;
    float gravity = 0.0f;
    float gravityFactor = 0.0f;
    float speedLimit = 0.0f;
    float baseSpeed = 0.0f;
    float accelerationPerTick = 0.0f;
    float baseAcceleration = 0.0f;
    Vec3 accelerationVector;
    Vec3 heading;
    Vec3 travelDirection;
    Vec3 position;
    Vec3 previousPosition;
    const BubbleAttach* attachment = nullptr;
    const CollisionShape* surface = nullptr;
    Vec3 surfaceNormal;
    Vec3 sideForce;
    float restitution = 0.0f;
    Vec3 glideVelocity;  // units per second, read by the gliding item
    Vec3 velocityRing[4];
    Vec3 pullRing[4];
    int32_t ringIndex = 0;
    Vec3 reservedVector;
    float thrust = 0.0f;
    float sideRate = 0.0f;
    float reservedRate = 0.0f;
    uint16_t controlFlags = 0;
    uint16_t previousControlFlags = 0;
    float headingAngle = 0.0f;
    float steeringScale = 0.0f;
    float friction = 0.0f;  // 1 or more makes keyboard turns instant
    uint8_t reservedByte = 0;
    Vec3 followDirection;
    Vec3 followTarget;

    void Reset() { *this = SurfaceMotion{}; }
    void Init(EngineObject* obj, ObjectDef& def);
    // One tick of the owner: rescale, agenda chain, plan, a dromer's condition.
    void Tick();
    void Rescale();
    void ResetSpeeds();

    // Placements of the behaviours: on the surface, flat, in place, in flight.
    void InitOnSurface();
    void SetFlat(Vec3& point);
    void ResetVelocity();
    void LaunchDiagonal();

    // Moves.
    void Land();
    void RefreshNormal();
    bool FallStep();
    bool FallStepScaled(float factor);
    bool Bounce();
    void FollowPath();
    bool Strafe(int side, float amount);
    void Steer();
    void UpdateSteering();
    void ApplyTurn();
    // Moves the object by the x and z offsets that the animation left in its root component.
    void CommitRootOffset();
    // The arithmetic of the commit: position moves by the root's local x and z offsets turned into
    // the world, and those offsets are cleared from the local transform.
    static void CommitOffset(Vec3& position, TransformObject& rootLocal, const TransformObject& rootWorld);

private:
    // After a move: the speed, and the heading when the object really moves.
    bool TakeSpeedAndHeading();
};
