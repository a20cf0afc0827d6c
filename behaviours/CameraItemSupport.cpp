/*
 * Holds the shared tuning values and the helpers that camera items build on. The lookups answer
 * null when an object is missing or of the wrong sort, while the vector helpers work on values and
 * leave their arguments alone. KeepInside changes its point in place.
 */
#include "behaviours/CameraItemSupport.h"

#include <algorithm>
#include <cmath>

#include "geometry/CollisionShape.h"
#include "scene/ArenaObjects.h"
#include "scene/CameraObject.h"
#include "scene/HudRenderer.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"

float g_CameraPullGain = 30.0f;
float g_CameraLookHeight = 2.0f;
float g_CameraAimHeight = 0.5f;
float g_CameraNormalLift = 1.0f;
uint8_t g_CameraChaseVariant = 0;
uint8_t g_TrajectoryAimOn = 1;

namespace camera_items {

CameraObject* AsCamera(EngineObject* owner) {
    return owner ? owner->AsCameraObject() : nullptr;
}

bool IsDromer(const EngineObject* object) {
    return object && object->GetId() < 6;
}

// The object must not be null: the dromer test accepts null, but the fallback reads the object's
// motion.
Vec3 TargetPosition(EngineObject* object) {
    if (IsDromer(object)) {
        const auto p = object->GetWorldPosition();
        return {p[0], p[1], p[2]};
    }
    return object->GetMotion()->position;
}

EngineObject* RokCarrier(Sceneman& scene) {
    auto* rok = dynamic_cast<RokObject*>(scene.GetObject(kRokId));
    // The carrier id is read only once the rok is known to be carried, and an id that names no
    // dromer also gives null.
    if (!rok || !rok->carried) return nullptr;
    EngineObject* carrier = scene.GetObject(rok->CarrierId());
    return IsDromer(carrier) ? carrier : nullptr;
}

EngineObject* HumanDromer(Sceneman& scene) {
    // Object 0 stands in while the scene has no human dromer set.
    return scene.humanDromer ? scene.humanDromer : scene.GetObject(0);
}

void KeepInside(Vec3& point) {
    const CollisionEllipsoid& e = g_InnerArenaEllipsoid;
    // The sum is 1 on the shell and larger outside. With all half-axes 10, a point at x = 20 gives
    // 4 and is moved to x = 10.
    if (point.x * point.x * e.invA2 + point.y * point.y * e.invB2 + point.z * point.z * e.invC2 <= 1.0f)
        return;
    const Vec3 origin{};
    const Vec3 direction{-point.x, -point.y, -point.z};
    Vec3 a, b;
    // A line through the centre always crosses the shell; without a crossing the point stays.
    if (e.IntersectLine(direction, origin, &a, &b) != 1) return;
    // The line crosses the shell on both sides of the centre; the nearer crossing keeps the point
    // on its own side.
    point = *NearerPoint(&point, &a, &b);
}

Vec3 Unit(Vec3 v) {
    NormalizeVector(&v);
    return v;
}
Vec3 Sum(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 Diff(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 Scaled(const Vec3& a, float k) {
    return {a.x * k, a.y * k, a.z * k};
}
float Length(const Vec3& a) {
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

void ShowReticle(const CameraObject& camera) {
    Renderer* hud = TheInfoBar();
    if (!hud) return;
    const HudSize view = hud->GetShotViewSize(), reticle = hud->GetReticleSize();
    // Scaling by the room left over keeps the whole reticle in view: a view 320 wide and a reticle
    // 20 wide put 0.5 at 150. A reticle larger than the view leaves no room and stays at 0.
    const int roomW = std::max(view.width - reticle.width, 0),
              roomH = std::max(view.height - reticle.height, 0);
    hud->ShowReticleAt(static_cast<int>(camera.reticleX * static_cast<float>(roomW)),
                       static_cast<int>(camera.reticleY * static_cast<float>(roomH)));
}

}  // namespace camera_items
