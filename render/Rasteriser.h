#pragma once
// The polygon rasteriser of the 8-bit renderer: classification against the
// view, the depth sort, homogeneous clipping, palette shading and the span
// filler, plus the 2-D routines the HUD draws with. Everything writes through
// g_RenderTarget8 and never outside it.
#include <cstdint>

#include "geometry/models/ModelRenderer.h"

// The view's clip bounds: x in [0, right·w], y in [0, bottom·w].
struct ClipBounds {
    float right = 639.0f;
    float bottom = 479.0f;
};
extern ClipBounds g_ClipBounds;

constexpr uint8_t kOutcodeReject = 255;

// One vertex of a clip polygon: x, y, z, w, three unused floats, u, v.
struct ClipVertex {
    float f[9];
};
constexpr int kClipMaxVertices = 64;
struct ClipPolygonRecord {
    int32_t count = 0;
    uint32_t mask = 0x0F;
    ClipVertex v[kClipMaxVertices];
};

uint8_t ComputeOutcode(const PolygonSet& set, const ModelPolygon& polygon, const TransformedVertex* vertices);
// 1 draw as front, -1 draw with the back-face material, 0 skip.
int ClassifyForDraw(const PolygonSet& set, const ModelPolygon& polygon, const TransformedVertex* vertices,
                    bool hasBackFace, uint8_t* outcode);
// Sorts g_PolygonSortList[1..count] by depth, ascending (heapsort, 1-based).
void SortPolygonsByDepth(int count);
// Sorts list[1..n] of depths; exposed for the tie order.
void HeapSortDepths(PolygonSortRecord** list, int n);
bool ClipPolygon(ClipPolygonRecord& record, uint8_t outcode);
void ClipAgainstPlane(const ClipPolygonRecord& in, ClipPolygonRecord& out, int axis, int sign, float bound);

// Round to nearest (ties to even) through the 1.5 x 2^23 bias, low 16 bits.
int16_t RoundBiased(float value);

void ResetEdgeRange();
void WalkEdge(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1);
void FillSpans(uint8_t colour);
void FillRect8(int x, int y, int width, int height, uint8_t colour);
void DrawLine8(int x0, int y0, int x1, int y1, uint8_t colour);
struct Point32 {
    int32_t x, y;
};
void FillPolygon8(const Point32* points, int count, uint8_t colour);

void DrawModelPolygon(ModComp* component, bool facing, const PolygonSet& set, const ModelPolygon& polygon,
                      const Material* material, const Material* backMaterial,
                      const TransformedVertex* vertices, uint8_t outcode);
void DrawModelPolygons(ModComp* component, int count);

// The software renderer as the model code sees it: the drawing above and the
// shading of the program's palette (plain colours while there is none).
class SoftwareModelRenderer : public InertModelRenderer {
public:
    int ShadeIndex(int shadeClass, float level, int colour) override;
    bool IsRampBase(int colour) override;
    void LitRange(int* first, int* last) override;
    void ColourGroup(int group, int* start, int* length) override;
    void RampRange(int code, int* first, int* count) override;
    int ClassifyForDraw(const PolygonSet& set, const ModelPolygon& polygon, const TransformedVertex* vertices,
                        bool hasBackFace, uint8_t* outcode) override;
    void SortPolygonsByDepth(int count) override;
    void DrawPolygons(ModComp* component, int count) override;
    uint8_t ComputeOutcode(const PolygonSet& set, const ModelPolygon& polygon,
                           const TransformedVertex* vertices) override;
    void DrawPolygon(ModComp* component, bool facing, const PolygonSet& set, const ModelPolygon& polygon,
                     const Material* material, const Material* backMaterial,
                     const TransformedVertex* vertices, uint8_t outcode) override;
};
