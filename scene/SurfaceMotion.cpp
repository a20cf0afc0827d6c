#include "scene/SurfaceMotion.h"

#include <cmath>

#include "behaviours/base/AgendaItem.h"
#include "plans/base/PlanRuntime.h"
#include "scene/EngineObject.h"
#include "scene/ObjectDef.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"

void SurfaceMotion::Init(EngineObject* obj, ObjectDef& def) {
    owner = obj;
    position = previousPosition = Vec3{def.x, def.y, def.z};
    speed = 0.0f;
    Sceneman* scene = TheSceneman();
    surface = scene ? scene->GetEnvironmentSurface() : nullptr;
    const float tickTime = scene ? scene->tickTime : 0.0f;
    const float tickTime2 = scene ? scene->tickTime2 : 0.0f;
    friction = def.friction;
    restitution = def.elasticity;
    acceleration = 0.0f;
    baseSpeed = def.speed;
    baseAcceleration = def.acceleration;
    speedLimit = tickTime * baseSpeed;
    accelerationPerTick = tickTime2 * baseAcceleration;
    steeringScale = 1.0f;
    gravityFactor = 32.0f;
    gravity = scene ? scene->tickScale : 0.0f;
    if (def.azimuth < 0.0f) def.azimuth += 360.0f;
    const float radians = def.azimuth * 0.0174532925f;
    heading = Vec3{std::cos(radians), -std::sin(radians), 0.0f};
    headingAngle = radians;
}

void SurfaceMotion::Rescale() {
    Sceneman* scene = TheSceneman();
    if (!scene) return;
    const float r = scene->tickTime * scene->previousTickRate;
    const float r2 = scene->tickTime2 * scene->previousTickRate2;
    speed *= r;
    velocity.x *= r;
    velocity.y *= r;
    velocity.z *= r;
    acceleration *= r2;
    gravity = scene->tickTime2 * gravityFactor;
    speedLimit = scene->tickTime * baseSpeed;
    accelerationPerTick = scene->tickTime2 * baseAcceleration;
}

void SurfaceMotion::Tick() {
    Rescale();
    if (!owner) return;
    const int state = owner->GetControlState();
    if (agendaHead) {
        if (state == 1 || state == 2) {
            agendaHead->Process(0);
        } else if (state == 3) {
            agendaHead->ProcessRemote(0);
        }
    }
    if (PlanRuntime* plan = owner->GetPlanRuntime()) plan->Tick();
    if (owner->GetTypeCode() == 1) {
        if (auto* player = dynamic_cast<PlayerObject*>(owner)) player->UpdateCondition();
    }
}
