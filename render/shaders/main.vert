#version 450
// Per vertex: clip position, the light terms for per-vertex shading, and what
// the fragment stage needs for per-pixel light, shadows and the eye ray.

layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inUv;
layout(location = 3) in uvec4 inColour;
layout(location = 4) in float inDiffuse;
layout(location = 5) in float inOffset;

layout(std140, row_major, set = 1, binding = 0) uniform MeshUniforms {
    mat4 ClipFromModel;
    mat4 WorldFromModel;
    vec4 LightDirs[3];
    vec4 Flags;  // untextured, main light, layer, 0
    vec4 Eye;
} mesh;

layout(std140, row_major, set = 1, binding = 1) uniform FrameUniforms {
    mat4 LightClipFromWorld[2];
} frame;

layout(location = 0) flat out vec4 outColourData;
layout(location = 1) flat out vec4 outItem;  // untextured, layer, main light
layout(location = 2) out vec2 outUv;
layout(location = 3) out vec3 outLight;
layout(location = 4) out vec2 outMaterial;  // diffuse, offset
layout(location = 5) out vec3 outWorldPosition;
layout(location = 6) out vec3 outWorldNormal;
layout(location = 7) out vec4 outShadow0;
layout(location = 8) out vec4 outShadow1;
layout(location = 9) flat out vec3 outLightWeights;
layout(location = 10) out vec4 outEyeRay;

void main() {
    vec4 p = vec4(inPosition, 1.0);
    gl_Position = mesh.ClipFromModel * p;

    vec3 c = vec3(inColour.xyz);
    outColourData = mesh.Flags.x != 0.0 ? vec4(c.x, 0.0, 0.0, 0.0) : vec4(c.z, c.y, c.x, 0.0);
    outItem = vec4(mesh.Flags.x, mesh.Flags.z, mesh.Flags.y, 0.0);
    outUv = inUv;

    int mainLight = int(mesh.Flags.y);
    vec3 t;
    for (int i = 0; i < 3; ++i) {
        float term = dot(mesh.LightDirs[i].xyz, inNormal) * mesh.LightDirs[i].w;
        t[i] = i == mainLight ? term : max(term, 0.0);
    }
    outLight = t;
    outMaterial = vec2(inDiffuse, inOffset);

    vec4 world = mesh.WorldFromModel * p;
    outWorldPosition = world.xyz;
    outWorldNormal = mat3(mesh.WorldFromModel) * inNormal;
    outShadow0 = frame.LightClipFromWorld[0] * world;
    outShadow1 = frame.LightClipFromWorld[1] * world;
    outLightWeights = vec3(mesh.LightDirs[0].w, mesh.LightDirs[1].w, mesh.LightDirs[2].w);
    outEyeRay = vec4(world.xyz - mesh.Eye.xyz, mesh.Eye.w);
}
