/*
 * Prepares and evaluates a spherical interpolation. InitSlerpSeg turns two transforms into
 * quaternions, measures the angle between them and stores both ends divided by its sine. Evaluate
 * then needs two sines and a weighted sum, and reads only the stored ends, so fractions may come
 * in any order.
 */
#include "geometry/SlerpSegment.h"

#include <algorithm>
#include <cmath>

#include "geometry/GeometryFatal.h"

namespace {

Quaternion Divided(const Quaternion& q, float s) {
    return {q.w / s, q.x / s, q.y / s, q.z / s};
}

}  // namespace

void InitSlerpSeg(SlerpSegment* segment, const TransformObject* from, const TransformObject* to) {
    QuatFromMatrix(&segment->current, from);
    QuatFromMatrix(&segment->end, to);
    const Quaternion& a = segment->current;
    Quaternion& b = segment->end;
    float d = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    // q and -q are one orientation; the sign with the positive dot product takes the short way.
    if (d < 0.0f) {
        b = {-b.w, -b.x, -b.y, -b.z};
        d = -d;
    }
    // Rounding can take the dot product of two unit quaternions just above 1, where acos gives
    // NaN.
    segment->angle = static_cast<float>(std::acos(std::clamp(static_cast<double>(d), -1.0, 1.0)));
    // Nearly equal ends would mean dividing by a sine close to 0; current then stays at the start.
    if (segment->angle < 0.001f) {
        segment->angle = 0.0f;
        return;
    }
    const float s = std::sin(segment->angle);
    if (s == 0.0f) {
        ReportGeometryFatal("0 denom in InitSlerpSeg\n");
        return;
    }
    segment->startOverSin = Divided(segment->current, s);
    segment->endOverSin = Divided(segment->end, s);
}

bool SlerpSegment::Evaluate(float t) {
    if (angle == 0.0f) return false;
    // At t = 0 the weights are sin(angle) and 0, at t = 1 they are 0 and sin(angle).
    const float a = std::sin(angle - angle * t);
    const float b = std::sin(angle * t);
    current.w = a * startOverSin.w + b * endOverSin.w;
    current.x = a * startOverSin.x + b * endOverSin.x;
    current.y = a * startOverSin.y + b * endOverSin.y;
    current.z = a * startOverSin.z + b * endOverSin.z;
    return true;
}
