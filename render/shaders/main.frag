#version 450
// Per pixel: light terms (per vertex or per pixel), the two filtered shadow
// maps, the rok's point light, then the colour from a texture, from the
// palette ramps as the 8-bit renderer shades, or from a variant's plain colour.

layout(location = 0) flat in vec4 inColourData;
layout(location = 1) flat in vec4 inItem;  // untextured, layer, main light
layout(location = 2) in vec2 inUv;
layout(location = 3) in vec3 inLight;
layout(location = 4) in vec2 inMaterial;  // diffuse, offset
layout(location = 5) in vec3 inWorldPosition;
layout(location = 6) in vec3 inWorldNormal;
layout(location = 7) in vec4 inShadow0;
layout(location = 8) in vec4 inShadow1;
layout(location = 9) flat in vec3 inLightWeights;
layout(location = 10) in vec4 inEyeRay;

layout(set = 2, binding = 0) uniform sampler2D Texture;
layout(set = 2, binding = 1) uniform sampler2DShadow ShadowMap0;
layout(set = 2, binding = 2) uniform sampler2DShadow ShadowMap1;

layout(std140, set = 3, binding = 0) uniform TextureUniforms {
    int Textured;
    int Padding0;
    int Padding1;
    int Padding2;
} tex;

layout(std140, row_major, set = 3, binding = 1) uniform ColourUniforms {
    int LargeRampFirst;
    int LargeRampLast;
    int SmallRampLength;
    int LargeRampLength;
    vec4 PointLight;
    vec4 Shadows;  // maps on, per-pixel shading, softness, 0
    vec4 WorldLightDirs[3];
    mat4 LightClipFromWorld[2];
    vec4 ArenaEllipsoid;
    vec4 Palette[256];
} colours;

layout(location = 0) out vec4 outColour;

const vec2 SoftTaps[16] = vec2[](
    vec2(-0.94201624, -0.39906216), vec2(0.94558609, -0.76890725), vec2(-0.09418410, -0.92938870),
    vec2(0.34495938, 0.29387760), vec2(-0.91588581, 0.45771432), vec2(-0.81544232, -0.87912464),
    vec2(-0.38277543, 0.27676845), vec2(0.97484398, 0.75648379), vec2(0.44323325, -0.97511554),
    vec2(0.53742981, -0.47373420), vec2(-0.26496911, -0.41893023), vec2(0.79197514, 0.19090188),
    vec2(-0.24188840, 0.99706507), vec2(-0.81409955, 0.91437590), vec2(0.19984126, 0.78641367),
    vec2(0.14383161, -0.14100790));

float ShadowFactor(vec4 s, int k) {
    vec2 q = s.xy * vec2(0.5, -0.5) + vec2(0.5, 0.5);
    if (q.x < 0.0 || q.x > 1.0 || q.y < 0.0 || q.y > 1.0) return 1.0;
    float z = min(s.z, 1.0);
    mat4 m = colours.LightClipFromWorld[k];
    // Rows 0 and 1 scale world units into the map: the filter is a disc of
    // "softness" world units whatever the map's extent.
    vec2 radius = vec2(length(vec3(m[0][0], m[1][0], m[2][0])), length(vec3(m[0][1], m[1][1], m[2][1]))) *
                  (colours.Shadows.z * 0.5);
    float a = 6.28318530718 * fract(52.982918 * fract(0.06711056 * gl_FragCoord.x + 0.00583715 * gl_FragCoord.y));
    float ca = cos(a), sa = sin(a);
    float sum = 0.0;
    for (int i = 0; i < 16; ++i) {
        vec2 t = SoftTaps[i];
        vec2 r = vec2(t.x * ca - t.y * sa, t.x * sa + t.y * ca) * radius;
        vec3 coord = vec3(q + r, z);
        sum += k == 0 ? textureLod(ShadowMap0, coord, 0.0) : textureLod(ShadowMap1, coord, 0.0);
    }
    return sum / 16.0;
}

void main() {
    int mainLight = int(inItem.z);
    bool drome = inItem.y != 0.0;
    vec3 L = inLight;
    if (colours.Shadows.y != 0.0) {
        vec3 N = normalize(inWorldNormal);
        for (int i = 0; i < 3; ++i) {
            float term = dot(colours.WorldLightDirs[i].xyz, N) * inLightWeights[i];
            L[i] = i == mainLight ? term : max(term, 0.0);
        }
    }

    if (colours.Shadows.x != 0.0) {
        vec4 s0 = inShadow0;
        vec4 s1 = inShadow1;
        vec3 P = inWorldPosition;
        if (drome) {
            // The drome's walls are drawn a little inside the collision
            // ellipsoid; shadows fall as on the ellipsoid itself.
            vec3 axes = colours.ArenaEllipsoid.xyz;
            vec3 s = P / axes;
            float r = length(s);
            if (r > 0.95 && r < 1.0) {
                vec3 moved;
                if (inEyeRay.w == 0.0) {
                    moved = P / r;
                } else {
                    vec3 v = normalize(inEyeRay.xyz);
                    vec3 e = v / axes;
                    float A = dot(e, e), B = dot(s, e), C = dot(s, s) - 1.0;
                    float t = (sqrt(B * B - A * C) - B) / A;
                    moved = P + v * t;
                }
                s0 = colours.LightClipFromWorld[0] * vec4(moved, 1.0);
                s1 = colours.LightClipFromWorld[1] * vec4(moved, 1.0);
            }
        }
        if (L[0] > 0.0) L[0] *= ShadowFactor(s0, 0);
        if (L[1] > 0.0) L[1] *= ShadowFactor(s1, 1);
    }

    float E = 0.0;
    if (colours.PointLight.w > 0.0) {
        vec3 u = colours.PointLight.xyz - inWorldPosition;
        float d = length(u);
        float att = clamp(1.0 - d / colours.PointLight.w, 0.0, 1.0);
        E = max(dot(normalize(inWorldNormal), u / max(d, 0.0001)), 0.0) * att * att;
    }

    float I = (L[0] + L[1] + L[2] + E) * inMaterial.x + inMaterial.y;

    vec3 colour;
    if (tex.Textured != 0) {
        float k = I <= 0.0 ? 0.0 : (I < 1.0 ? floor(255.0 * I) / 255.0 : 1.0);
        colour = texture(Texture, inUv).rgb * k;
    } else if (inItem.x != 0.0) {
        int base = int(inColourData.x);
        int len = (base >= colours.LargeRampFirst && base <= colours.LargeRampLast) ? colours.LargeRampLength
                                                                                      : colours.SmallRampLength;
        int index;
        if (I >= 1.0) {
            index = base + len;
        } else if (I > 0.0) {
            index = drome ? int(pow(float(len + 1), I)) + base - 1 : int(float(len) * I) + base;
        } else {
            index = base;
        }
        colour = colours.Palette[index & 255].rgb;
    } else {
        vec3 c = inColourData.xyz;
        colour = (I <= 0.0 ? vec3(0.0) : (I < 1.0 ? floor(c * I) : c)) / 255.0;
    }
    outColour = vec4(colour, 1.0);
}
