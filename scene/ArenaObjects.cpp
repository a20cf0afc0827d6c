/*
 * Poses three kinds of arena object and picks what they show or offer for collision. The rok
 * displays at most one component, chosen from its carried, side and multiplier state; swapping its
 * definition therefore ends by choosing again. The goal sets its components at their pivots before
 * its first transform update. The ramp works out four sloping faces on first use, then finds the
 * one belonging to a point by comparing x and z in its own space.
 */
#include "scene/ArenaObjects.h"

#include <cstdlib>

#include "scene/GameplayGeometry.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"

RokObject::RokObject(int id, ObjectDef* def) : EngineObject(id, def) {
    flags |= kFlagNeverCulled;
    for (int i = 1; i < componentCount; ++i) components[i].SetFlags(kModCompHidden);
    carried = 0;
}

void RokObject::SetCarrierModel(int id) {
    Sceneman* scene = TheSceneman();
    if (!scene) return;
    ObjectDef* def = nullptr;
    if (id == -1) {
        def = scene->GetArenaRokDefinition();
    } else if (id >= 0 && id <= 3) {
        def = scene->GetTeamRokDefinition(id);
    }
    if (!def) return;
    scene->ReplaceObjectDefinition(GetId(), def);
    UpdateTransformAtLod();
    carried = id != -1;
    UpdateLightParts();
}

// Being carried outranks side, and side outranks the multiplier. The multiplier's sign is ignored,
// so -2 and 2 both give part 7. A level such as 3 gives -1, and UpdateLightParts then leaves every
// part hidden.
int RokObject::LightPart() const {
    if (carried) return 0;
    if (side != -1) return 2;
    switch (std::abs(multiplierLevel)) {
        case 0:
        case 1:
            return 0;
        case 2:
            return 7;
        case 4:
            return 8;
        default:
            return -1;
    }
}

void RokObject::UpdateLightParts() {
    for (int i = 0; i < componentCount; ++i) components[i].SetFlags(kModCompHidden);
    const int part = LightPart();
    if (part >= 0 && part < componentCount) components[part].ClearFlags(kModCompHidden);
}

void RokObject::UpdateTransformAtLod() {
    flags |= kFlagTransformUpdated;
    orientation.Compose(&worldTransform, &baseTransform);
    for (int i = 0; i < componentCount; ++i) {
        ModComp& c = components[i];
        if (c.GetFlags() & kModCompHidden) continue;
        Vec3 lift;
        // Raises the centre off the surface by the part's radius: with normal (0, 1, 0) and radius
        // 2 it sits 2 above motion->position.
        ScaledVector(&motion->surfaceNormal, c.sphereRadius, &lift);
        worldTransform.AddTranslation(motion->position.x + lift.x, motion->position.y + lift.y,
                                      motion->position.z + lift.z);
        c.UpdateTransform(&worldTransform);
    }
}

GoalObject::GoalObject(int id, ObjectDef* def) : EngineObject(id, def) {
    flags |= kFlagOutOfPlay;
    for (int i = 0; i < componentCount; ++i) {
        if (const ComponentDesc* desc = components[i].desc)
            components[i].local.SetTranslation(desc->pivot.x, desc->pivot.y, desc->pivot.z);
    }
    UpdateTransformAtLod();
}

RampObject::RampObject(int id, ObjectDef* def) : EngineObject(id, def) {
    flags |= kFlagNeverCulled;
}

CollisionObj* RampObject::GetLaunchPlane(const Vec3& point) {
    if (componentCount <= 0) return nullptr;
    // The planes are stored in world space, so the ramp must be in its place before the first
    // call.
    if (!planesComputed) ComputePlanes();
    Vec3 local;
    ToObjectLocal(local, *this, point);
    return &planes[ClassifyLocal(local.x, local.z)];
}

RampObject::Plane RampObject::ClassifyLocal(float x, float z) const {
    auto at = [&](int k) { return lines[k].slope * z + lines[k].offset; };
    if (x >= at(0) && x >= at(1)) return kRight;
    if (x < at(2) && x < at(3)) return kLeft;
    return z < 0.0f ? kFront : kBack;
}

void RampObject::ComputePlanes() {
    planesComputed = 1;
    const ModCompBounds b = components[0].GetBounds();
    const float xn = b.min.x, yn = b.min.y, zn = b.min.z;
    const float xx = b.max.x, yx = b.max.y, zx = b.max.z;
    // The top ridge lies at z = 0 and runs between a third of each x bound. The bounds must reach
    // both sides of z = 0, since zn and zx are divisors below.
    const float ar = 0.33f * xx, al = 0.33f * xn;
    lines[0].slope = (ar - xx) / -zn;
    lines[0].offset = xx - lines[0].slope * zn;
    lines[1].slope = (xx - ar) / zx;
    lines[1].offset = ar;
    lines[2].slope = (al - xn) / -zn;
    lines[2].offset = xn - lines[2].slope * zn;
    lines[3].slope = (xn - al) / zx;
    lines[3].offset = al;

    auto world = [this](float x, float y, float z) {
        const Vec3 local{x, y, z};
        Vec3 out;
        worldTransform.TransformPoint(&local, &out);
        return out;
    };
    const float friction = motion->friction, restitution = motion->restitution;
    const Vec3 rightTop = world(ar, yx, 0.0f), leftTop = world(al, yx, 0.0f);
    // Point order matters: in all four calls the cross product of the edges from the first point
    // to the second and third points up and outwards in ramp space. Swapping two points would turn
    // it round.
    planes[kRight].SetFromPoints(rightTop, world(xx, yn, zx), world(xx, yn, zn), friction, restitution);
    planes[kLeft].SetFromPoints(leftTop, world(xn, yn, zn), world(xn, yn, zx), friction, restitution);
    planes[kFront].SetFromPoints(rightTop, world(xx, yn, zn), world(xn, yn, zn), friction, restitution);
    planes[kBack].SetFromPoints(leftTop, world(xn, yn, zx), world(xx, yn, zx), friction, restitution);
}
