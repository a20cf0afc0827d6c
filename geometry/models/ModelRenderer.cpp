/*
 * Forwards the model code's palette and settings questions to the renderer in use, which is looked
 * up again on each call. The range queries store their defaults first, because a renderer with
 * nothing to give leaves the outputs untouched.
 */
#include "geometry/models/ModelRenderer.h"

#include "app/core/GameSingletons.h"

TransformObject g_ModelViewTransform;
Vec3 g_ModelLightDirection{0.0f, 0.0f, 1.0f};
Vec3 g_WorldLightDirections[3] = {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}};

ModelRenderer& TheModelRenderer() {
    return GamePort<ModelRenderer, InertModelRenderer>(GameSingletons::ModelRendererPort);
}

int ModelShadeIndex(int shadeClass, float level, int colour) {
    return TheModelRenderer().ShadeIndex(shadeClass, level, colour);
}

bool ModelIsRampBase(int colour) {
    return TheModelRenderer().IsRampBase(colour);
}

void ModelLitRange(int* first, int* last) {
    *first = 1;
    *last = 0;
    // With first above last, no colour counts as lit unless the renderer writes a range.
    TheModelRenderer().LitRange(first, last);
}

void ModelColourGroup(int group, int* start, int* length) {
    *start = 128;
    *length = 32;
    TheModelRenderer().ColourGroup(group, start, length);
}

void ModelRampRange(int code, int* first, int* count) {
    *first = 0;
    *count = 0;
    // Test count, not first, for a missing ramp: first is 0 then, which could also be a real
    // start.
    TheModelRenderer().RampRange(code, first, count);
}

bool ModelGraphicsFlagOn(int index) {
    return TheModelRenderer().GraphicsFlag(index);
}

bool ModelHardwareActive() {
    return TheModelRenderer().HardwareRendererActive();
}
