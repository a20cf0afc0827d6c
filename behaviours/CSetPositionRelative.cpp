/*
 * Each tick works out a world point from the reference object and writes it through targetPoint.
 * The point lives outside the item, in the plan position table or wherever SetTargetPoint was
 * aimed, so whoever reads it there sees the new place. Without a reference, a point or an owner
 * the tick is just passed on.
 */
#include "behaviours/CSetPositionRelative.h"

#include <cmath>

#include "behaviours/MotionSupport.h"
#include "geometry/CollisionShape.h"
#include "scene/PlayerObject.h"
#include "scene/SurfaceMotion.h"

using namespace motion;

namespace {
constexpr int kMessageFarOff = 70;
constexpr int kFarOffValue = 150;

float OwnerSurfaceHeight(EngineObject* owner, float x, float y, float fallback) {
    const SurfaceMotion* m = MotionOf(owner);
    return m && m->surface ? m->surface->SurfaceHeight(x, y) : fallback;
}
}  // namespace

void CSetPositionRelative::Process(int32_t arg) {
    if (reference && targetPoint && owner) {
        if (mode == kTowardCentre) {
            const Vec3 r = PositionOf(reference);
            const PlayerObject* player = AsPlayer(owner);
            const Vec3 o = PositionOf(player ? ObjectById(player->focusId) : nullptr);
            // Five units from the reference toward x = 0 at the focus object's y: from (30, 0)
            // with a focus y of 40 the direction is (-0.6, 0.8), which puts the point at (27, 4).
            const Vec3 u = Mul(Unit(Vec3{-r.x, o.y - r.y, 0.0f}), 5.0f);
            targetPoint[0] = r.x + u.x;
            targetPoint[1] = r.y + u.y;
            // Needs the new x and y, so it comes after them; without a surface the old z stays.
            targetPoint[2] = OwnerSurfaceHeight(owner, targetPoint[0], targetPoint[1], targetPoint[2]);
            // Only the distance in y counts, and the message is posted again on each tick it stays
            // above 25.
            if (std::fabs(targetPoint[1] - PositionOf(owner).y) > 25.0f)
                Post(owner, kMessageFarOff, kFarOffValue);
        } else if (mode == kAtOffset) {
            const Vec3 local{offset[0], offset[1], offset[2]};
            Vec3 world;
            // The offset turns and moves with the reference, as it goes through its whole world
            // transform.
            reference->GetWorldTransform().TransformPoint(&local, &world);
            targetPoint[0] = world.x;
            targetPoint[1] = world.y;
            targetPoint[2] = world.z;
        }
    }
    if (next) next->Process(arg);
}

void CSetPositionRelative::InitFromInstruction(EngineObject* itemOwner, GameBehaviorObject* behavior,
                                               const PlanInstruction* instruction, uint32_t value) {
    (void)value;
    Init(itemOwner, behavior);
    reference = ObjectById(static_cast<int16_t>(OperandValueOf(instruction, 1)));
    // An index past the table leaves the item with nothing to write.
    Vec3* entry = PlanPositionEntry(OperandValueOf(instruction, 2));
    // The three coordinates are written through a pointer to x, which relies on x, y and z lying
    // in a row.
    targetPoint = entry ? &entry->x : nullptr;
    mode = static_cast<int16_t>(OperandValueOf(instruction, 3));
}

void CSetPositionRelative::SetOffset(const float* point) {
    if (!point) return;
    offset[0] = point[0];
    offset[1] = point[1];
    offset[2] = point[2];
}

void CSetPositionRelative::SetTargetPoint(float* point) {
    targetPoint = point;
    // The height comes from the owner's surface, so Init must have set the owner before this call.
    if (point) point[2] = OwnerSurfaceHeight(owner, point[0], point[1], point[2]);
}

void CSetPositionRelative::SetTarget(int32_t id) {
    reference = ObjectById(id);
}

void CSetPositionRelative::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
    // Init clears the reference, point and offset, so the setters have to be called after it.
    reference = nullptr;
    targetPoint = nullptr;
    offset[0] = offset[1] = offset[2] = 0.0f;
    mode = 0;
}

void CSetPositionRelative::Release() {
    reference = nullptr;
    targetPoint = nullptr;
    offset[0] = offset[1] = offset[2] = 0.0f;
    mode = 0;
    ReleaseToPool();
}
