#pragma once

// Three-float vectors and the vector helpers. Everything is single precision except where a comment says
// otherwise; the helpers take and return vectors by pointer.

#include <cmath>

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Inline: they are called in every tick, many times over.
namespace vec3_detail {
// The largest float whose square root, taken in double, is not above 1e-7.
inline constexpr float kShortestSquaredLength = 0x1.6849b8p-47f;
// The length's rule is a double square root compared with 1e-7 and rounded to
// float. A float's square root rounded once is the same bits as one taken in
// double and then rounded, and the root is monotonic, so the comparison can be
// made on the squared length (every float checked) and the root in float.
inline bool NormalizeInPlace(float& x, float& y, float& z) {
    const float sum = x * x + y * y + z * z;
    if (!(sum > kShortestSquaredLength)) {
        x = y = z = 0.0f;
        return false;
    }
    const float l = std::sqrt(sum);
    x = x / l;
    y = y / l;
    z = z / l;
    return true;
}
}  // namespace vec3_detail

// Divides v by its length. A length not above 1e-7 gives (0, 0, 0) and false; callers go on with the zero.
inline bool NormalizeVector(Vec3* v) {
    return vec3_detail::NormalizeInPlace(v->x, v->y, v->z);
}
// dst = src / |src| under the same rule; dst may be src.
inline bool NormalizedCopy(const Vec3* src, Vec3* dst) {
    *dst = *src;
    return vec3_detail::NormalizeInPlace(dst->x, dst->y, dst->z);
}
inline bool NormalizeXYZ(float* x, float* y, float* z) {
    return vec3_detail::NormalizeInPlace(*x, *y, *z);
}

inline float VectorLength(const Vec3* v) {
    return std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
}
inline float DotProduct(const Vec3* a, const Vec3* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z;
}
// out must not be a or b.
inline Vec3* CrossProduct(const Vec3* a, const Vec3* b, Vec3* out) {
    out->x = a->y * b->z - a->z * b->y;
    out->y = a->z * b->x - a->x * b->z;
    out->z = a->x * b->y - a->y * b->x;
    return out;
}
inline Vec3* ScaleVector(Vec3* v, float s) {
    v->x *= s;
    v->y *= s;
    v->z *= s;
    return v;
}
// out may be v.
inline Vec3* ScaledVector(const Vec3* v, float s, Vec3* out) {
    out->x = v->x * s;
    out->y = v->y * s;
    out->z = v->z * s;
    return out;
}
inline Vec3* SubtractVectors(const Vec3* a, const Vec3* b, Vec3* out) {
    out->x = a->x - b->x;
    out->y = a->y - b->y;
    out->z = a->z - b->z;
    return out;
}
// The one of first and second nearer to ref; first on a tie.
const Vec3* NearerPoint(const Vec3* ref, const Vec3* first, const Vec3* second);
// src holds (azimuth, radius, polar angle) in radians; out gets the normalised direction.
Vec3* DirectionFromSpherical(const Vec3* src, Vec3* out);
