#pragma once
#include <cstdint>

#include "scene/EngineObject.h"

// The main camera (9) and the head camera (25).
class CameraObject : public EngineObject {
public:
    CameraObject(int id, ObjectDef* def) : EngineObject(id, def) {}
    // Follows the tracked object; the paused match still runs it for the main camera.
    virtual void ViewIt() {}
    // Makes room in the draw stack for every component of the scene.
    virtual void SizeDrawStack(uint16_t totalComponents) { (void)totalComponents; }
    // Draws the view from the draw stack with the renderer of the moment.
    virtual void DrawView() {}

    int32_t trackedId = -1;  // the object followed; -1 none
    int32_t lookAtId = -1;   // the object looked at; -1 none
    int32_t previousTrackedId = -1;
    float trackDistance = 12.0f;  // how far the tracking items keep behind their target
    // The view projection the camera pass draws with; its third row gives depth.
    TransformObject viewProjection;
    // The eye position the view is drawn from.
    float eye[3] = {};
};
