/*
 * Converts orientations between the 3x3 part of a transform and a quaternion. QuatFromMatrix takes
 * the scalar part from the trace and, where that comes out zero, finds the axis of a half turn
 * from the largest diagonal term. MatrixFromQuat goes the other way for unit quaternions and tells
 * the transform that its matrix was written.
 */
#include "geometry/Quaternion.h"

#include <cmath>

#include "geometry/TransformObject.h"
#include "geometry/Vec3.h"

bool Quaternion::Normalize() {
    const float sum = w * w + x * x + y * y + z * z;
    const double length = std::sqrt(static_cast<double>(sum));
    // Written as a negated test so that a NaN length also ends in the zero result.
    if (!(length > 1e-7)) {
        w = x = y = z = 0.0f;
        return false;
    }
    const float l = static_cast<float>(length);
    w = w / l;
    x = x / l;
    y = y / l;
    z = z / l;
    return true;
}

void QuatFromMatrix(Quaternion* q, const TransformObject* transform) {
    const float* m = transform->GetMatrix();
    const float m00 = m[0], m01 = m[1], m02 = m[2];
    const float m10 = m[4], m11 = m[5], m12 = m[6];
    const float m20 = m[8], m21 = m[9], m22 = m[10];

    float s = m00 + m11 + m22 + 1.0f;
    // For a rotation s is 4w², and rounding near a half turn can take it below zero, where the
    // square root would give NaN.
    if (static_cast<double>(s) < 1e-7) s = 0.0f;
    const float w = static_cast<float>(std::sqrt(static_cast<double>(s)) * 0.5);
    if (w > 0.0f) {
        const float k = 0.25f / w;
        q->w = w;
        q->x = (m12 - m21) * k;
        q->y = (m20 - m02) * k;
        q->z = (m01 - m10) * k;
        q->Normalize();
        return;
    }

    // A half turn. The diagonal terms are used without their square roots; the normalisation below
    // makes up for it on the axis that wins.
    float x = (1.0f + m00) * 0.5f;
    float y = (1.0f + m11) * 0.5f;
    float z = (1.0f + m22) * 0.5f;
    if (x >= y && x >= z) {
        // With w = 0, x holds x² here and m10 / 2 is xy, so the vector is the axis times x.
        y = m10 * 0.5f;
        z = m20 * 0.5f;
    } else if (y >= z) {
        x = m01 * 0.5f;
        z = m21 * 0.5f;
    } else {
        x = m02 * 0.5f;
        y = m12 * 0.5f;
    }
    NormalizeXYZ(&x, &y, &z);
    q->w = 0.0f;
    q->x = x;
    q->y = y;
    q->z = z;
}

void MatrixFromQuat(const Quaternion* q, TransformObject* transform) {
    float* m = transform->GetMatrix();
    transform->NoteWritten();
    const float w = q->w, x = q->x, y = q->y, z = q->z;
    const float ww = w * w;
    // Holds for unit length only: an all-zero q would give -1 on the diagonal.
    m[0] = 2.0f * (ww + x * x) - 1.0f;
    m[5] = 2.0f * (ww + y * y) - 1.0f;
    m[10] = 2.0f * (ww + z * z) - 1.0f;
    m[1] = 2.0f * (x * y + w * z);
    m[4] = 2.0f * (x * y - w * z);
    m[8] = 2.0f * (x * z + w * y);
    m[2] = 2.0f * (x * z - w * y);
    m[6] = 2.0f * (y * z + w * x);
    m[9] = 2.0f * (y * z - w * x);
}
