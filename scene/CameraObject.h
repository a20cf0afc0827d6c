#pragma once
#include <cstdint>

#include "scene/CameraProjection.h"
#include "scene/EngineObject.h"

class CameraObject;
class CollisionShape;

constexpr int kMainCameraId = 9;
constexpr int kHeadCameraId = 25;
constexpr int kSmoothingWindow = 25;

// What the camera pass needs of the renderer of the moment: the view it draws
// into, the drawing of a whole view and the view-sphere test.
class CameraRenderer {
public:
    virtual ~CameraRenderer() = default;
    virtual void SetView(const ViewportRecord& viewport) = 0;
    // Draws the drome and then the camera's objects (DrawCameraView).
    virtual void RenderView(CameraObject& camera) = 0;
    // Non-zero when the sphere (centre after the view projection) may be seen.
    virtual int CullSphere(const float centre[4], float radius) = 0;
};
// The renderer in the camera-renderer port; null when none is installed:
// nothing is drawn and every object counts as seen.
CameraRenderer* GetCameraRenderer();

// The camera whose viewport is the renderer's target; null at start.
extern CameraObject* g_CurrentViewCamera;

// A running mean over the last n (1..25) samples of a vector.
struct SmoothingWindow {
    Vec3 entries[kSmoothingWindow];
    Vec3 mean;
    int16_t length = 1;
    int16_t index = 0;
    float weight = 1.0f;

    void Fill(const Vec3& v, int16_t n);
    // Lengths outside 1..25 are clamped.
    void SetLength(int n);
    void Add(const Vec3& v);
};

// The main camera (9) and the head camera (25).
class CameraObject : public EngineObject {
public:
    CameraObject(int id, ObjectDef* def);
    ~CameraObject() override;

    EngineObject* GetTrackedObject() const { return ObjectById(trackedId); }
    EngineObject* GetLookAtObject() const { return ObjectById(lookAtId); }
    EngineObject* GetPreviousTrackedObject() const { return ObjectById(previousTrackedId); }
    void SetTrackedObject(EngineObject* object) { trackedId = IdOf(object); }
    void SetLookAtObject(EngineObject* object) { lookAtId = IdOf(object); }
    void SetPreviousTrackedObject(EngineObject* object) { previousTrackedId = IdOf(object); }

    void SetPositionSmoothing(int n) { positionWindow.SetLength(n); }
    void SetDirectionSmoothing(int n) { directionWindow.SetLength(n); }
    // Adds the current position and heading (both windows) or the heading alone.
    void UpdateSmoothing();
    void UpdateDirectionSmoothing();
    void SetViewMode(int32_t mode);

    void SetUpProjection();
    // The view projection looking along direction from eye, with up's side up.
    void AimView(const Vec3& direction, const Vec3& up, const Vec3& eye);
    // The per-tick view: smoothing into the view projection, visibility and the draw stack.
    virtual void ViewIt();
    // Makes room in the draw stack for every component of the scene.
    virtual void SizeDrawStack(uint16_t totalComponents);
    // Draws the view from the draw stack with the renderer of the moment.
    virtual void DrawView();
    // Makes this camera's viewport the renderer's target when it is not yet.
    void MakeCurrentView();

    const Vec3& SmoothedPosition() const { return positionWindow.mean; }
    const Vec3& SmoothedDirection() const { return directionWindow.mean; }

    int32_t trackedId = -1;  // the object followed; -1 none
    int32_t lookAtId = -1;   // the object looked at; -1 none
    int32_t previousTrackedId = -1;
    float eyeOffset[3] = {};
    float* viewOffset = eyeOffset;
    float trackDistance = 12.0f;  // how far the tracking items keep behind their target
    SmoothingWindow positionWindow;
    SmoothingWindow directionWindow;
    float trackParameters[2] = {0.5f, 0.5f};
    int32_t viewMode = 0;
    int32_t shotCounter = 100;  // the head camera's shot power, percent
    uint8_t chargingShot = 0;   // while set, the shot power rises
    uint8_t modeFlag = 0;
    ViewportRecord viewport;
    float fieldOfView = 0.7417649f;
    float spare[2] = {0.004363323f, 0.0f};
    CameraProjectionState projection;
    // The view projection the camera pass draws with; its third row gives depth.
    CameraProjectionState viewProjection;
    TransformObject viewRotation;
    TransformObject axisTurn;
    uint8_t planFlag = 0;
    // The head camera's shot reticle, 0..1 across the shot view.
    float reticleX = 0.5f, reticleY = 0.5f;
    // The eye position the view is drawn from.
    float eye[3] = {};
    // Where the aim sits across the view: 0 to 1, 0.5 centred.
    float aimFraction = 0.5f;

private:
    static EngineObject* ObjectById(int32_t id);
    static int32_t IdOf(EngineObject* object);
    bool m_projectionReady = false;
};

// Sorts draw-stack entries 1..count by depth, ascending, in place.
void SortDrawStack();
// The per-view object pass: shadows on the surface, then the draw stack back to front.
void DrawCameraView(CameraObject* camera, const CollisionShape* surface);
