/*
 * Rebuilds the owner's rotation matrix on local and remote ticks alike: the heading is the forward
 * column, and cross products with an up vector taken from the surface normal give the other two.
 * Items that change the heading or the normal must run earlier in the chain to show in the same
 * tick.
 */
#include "behaviours/CSetAttitude.h"

#include <cmath>

#include "behaviours/MotionSupport.h"
#include "scene/EngineObject.h"
#include "scene/SurfaceMotion.h"

using namespace motion;

namespace {

bool KeepsItsFacing(const EngineObject* object) {
    // For these ids Step keeps the forward column already in the matrix and recomputes just the
    // other two.
    const int id = object->GetId();
    return id >= 94 && id <= 101;
}

void SetColumn(float* m, int c, const Vec3& v) {
    m[0 * 4 + c] = v.x;
    m[1 * 4 + c] = v.y;
    m[2 * 4 + c] = v.z;
}

}  // namespace

void CSetAttitude::Step() {
    SurfaceMotion* m = MotionOf(owner);
    if (m) {
        TransformObject* o = owner->GetOrientation();
        // The same attitude again leaves the world transform as it is.
        const TransformObject::KeepVersionIfSame keep(*o);
        float* matrix = o->GetMatrix();
        Vec3 h{matrix[1], matrix[5], matrix[9]};
        if (!KeepsItsFacing(owner)) {
            h = m->heading;
            SetColumn(matrix, 1, h);
        }
        float nx = m->surfaceNormal.x;
        float ny = m->surfaceNormal.y;
        if (damping) {
            // Cuts the sideways lean to a tenth: a normal with y = 0.8 tilts the model as if it
            // were 0.08.
            ny *= 0.1f;
            if (m->heading.z < -0.3f) {
                m->heading.z = -0.3f;
                NormalizeVector(&m->heading);
            }
        }
        // The up direction is not the unit normal: a steep wall tilts the model less.
        const Vec3 up{nx, ny, 1.0f};
        Vec3 right, top;
        // The up vector need not be square to the heading, so it only serves to find right; the
        // second product then gives a top square to both.
        CrossProduct(&h, &up, &right);
        NormalizeVector(&right);
        CrossProduct(&right, &h, &top);
        NormalizeVector(&top);
        SetColumn(matrix, 0, right);
        SetColumn(matrix, 2, top);
        o->MarkChanged();
        const float a = m->headingAngle;
        // The offset turn has to follow the column writes, which would otherwise overwrite it.
        if (a != 0.0f) {
            o->cosZ = std::cos(a);
            o->sinZ = std::sin(a);
            o->RotateZ();
        }
    }
}

void CSetAttitude::Process(int32_t arg) {
    Step();
    if (next) next->Process(arg);
}

void CSetAttitude::ProcessRemote(int32_t arg) {
    Step();
    if (next) next->ProcessRemote(arg);
}

void CSetAttitude::SetTargetObject(int16_t id) {
    // Stored even when no such object exists; the heading is then left alone.
    targetId = id;
    EngineObject* target = ObjectById(id);
    SurfaceMotion* m = MotionOf(owner);
    if (!target || !m) return;
    AimAt(*m, PositionOf(target));
}

void CSetAttitude::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
    targetId = 102;
}

void CSetAttitude::Release() {
    damping = 0;
    targetId = 102;
    ReleaseToPool();
}
