#pragma once
// The software renderer's side of the camera pass, and the main camera's view
// in the software frame.

#include "render/SoftwareRenderer.h"

class CameraRenderer;
class Sceneman;

// What the software view draws of the scene: the camera being drawn shows the
// objects, and the drome is posed at its level of detail before a relight.
class CameraSceneView : public SceneViewDrawer {
public:
    void UpdateDromeTransforms(ModelOwner* drome) override;
    void DrawObjects() override;
};

// The software renderer as the cameras draw with it.
CameraRenderer* MakeSoftwareCameraRenderer();
// The main camera's view in a frame for a view size 0..6: (size + 6) / 12 of
// each side, centred; a size not yet applied (-1) takes the whole frame.
struct ViewRect {
    int x, y, width, height;
    bool operator==(const ViewRect&) const = default;
};
ViewRect MainViewRect(int frameWidth, int frameHeight, int screenSize);
// The main camera's view record for the view size over the software frame,
// set up again when the frame or the size changed.
void PlaceMainView(Sceneman& scene, int screenSize);
// Before a match frame: the scene's drome is the one drawn, and the main
// camera's view is placed for the match's view size.
void PrepareMatchView();
