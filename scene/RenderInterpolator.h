#pragma once
// Drawing between simulation steps: for every object and camera the transforms
// of the previous and the current step, blended at the step fraction for the
// drawing and put back afterwards, so that the simulation never sees a blend.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CameraObject;
class EngineObject;
class ModComp;

// A jump longer than this (squared, 64 units) between two steps is drawn at
// once instead of blended.
constexpr float kSnapDistance2 = 4096.0f;

using Transform34 = std::array<float, 12>;

struct CameraView {
    CameraObject* camera = nullptr;
    std::vector<ModComp*> components;  // in draw-stack order
    std::vector<EngineObject*> objects;
};

// The views registered in the current step, in registration order.
const std::vector<CameraView>& CameraViews();
void ClearCameraViews();

// Called by the camera pass once it has culled and stacked a camera's view.
void RegisterCameraView(CameraObject* camera);
void DrawInterpolatedViews(float fraction);
// Blends two 3x4 transforms: axes and their lengths linearly, translation linearly.
void InterpolateTransform(float* out, const float* a, const float* b, float fraction);
// Drops every registered component inside a component array about to be freed.
void ForgetFreedTransforms(const ModComp* block, int count);
void ResetInterpolation();

// The previous and current transforms kept for an object or a camera (null
// when there are none); for tests and the developer tools.
struct ObjectTransformHistory {
    std::vector<Transform34> previous;
    std::vector<Transform34> current;
    int32_t stamp = 0;
};
struct CameraViewHistory {
    float previousMatrix[16] = {};
    float currentMatrix[16] = {};
    float previousEye[3] = {};
    float currentEye[3] = {};
    int32_t stamp = 0;
};
const ObjectTransformHistory* FindObjectHistory(const EngineObject* object);
const CameraViewHistory* FindCameraHistory(const CameraObject* camera);
size_t ObjectHistoryCount();
