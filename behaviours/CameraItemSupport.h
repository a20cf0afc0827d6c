#pragma once
// What the camera items share: the tuning values the plans set, the camera
// and target lookups, and the clamp that keeps a camera inside the drome.
#include <cstdint>

#include "geometry/Vec3.h"

class CameraObject;
class EngineObject;
class Sceneman;

extern float g_CameraPullGain;
extern float g_CameraLookHeight;
extern float g_CameraAimHeight;
extern float g_CameraNormalLift;
extern uint8_t g_CameraChaseVariant;
extern uint8_t g_TrajectoryAimOn;

namespace camera_items {

constexpr int kRokId = 6;

CameraObject* AsCamera(EngineObject* owner);
bool IsDromer(const EngineObject* object);
// A dromer's root component in the world; any other object's motion position.
Vec3 TargetPosition(EngineObject* object);
// The dromer carrying the rok, or null.
EngineObject* RokCarrier(Sceneman& scene);
EngineObject* HumanDromer(Sceneman& scene);
// Moves a point outside the inner drome back onto it along the line to the centre.
void KeepInside(Vec3& point);
Vec3 Unit(Vec3 v);
Vec3 Sum(const Vec3& a, const Vec3& b);
Vec3 Diff(const Vec3& a, const Vec3& b);
Vec3 Scaled(const Vec3& a, float k);
float Length(const Vec3& a);
// Shows the HUD's reticle for this frame inside the shot view, at the camera's
// 0..1 reticle position; nothing without a HUD.
void ShowReticle(const CameraObject& camera);

}  // namespace camera_items
