/*
 * Holds the place and size of a view in the frame together with the projection that is derived
 * from them. A ViewportRecord is passed to the projection's setup methods along with a view angle,
 * and those methods are virtual, so a derived camera can replace single steps. The record can
 * point back to a projection, and both links are plain references or pointers without ownership.
 */
#pragma once
// A camera's view on the 8-bit frame and the projection built from it.
#include <cstdint>

#include "geometry/TransformObject.h"
#include "geometry/Vec3.h"

// Declared ahead because the record points to this class while the class's methods take the
// record.
class CameraProjectionState;

struct ViewportRecord {
    // The record frees nothing and a copy of it shares the same pixels, so the buffer must outlive
    // every record in use.
    uint8_t* pixels = nullptr;
    CameraProjectionState* viewTransform = nullptr;
    int32_t viewWidth = 0;
    int32_t viewHeight = 0;
    int32_t pitch = 0;
    int32_t frameHeight = 0;
    int32_t frameWidth = 0;
    int32_t frameSize = 0;
    float rightEdge = 0.0f;
    float bottomEdge = 0.0f;
    int32_t originX = 0;
    int32_t originY = 0;
};

void InitViewport(ViewportRecord& record, uint8_t* pixels, int32_t pitch, int32_t frameHeight,
                  int32_t frameWidth, int32_t viewWidth, int32_t viewHeight, int32_t originX,
                  int32_t originY);

// Maps projection space (x right, y down the screen, z depth) to homogeneous
// pixels: x/w and y/w in pixels of the view, 0 <= z/w < 1 between near and far.
class CameraProjectionState : public TransformObject {
public:
    // 72 points to the inch over 2.54 cm to the inch is about 28.35, so 10 cm come to about 283.5
    // points.
    static constexpr float kPointsPerCm = 72.0f / 2.54f;

    virtual void InitProjection(bool isProjective, const ViewportRecord& viewport, float angle);
    virtual void ResetProjection(const ViewportRecord& viewport, float angle);
    virtual void SetProjection(bool isProjective, const ViewportRecord& viewport, float angle);
    virtual void SetViewport(const ViewportRecord& viewport, float angle, float farDistance);
    virtual void BuildProjection();
    virtual void SetEye(const Vec3& point);
    virtual void GetEye(Vec3* out) const;
    virtual float GetFieldOfView() const { return fieldOfView; }
    virtual void RotateViewY(float angle);
    virtual void RotateViewX(float angle);
    virtual void RotateViewZ(float angle);
    virtual void MoveEye(float dx, float dy, float dz);

    float pixelScale = 0.0f;
    float pointsPerCm = 0.0f;
    float halfSizes[3][2] = {};
    float scaledHalfHeight = 0.0f, scaledHalfWidth = 0.0f;
    float halfWidth = 0.0f, halfHeight = 0.0f;
    float fieldOfView = 0.0f;
    double tangent = 0.0, cosine = 0.0, sine = 0.0;
    float focalTangent = 0.0f;
    float farDistance = 0.0f;
    float nearDistance = 0.0f;
    Vec3 eye;
    float orthoScales[6] = {};
    uint8_t spare = 0;
    float clip[6] = {};

private:
    void Changed() { MarkChanged(); }
    void RotateView(int axis, float angle);
};
