/*
 * Places the main and shot cameras' views in the shared software frame and passes camera drawing
 * on to the software renderer. Before a match frame, PrepareMatchView names the drome, places the
 * main view, then derives the shot view from the main camera. Each camera's viewport record
 * remembers its last placement, so an unchanged view is not set up again. During drawing, the
 * renderer object copies such a record into the renderer's own form, and CameraSceneView draws
 * through the current camera.
 */
#include "render/CameraRendering.h"

#include <algorithm>

#include "geometry/CollisionShape.h"
#include "geometry/models/ModComp.h"
#include "render/Graphics.h"
#include "render/HudSurface.h"
#include "render/SoftwareRenderer.h"
#include "scene/CameraObject.h"
#include "scene/HudRenderer.h"
#include "scene/Match.h"
#include "scene/Sceneman.h"

namespace {

class SoftwareCameraRenderer final : public CameraRenderer {
public:
    void SetView(const ViewportRecord& v) override {
        RenderViewRecord record;
        record.pixels = v.pixels;
        record.pitch = v.pitch;
        record.originX = v.originX;
        record.originY = v.originY;
        record.viewWidth = v.viewWidth;
        record.viewHeight = v.viewHeight;
        record.frameWidth = v.frameWidth;
        record.frameHeight = v.frameHeight;
        SetRenderView(record);
    }
    void RenderView(CameraObject&) override { RenderSoftwareView(); }
    // The leading :: picks the renderer's global function; without it the call would find this
    // method again and recurse without end.
    int CullSphere(const float centre[4], float radius) override { return ::CullSphere(centre, radius); }
};

// The shot camera draws into the HUD's shot frame, magnified with the overlay,
// with a sixth of the main camera's field of view. A view that would not fit
// the frame is not placed.
void PlaceShotView(Sceneman& scene, const CameraObject& main, SoftwareFrameBufferData& frame) {
    Renderer* hud = TheInfoBar();
    auto* shot = dynamic_cast<CameraObject*>(scene.GetObject(kHeadCameraId));
    if (!hud || !shot) return;
    const int scale = GetHudOverlayScale();
    const HudSize size = hud->GetShotViewSize();
    const HudPoint origin = HudOverlayToScreen(hud->GetShotViewOrigin());
    const int w = size.width * scale, h = size.height * scale;
    // A view may touch the frame's edge but not cross it: in a frame 640 wide, a 200-wide view
    // fits at x 440 and is refused at 441.
    if (w <= 0 || h <= 0 || origin.x < 0 || origin.y < 0 || origin.x + w > frame.width ||
        origin.y + h > frame.height)
        return;
    ViewportRecord& v = shot->viewport;
    if (v.pixels == frame.pixels.data() && v.viewWidth == w && v.viewHeight == h && v.originX == origin.x &&
        v.originY == origin.y && v.viewTransform)
        return;
    InitViewport(v, frame.pixels.data(), frame.width, frame.height, frame.width, w, h, origin.x, origin.y);
    shot->fieldOfView = main.fieldOfView / 6.0f;
    shot->SetUpProjection();
}

}  // namespace

void CameraSceneView::UpdateDromeTransforms(ModelOwner* drome) {
    // The cast is unchecked, so the owner handed in must really be an EngineObject.
    static_cast<EngineObject*>(drome)->UpdateTransformAtLod();
}

void CameraSceneView::DrawObjects() {
    if (g_CurrentViewCamera) DrawCameraView(g_CurrentViewCamera, &g_ArenaEllipsoid);
}

CameraRenderer* MakeSoftwareCameraRenderer() {
    return new SoftwareCameraRenderer;
}

ViewRect MainViewRect(int frameWidth, int frameHeight, int screenSize) {
    // Not yet applied (-1): the whole frame.
    const int n = screenSize < 0 ? 6 : std::min(screenSize, 6);
    // Multiplying before dividing keeps the fraction, since (n + 6) / 12 alone would be 0 in
    // integers below size 6. A 640 x 480 frame at size 3 gives 480 x 360, placed at (80, 60).
    const int w = frameWidth * (n + 6) / 12, h = (n + 6) * frameHeight / 12;
    return {(frameWidth - w) / 2, (frameHeight - h) / 2, w, h};
}

void PlaceMainView(Sceneman& scene, int screenSize) {
    auto* camera = dynamic_cast<CameraObject*>(scene.GetObject(kMainCameraId));
    SoftwareFrameBufferData& frame = SoftwareFrameBuffer;
    if (!camera || frame.pixels.empty() || frame.width <= 0 || frame.height <= 0) return;
    const ViewRect r = MainViewRect(frame.width, frame.height, screenSize);
    ViewportRecord& v = camera->viewport;
    // Comparing the pixel pointer catches a frame buffer that was reallocated at the same size. A
    // null viewTransform forces the set-up even when the numbers match.
    if (v.pixels == frame.pixels.data() && v.frameWidth == frame.width && v.frameHeight == frame.height &&
        v.viewWidth == r.width && v.viewHeight == r.height && v.originX == r.x && v.originY == r.y &&
        v.viewTransform)
        return;
    InitViewport(v, frame.pixels.data(), frame.width, frame.height, frame.width, r.width, r.height, r.x, r.y);
    camera->SetUpProjection();
}

void PrepareMatchView() {
    Sceneman* scene = TheSceneman();
    if (!scene) return;
    SetDromeOwner(scene->GetObject(kDromeObjectId));
    const Match* match = TheMatch();
    // Without a match, size 6 gives 12 / 12 of each side, the whole frame.
    PlaceMainView(*scene, match ? match->GetScreenSize() : 6);
    auto* camera = dynamic_cast<CameraObject*>(scene->GetObject(kMainCameraId));
    SoftwareFrameBufferData& frame = SoftwareFrameBuffer;
    if (!camera || frame.pixels.empty() || frame.width <= 0 || frame.height <= 0) return;
    // Comes after the main view because the shot view takes its field of view from the main
    // camera.
    PlaceShotView(*scene, *camera, frame);
}
