/*
 * Answers the model code's palette and settings questions from a table of function pointers. Each
 * wrapper tests its entry on every call, so a changed table takes effect at the next call.
 */
#include "geometry/models/ModelRenderHooks.h"

ModelRenderHooks g_ModelRenderHooks;
TransformObject g_ModelViewTransform;
Vec3 g_ModelLightDirection{0.0f, 0.0f, 1.0f};
Vec3 g_WorldLightDirections[3] = {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}};

int ModelShadeIndex(int shadeClass, float level, int colour) {
    if (g_ModelRenderHooks.shadeIndex) return g_ModelRenderHooks.shadeIndex(shadeClass, level, colour);
    // Only the low byte is kept: colour 300 gives 44, and -1 gives 255.
    return colour & 0xFF;
}

bool ModelIsRampBase(int colour) {
    return g_ModelRenderHooks.isRampBase ? g_ModelRenderHooks.isRampBase(colour) : true;
}

void ModelLitRange(int* first, int* last) {
    *first = 1;
    *last = 0;
    // The range 1..0 set above is empty, so it holds no colour unless the hook writes another.
    if (g_ModelRenderHooks.litRange) g_ModelRenderHooks.litRange(first, last);
}

void ModelColourGroup(int group, int* start, int* length) {
    *start = 128;
    *length = 32;
    if (g_ModelRenderHooks.colourGroup) g_ModelRenderHooks.colourGroup(group, start, length);
}

bool ModelGraphicsFlagOn(int index) {
    return g_ModelRenderHooks.graphicsFlag ? g_ModelRenderHooks.graphicsFlag(index) : false;
}

bool ModelHardwareActive() {
    return g_ModelRenderHooks.hardwareRendererActive ? g_ModelRenderHooks.hardwareRendererActive() : false;
}
