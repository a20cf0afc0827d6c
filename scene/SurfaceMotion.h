#pragma once
#include <cstdint>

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
    float accelerationVector[3] = {};
    float velocity[3] = {};
    float heading[3] = {};
    float travelDirection[3] = {};
    float position[3] = {};
    float previousPosition[3] = {};
    const BubbleAttach* attachment = nullptr;
    const CollisionShape* surface = nullptr;
    float surfaceNormal[3] = {};
    float gravity = 0.0f;
    float sideForce[3] = {};
    float restitution = 0.0f;
    float glideVelocity[3] = {};
    float velocityRing[4][3] = {};
    float pullRing[4][3] = {};
    int32_t ringIndex = 0;
    float reservedVector[3] = {};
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
    float followDirection[3] = {};
    float followTarget[3] = {};

    void Reset() { *this = SurfaceMotion{}; }
    void Init(EngineObject* obj, ObjectDef& def);
    void Rescale();
    // One tick of the owner: rescale, agenda chain, plan, a dromer's condition.
    void Tick();
};
