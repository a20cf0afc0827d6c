/*
 * Computes per-item uniforms and light projections as row-major matrices for column vectors, so
 * translations sit in elements 3, 7 and 11. ComputeMeshUniforms chains the pixel-to-clip matrix
 * after the item's own view matrix and recovers the eye position from the latter. CasterOf turns
 * an item into a world-space sphere, and ComputeLightClipFromWorld fits a box along the light's
 * direction around such spheres.
 */
#include "render/gpu/GpuMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

struct V3 {
    float x, y, z;
};
V3 Cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(V3 a, const float* b) {
    return a.x * b[0] + a.y * b[1] + a.z * b[2];
}
V3 Normalised(V3 v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector comes back unchanged instead of being divided by zero.
    return len > 0.0f ? V3{v.x / len, v.y / len, v.z / len} : v;
}
double Det3(const double m[3][3]) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

}  // namespace

void MultiplyMatrix4(const float a[16], const float b[16], float out[16]) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += a[r * 4 + k] * b[k * 4 + c];
            out[r * 4 + c] = s;
        }
}

void PixelToClip(int width, int height, float out[16]) {
    std::fill(out, out + 16, 0.0f);
    // Pixel y grows downwards and clip y upwards, hence the negative scale: in a 640 x 480 view,
    // (0, 0) goes to (-1, 1) and (320, 240) to (0, 0).
    out[0] = 2.0f / static_cast<float>(width);
    out[3] = -1.0f;
    out[5] = -2.0f / static_cast<float>(height);
    out[7] = 1.0f;
    out[10] = 1.0f;
    out[15] = 1.0f;
}

MeshUniforms ComputeMeshUniforms(const GpuDrawItem& item) {
    MeshUniforms u{};
    float toClip[16];
    PixelToClip(item.Viewport[2], item.Viewport[3], toClip);
    MultiplyMatrix4(toClip, item.ViewFromModel, u.ClipFromModel);
    std::memcpy(u.WorldFromModel, item.WorldFromModel, sizeof u.WorldFromModel);
    std::memcpy(u.LightDirs, item.LightDirs, sizeof u.LightDirs);
    u.Flags[0] = item.Untextured;
    u.Flags[1] = static_cast<float>(item.MainLight);
    u.Flags[2] = item.Layer;
    // The centre of projection: the model-space point that x, y and w all send to zero.
    const float* m = item.ViewFromModel;
    // The depth row is left out; x, y and w give three equations for three unknowns, with the
    // translation column moved to the right-hand side.
    const int rows[3] = {0, 1, 3};
    double a[3][3], rhs[3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) a[i][j] = m[rows[i] * 4 + j];
        rhs[i] = -m[rows[i] * 4 + 3];
    }
    const double det = Det3(a);
    // A singular system has no single centre of projection; Eye then stays all zero, and its
    // fourth element tells this from a found eye, where it is 1.
    if (std::fabs(det) <= 1e-12) return u;
    double p[3];
    // Cramer's rule: each coordinate is the determinant with its column replaced by the right-hand
    // side, over det.
    for (int col = 0; col < 3; ++col) {
        double b[3][3];
        std::memcpy(b, a, sizeof b);
        for (int i = 0; i < 3; ++i) b[i][col] = rhs[i];
        p[col] = Det3(b) / det;
    }
    const float* w = item.WorldFromModel;
    for (int r = 0; r < 3; ++r)
        u.Eye[r] =
            static_cast<float>(w[r * 4] * p[0] + w[r * 4 + 1] * p[1] + w[r * 4 + 2] * p[2] + w[r * 4 + 3]);
    u.Eye[3] = 1.0f;
    return u;
}

ShadowCaster CasterOf(const GpuDrawItem& item, float meshRadius) {
    const float* w = item.WorldFromModel;
    float scale = 0.0f;
    // Each column's length is the scale along one model axis; the largest is taken so that uneven
    // scaling still fits: scales 1, 2 and 3 with a mesh radius of 5 give 15.
    for (int c = 0; c < 3; ++c)
        scale = std::max(scale, std::sqrt(w[c] * w[c] + w[4 + c] * w[4 + c] + w[8 + c] * w[8 + c]));
    return {{w[3], w[7], w[11]}, scale * meshRadius};
}

void ComputeLightClipFromWorld(const float light[3], std::span<const ShadowCaster> casters, float out[16]) {
    std::fill(out, out + 16, 0.0f);
    const V3 f{-light[0], -light[1], -light[2]};
    // For a nearly vertical light the cross product with z would almost vanish, so y takes its
    // place.
    const V3 up = std::fabs(light[2]) > 0.99f ? V3{0.0f, 1.0f, 0.0f} : V3{0.0f, 0.0f, 1.0f};
    const V3 r = Normalised(Cross(f, up));
    const V3 u = Cross(r, f);
    const V3 axes[3] = {r, u, f};
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (const ShadowCaster& c : casters)
        for (int k = 0; k < 3; ++k) {
            const float d = Dot(axes[k], c.centre);
            lo[k] = std::min(lo[k], d - c.radius);
            hi[k] = std::max(hi[k], d + c.radius);
        }
    if (casters.empty()) {
        // Every point gets depth 2 with w 1, beyond the 0 to 1 range.
        out[11] = 2.0f;
        out[15] = 1.0f;
        return;
    }
    for (int k = 0; k < 3; ++k) {
        // The minimum extent of 1 keeps the division finite. For a span of 10 to 30, x and y use
        // scale 0.1 and shift -20, giving -1 to 1; depth uses 0.05 and -10, giving 0 to 1.
        const float e = std::max(1.0f, hi[k] - lo[k]);
        const float scale = k < 2 ? 2.0f / e : 1.0f / e;
        const float shift = k < 2 ? -(hi[k] + lo[k]) / 2 : -lo[k];
        out[k * 4 + 0] = scale * axes[k].x;
        out[k * 4 + 1] = scale * axes[k].y;
        out[k * 4 + 2] = scale * axes[k].z;
        out[k * 4 + 3] = scale * shift;
    }
    out[15] = 1.0f;
}
