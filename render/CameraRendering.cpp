#include "render/CameraRendering.h"

#include "geometry/CollisionShape.h"
#include "geometry/models/ModComp.h"
#include "render/Graphics.h"
#include "render/SoftwareRenderer.h"
#include "scene/CameraObject.h"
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
    int CullSphere(const float centre[4], float radius) override { return ::CullSphere(centre, radius); }
};

}  // namespace

void CameraSceneView::UpdateDromeTransforms(ModelOwner* drome) {
    static_cast<EngineObject*>(drome)->UpdateTransformAtLod();
}

void CameraSceneView::DrawObjects() {
    if (g_CurrentViewCamera) DrawCameraView(g_CurrentViewCamera, &g_ArenaEllipsoid);
}

CameraRenderer* MakeSoftwareCameraRenderer() {
    return new SoftwareCameraRenderer;
}

void PrepareMatchView() {
    Sceneman* scene = TheSceneman();
    if (!scene) return;
    SetDromeOwner(scene->GetObject(kDromeObjectId));
    auto* camera = dynamic_cast<CameraObject*>(scene->GetObject(kMainCameraId));
    SoftwareFrameBufferData& frame = SoftwareFrameBuffer;
    if (!camera || frame.pixels.empty() || frame.width <= 0 || frame.height <= 0) return;
    ViewportRecord& v = camera->viewport;
    if (v.pixels == frame.pixels.data() && v.viewWidth == frame.width && v.viewHeight == frame.height &&
        v.viewTransform)
        return;
    InitViewport(v, frame.pixels.data(), frame.width, frame.height, frame.width, frame.width, frame.height, 0,
                 0);
    camera->SetUpProjection();
}
