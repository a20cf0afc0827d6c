#pragma once
#include <cstdint>

#include "geometry/Vec3.h"

class AgendaItem;
class CollisionShape;
class EngineObject;
struct BubbleAttach;
struct ObjectDef;

// The per-object motion record: position, velocity, heading, the surface the
// object moves on and the head of its agenda-item list. Speeds are per tick.
struct SurfaceMotion {
    EngineObject* owner = nullptr;
    AgendaItem* agendaHead = nullptr;
    float acceleration = 0.0f;
    float speedLimit = 0.0f;
    float baseSpeed = 0.0f;
    Vec3 accelerationVector;
    Vec3 velocity;
    Vec3 heading;
    Vec3 travelDirection;
    Vec3 position;
    Vec3 previousPosition;
    const BubbleAttach* attachment = nullptr;
    const CollisionShape* surface = nullptr;
    Vec3 surfaceNormal;
    float gravity = 0.0f;
    Vec3 sideForce;
    float restitution = 0.0f;
    Vec3 glideVelocity;
    Vec3 velocityRing[4];
    Vec3 pullRing[4];
    int32_t ringIndex = 0;
    Vec3 reservedVector;
    float thrust = 0.0f;
    float sideRate = 0.0f;
    float reservedRate = 0.0f;
    uint16_t controlFlags = 0;
    uint16_t previousControlFlags = 0;
    float gravityFactor = 0.0f;
    float headingAngle = 0.0f;
    float steeringScale = 0.0f;
    float accelerationPerTick = 0.0f;
    float baseAcceleration = 0.0f;
    float friction = 0.0f;
    float speed = 0.0f;
    uint8_t reservedByte = 0;
    void* inputSource = nullptr;  // network play only; never set here
    Vec3 followDirection;
    Vec3 followTarget;

    void Reset() { *this = SurfaceMotion{}; }
    void Init(EngineObject* obj, ObjectDef& def);
    void Rescale();
    // One tick of the owner: rescale, agenda chain, plan, a dromer's condition.
    void Tick();
};
