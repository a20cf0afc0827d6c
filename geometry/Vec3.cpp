/*
 * Picks the nearer of two points by squared distance, which needs no root, and turns spherical
 * coordinates into a unit direction.
 */
#include "geometry/Vec3.h"

#include <cmath>

const Vec3* NearerPoint(const Vec3* ref, const Vec3* first, const Vec3* second) {
    Vec3 d1;
    Vec3 d2;
    SubtractVectors(first, ref, &d1);
    SubtractVectors(second, ref, &d2);
    return DotProduct(&d2, &d2) < DotProduct(&d1, &d1) ? second : first;
}

Vec3* DirectionFromSpherical(const Vec3* src, Vec3* out) {
    // All three inputs are read before out is written, so out may be src.
    const float azimuth = src->x;
    const float radius = src->y;
    const float polar = src->z;
    out->x = std::sin(polar) * std::cos(azimuth) * radius;
    out->y = std::sin(polar) * std::sin(azimuth) * radius;
    out->z = std::cos(polar) * radius;
    NormalizeVector(out);
    return out;
}
