#include "geometry/Vec3.h"

#include <cmath>

namespace {

// The length is taken in double and compared there; the division stays in single precision.
bool NormalizeInPlace(float& x, float& y, float& z) {
    const float sum = x * x + y * y + z * z;
    const double length = std::sqrt(static_cast<double>(sum));
    if (!(length > 1e-7)) {
        x = y = z = 0.0f;
        return false;
    }
    const float l = static_cast<float>(length);
    x = x / l;
    y = y / l;
    z = z / l;
    return true;
}

}  // namespace

bool NormalizeVector(Vec3* v) {
    return NormalizeInPlace(v->x, v->y, v->z);
}

bool NormalizedCopy(const Vec3* src, Vec3* dst) {
    *dst = *src;
    return NormalizeInPlace(dst->x, dst->y, dst->z);
}

bool NormalizeXYZ(float* x, float* y, float* z) {
    return NormalizeInPlace(*x, *y, *z);
}

float VectorLength(const Vec3* v) {
    return std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
}

float DotProduct(const Vec3* a, const Vec3* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

Vec3* CrossProduct(const Vec3* a, const Vec3* b, Vec3* out) {
    out->x = a->y * b->z - a->z * b->y;
    out->y = a->z * b->x - a->x * b->z;
    out->z = a->x * b->y - a->y * b->x;
    return out;
}

Vec3* ScaleVector(Vec3* v, float s) {
    v->x *= s;
    v->y *= s;
    v->z *= s;
    return v;
}

Vec3* ScaledVector(const Vec3* v, float s, Vec3* out) {
    out->x = v->x * s;
    out->y = v->y * s;
    out->z = v->z * s;
    return out;
}

Vec3* SubtractVectors(const Vec3* a, const Vec3* b, Vec3* out) {
    out->x = a->x - b->x;
    out->y = a->y - b->y;
    out->z = a->z - b->z;
    return out;
}

const Vec3* NearerPoint(const Vec3* ref, const Vec3* first, const Vec3* second) {
    Vec3 d1;
    Vec3 d2;
    SubtractVectors(first, ref, &d1);
    SubtractVectors(second, ref, &d2);
    return DotProduct(&d2, &d2) < DotProduct(&d1, &d1) ? second : first;
}

Vec3* DirectionFromSpherical(const Vec3* src, Vec3* out) {
    const float azimuth = src->x;
    const float radius = src->y;
    const float polar = src->z;
    out->x = std::sin(polar) * std::cos(azimuth) * radius;
    out->y = std::sin(polar) * std::sin(azimuth) * radius;
    out->z = std::cos(polar) * radius;
    NormalizeVector(out);
    return out;
}
