#version 450
// Depth only, seen from a light.

layout(location = 0) in vec3 inPosition;

layout(std140, row_major, set = 1, binding = 0) uniform ShadowUniforms {
    mat4 LightClipFromModel;
} shadow;

void main() {
    gl_Position = shadow.LightClipFromModel * vec4(inPosition, 1.0);
}
