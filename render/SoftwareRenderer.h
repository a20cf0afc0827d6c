#pragma once
// The 8-bit renderer's frame: the current view, the three world lights, the
// drome pass with its cached lighting, the view-sphere test and the clear.
#include <cstdint>

#include "geometry/Vec3.h"

class ModelOwner;

// A camera's view into the software frame.
struct RenderViewRecord {
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    int32_t originX = 0;
    int32_t originY = 0;
    int32_t viewWidth = 0;
    int32_t viewHeight = 0;
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
};

extern Vec3 g_LightFrom303Degrees, g_LightFrom54Degrees, g_LightFrom180Degrees;

void SetRenderView(const RenderViewRecord& record);
// What the scene gives the software view: the drome's component transforms
// brought up to date before a relight, and what it draws after the drome
// (shadows, then components back to front).
class SceneViewDrawer {
public:
    virtual ~SceneViewDrawer() = default;
    virtual void UpdateDromeTransforms(ModelOwner* drome) = 0;
    virtual void DrawObjects() = 0;
};

// No scene: the drome is drawn as it stands and nothing after it.
class InertSceneViewDrawer : public SceneViewDrawer {
public:
    void UpdateDromeTransforms(ModelOwner*) override {}
    void DrawObjects() override {}
};

SceneViewDrawer& TheSceneViewDrawer();

// The drome that DrawDrome draws (the scene's drome object; null: none).
void SetDromeOwner(ModelOwner* drome);
void RenderSoftwareView();
void DrawDrome();
void InvalidateDromeLighting();
// 2 when the sphere (centre after the view transform) may be visible, else 0.
int CullSphere(const float centre[4], float radius);
void ClearSoftwareFrame();
int PresentSoftwareFrame();

// An object's hull: up to 12 faces of its first component in world space.
struct HullRecord {
    Vec3 faces[12][5];
    Vec3 normals[12];
    // Four 2-D vectors from the owner's position, kept in 12 float triples.
    float vectors[12][3];
    int32_t off = 0;
    const ModelOwner* owner = nullptr;
    Vec3 ownerPosition;  // the owner's place, filled by the scene
};
void TransformHullFaces(HullRecord& hull);
