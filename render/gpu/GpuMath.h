#pragma once
// The matrices handed to the shaders: per-item uniforms and the orthographic
// projections of the two shadow maps, fitted around the frame's casters.
#include <span>

#include "render/gpu/GpuTypes.h"

// Row-major product out = a x b (out may not alias a or b).
void MultiplyMatrix4(const float a[16], const float b[16], float out[16]);
// From homogeneous pixel coordinates of a width x height view to clip space.
void PixelToClip(int width, int height, float out[16]);

MeshUniforms ComputeMeshUniforms(const GpuDrawItem& item);

// A bounding sphere of a shadow caster in world space.
struct ShadowCaster {
    float centre[3];
    float radius;
};
// The caster's sphere from its item and the model-space radius of its mesh.
ShadowCaster CasterOf(const GpuDrawItem& item, float meshRadius);

// Looks along -light; with no casters every point lies behind the far plane.
void ComputeLightClipFromWorld(const float light[3], std::span<const ShadowCaster> casters, float out[16]);
