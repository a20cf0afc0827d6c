#pragma once

// Three-float vectors and the vector helpers. Everything is single precision except where a comment says
// otherwise; the helpers take and return vectors by pointer.

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Divides v by its length. A length not above 1e-7 gives (0, 0, 0) and false; callers go on with the zero.
bool NormalizeVector(Vec3* v);
// dst = src / |src| under the same rule; dst may be src.
bool NormalizedCopy(const Vec3* src, Vec3* dst);
bool NormalizeXYZ(float* x, float* y, float* z);

float VectorLength(const Vec3* v);
float DotProduct(const Vec3* a, const Vec3* b);
// out must not be a or b.
Vec3* CrossProduct(const Vec3* a, const Vec3* b, Vec3* out);
Vec3* ScaleVector(Vec3* v, float s);
// out may be v.
Vec3* ScaledVector(const Vec3* v, float s, Vec3* out);
Vec3* SubtractVectors(const Vec3* a, const Vec3* b, Vec3* out);
// The one of first and second nearer to ref; first on a tie.
const Vec3* NearerPoint(const Vec3* ref, const Vec3* first, const Vec3* second);
// src holds (azimuth, radius, polar angle) in radians; out gets the normalised direction.
Vec3* DirectionFromSpherical(const Vec3* src, Vec3* out);
