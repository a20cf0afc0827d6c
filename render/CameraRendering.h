#pragma once
// The software renderer's side of the camera pass, and the main camera's view
// over the whole software frame.

#include "render/SoftwareRenderer.h"

class CameraRenderer;

// What the software view draws of the scene: the camera being drawn shows the
// objects, and the drome is posed at its level of detail before a relight.
class CameraSceneView : public SceneViewDrawer {
public:
    void UpdateDromeTransforms(ModelOwner* drome) override;
    void DrawObjects() override;
};

// The software renderer as the cameras draw with it.
CameraRenderer* MakeSoftwareCameraRenderer();
// Before a match frame: the scene's drome is the one drawn, and the main
// camera's view covers the software frame (set up again when the frame changed).
void PrepareMatchView();
