/*
 * Turns a camera's smoothed position and heading into a view and draws the scene's objects through
 * it. UpdateSmoothing feeds two running means; ViewIt takes its aim from them or from the free
 * camera, builds the view projection with AimView, and pushes the visible objects onto the draw
 * stack. DrawView hands that view to the installed renderer, whose RenderView leads to
 * DrawCameraView, where the stack is sorted and drawn. SetUpProjection has to run before AimView,
 * which composes with the projection it prepares. The draw stack is shared between cameras and
 * emptied by ViewIt, so a camera's view must be drawn before another camera's ViewIt.
 */
#include "scene/CameraObject.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "app/core/AppContext.h"
#include "app/core/GameSingletons.h"
#include "base/CaseBlind.h"
#include "behaviours/base/GameBehaviorObject.h"
#include "geometry/models/ModComp.h"
#include "geometry/models/ModelRenderer.h"
#include "scene/FreeCamera.h"
#include "scene/HudRenderer.h"
#include "scene/RenderInterpolator.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"

CameraObject* g_CurrentViewCamera = nullptr;

namespace {

constexpr float kHalfPi = 1.57079633f;

Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3 Unit(Vec3 v) {
    NormalizeVector(&v);
    return v;
}

void FreeDrawStack() {
    TheDrawStack().Resize(0);
}

}  // namespace

CameraRenderer* GetCameraRenderer() {
    return g_GameSingletons.PortSlot(GameSingletons::CameraRendererPort).Get<CameraRenderer>();
}

// Starts the window as if n equal samples had been added, so the first real ones blend in
// gradually. n must be 1 to 25: unlike SetLength, nothing is clamped here, and weight divides by
// n.
void SmoothingWindow::Fill(const Vec3& v, int16_t n) {
    std::fill(std::begin(entries), std::end(entries), v);
    mean = v;
    length = n;
    index = 0;
    weight = 1.0f / static_cast<float>(n);
}

void SmoothingWindow::SetLength(int n) {
    n = std::clamp(n, 1, kSmoothingWindow);
    const int old = length;
    length = static_cast<int16_t>(n);
    weight = 1.0f / static_cast<float>(n);
    // A shorter window may leave index past its end; Add would then write to a slot outside the
    // mean.
    if (index >= n) index = 0;
    // New slots take the old mean, so growing does not make the view jump: going from 4 to 6
    // samples adds two copies of the mean and the average stays put. Shrinking keeps the first n
    // slots, whatever their age.
    for (int i = old; i < n; ++i) entries[i] = mean;
    // Summing afresh also drops the rounding error that Add's incremental updates have built up in
    // the mean.
    Vec3 sum{};
    for (int i = 0; i < n; ++i) {
        sum.x += entries[i].x;
        sum.y += entries[i].y;
        sum.z += entries[i].z;
    }
    mean = {sum.x / static_cast<float>(n), sum.y / static_cast<float>(n), sum.z / static_cast<float>(n)};
}

// Updates the mean without summing the window: the new sample replaces the one in slot index, and
// the mean moves by their difference over the length. With length 4, replacing 2 by 10 raises the
// mean by 8 * 0.25 = 2. The mean has to be updated before the slot is overwritten.
void SmoothingWindow::Add(const Vec3& v) {
    Vec3& oldest = entries[index];
    mean.x += (v.x - oldest.x) * weight;
    mean.y += (v.y - oldest.y) * weight;
    mean.z += (v.z - oldest.z) * weight;
    oldest = v;
    index = static_cast<int16_t>((index + 1) % length);
}

CameraObject::CameraObject(int id, ObjectDef* def) : EngineObject(id, def) {
    m_asCamera = this;
    const Vec3 p = motion->position;
    // The camera starts out facing the world point (0, 0, -100). Both windows are filled, so the
    // first view has a mean to use before a sample is added.
    Vec3 d{-p.x, -p.y, -100.0f - p.z};
    NormalizeVector(&d);
    positionWindow.Fill(p, 6);
    directionWindow.Fill(d, 4);
    motion->heading = d;
    FreeDrawStack();
}

CameraObject::~CameraObject() {
    m_asCamera = nullptr;
    trackedId = lookAtId = previousTrackedId = -1;
    // Clears the shared pointer so that it does not dangle, and so that the next camera's
    // MakeCurrentView hands over its own viewport.
    if (g_CurrentViewCamera == this) g_CurrentViewCamera = nullptr;
    FreeDrawStack();
}

EngineObject* CameraObject::ObjectById(int32_t id) {
    Sceneman* scene = TheSceneman();
    return scene && id != -1 ? scene->GetObject(id) : nullptr;
}

int32_t CameraObject::IdOf(EngineObject* object) {
    return object ? object->GetId() : -1;
}

void CameraObject::UpdateSmoothing() {
    positionWindow.Add(motion->position);
    directionWindow.Add(motion->heading);
}

void CameraObject::UpdateDirectionSmoothing() {
    directionWindow.Add(motion->heading);
}

void CameraObject::SetViewMode(int32_t mode) {
    viewMode = mode;
    // Mode 1 starts with no shot power, both in the counter and on the display.
    if (mode == 1) shotCounter = 0;
    if (Renderer* hud = TheInfoBar()) {
        hud->SetReticleMode(mode);
        if (mode == 1) hud->SetShotPower(0.0f);
    }
}

void CameraObject::SetUpProjection() {
    // Later calls must go through ResetProjection, which initialises the matrix first;
    // SetProjection alone would multiply the new projection into the old one.
    if (m_projectionReady) {
        viewProjection.ResetProjection(viewport, fieldOfView);
        projection.ResetProjection(viewport, fieldOfView);
    } else {
        viewProjection.SetProjection(true, viewport, fieldOfView);
        projection.SetProjection(true, viewport, fieldOfView);
    }
    viewport.viewTransform = &viewProjection;
    viewRotation.Reset();
    axisTurn.Reset();
    // AimView puts the look direction in the rotation's second row, while the projection takes
    // depth from its third axis. This quarter turn about x brings the two together, and being part
    // of projection it need not be repeated for each view.
    axisTurn.cosX = std::cos(kHalfPi);
    axisTurn.sinX = std::sin(kHalfPi);
    axisTurn.RotateX();
    projection.MultiplyBy(&axisTurn);
    m_projectionReady = true;
    // The renderer takes the new viewport at the next view.
    if (g_CurrentViewCamera == this) g_CurrentViewCamera = nullptr;
}

void CameraObject::SizeDrawStack(uint16_t totalComponents) {
    DrawStack& stack = TheDrawStack();
    // The extra entry is there because slot 0 is not used: sorting and drawing start at slot 1.
    if (stack.capacity != totalComponents + 1) stack.Resize(totalComponents + 1);
}

void CameraObject::MakeCurrentView() {
    if (g_CurrentViewCamera == this) return;
    g_CurrentViewCamera = this;
    if (CameraRenderer* renderer = GetCameraRenderer()) renderer->SetView(viewport);
}

void CameraObject::DrawView() {
    MakeCurrentView();
    // The objects are drawn through the global model-view transform, so it must hold this camera's
    // projection before RenderView runs.
    std::copy(std::begin(viewProjection.matrix), std::end(viewProjection.matrix),
              g_ModelViewTransform.matrix);
    g_ModelViewTransform.projective = true;
    g_ModelViewTransform.MarkChanged();
    if (CameraRenderer* renderer = GetCameraRenderer()) renderer->RenderView(*this);
}

// Builds a right-handed view frame from direction and up. The second cross product makes up
// perpendicular, so it may be tilted or of any length, but not parallel to direction. For
// direction (0, 1, 0) and up (0, 0, 3), r is (1, 0, 0) and u is (0, 0, 1).
void CameraObject::AimView(const Vec3& direction, const Vec3& up, const Vec3& eyePosition) {
    const Vec3 r = Unit(Cross(direction, up));
    const Vec3 u = Unit(Cross(r, direction));
    viewRotation.Reset();
    float* m = viewRotation.matrix;
    const Vec3 rows[3] = {r, direction, u};
    for (int i = 0; i < 3; ++i) {
        m[i * 4] = rows[i].x;
        m[i * 4 + 1] = rows[i].y;
        m[i * 4 + 2] = rows[i].z;
        m[i * 4 + 3] = 0.0f;
    }
    viewRotation.identity = false;
    viewRotation.NoteWritten();
    // The result goes to viewProjection and projection stays as it was, ready for the next view.
    // SetEye must follow, since composing overwrites the matrix that it translates.
    projection.Compose(&viewProjection, &viewRotation);
    viewProjection.SetEye(eyePosition);
    eye[0] = eyePosition.x;
    eye[1] = eyePosition.y;
    eye[2] = eyePosition.z;
}

void CameraObject::ViewIt() {
    MakeCurrentView();
    if (id == kHeadCameraId)
        if (Renderer* hud = TheInfoBar()) hud->ShowShotCamera();
    EngineObject* tracked = GetTrackedObject();
    if (!tracked) g_AppContext.ReportError("Camera::ViewIt(): Null pointer for ModelToTrack\n");
    Sceneman* scene = TheSceneman();

    Vec3 d = directionWindow.mean;
    // This is the slot the next Add will overwrite. Its position leans the up vector towards the
    // world's centre line: x = 30 gives -0.3 against 3, a tilt of about 5.7 degrees, while y has a
    // tenth of that effect.
    const Vec3& oldest = positionWindow.entries[positionWindow.index];
    Vec3 up{-0.01f * oldest.x, -0.001f * oldest.y, 3.0f};
    FreeCameraResult free;
    if (id == kMainCameraId) {
        const GameBehaviorObject* behaviour = currentPlan ? currentPlan->currentBehavior : nullptr;
        // The first letter settles nearly every tick without measuring the name.
        const char* name = behaviour ? behaviour->name : nullptr;
        SetPressCamActive(name && FoldAscii(static_cast<unsigned char>(name[0])) == 'p' &&
                          EqualsNoCase(name, "PressCam"));
        // viewProjection.eye still holds the eye of the previous view here, which is why the batch
        // branch below has to store it too.
        free = UpdateFreeCamera(viewProjection.eye, directionWindow.mean);
        if (free.active) {
            d = free.direction;
            up = {0.0f, 0.0f, 3.0f};
        }
    }
    Vec3 position = positionWindow.mean;
    if (free.active) {
        position = free.position;
    } else {
        const Vec3& n = tracked->GetMotion()->surfaceNormal;
        // Sideways is taken from the surface under the tracked object, so the offset follows the
        // banking of the track instead of the world's horizontal.
        const Vec3 side = Cross(d, n);
        const float* o = viewOffset;
        position.x += o[0] * side.x + o[1] * d.x;
        position.y += o[0] * side.y + o[1] * d.y;
        position.z += o[0] * side.z + o[1] * d.z + o[2] * n.z;
    }
    const bool batch = IsBatchMode();
    if (batch) {
        // A batch draws nothing: of the view the play reads only the eye (the free camera's).
        viewProjection.eye = position;
        eye[0] = position.x;
        eye[1] = position.y;
        eye[2] = position.z;
    } else {
        AimView(d, up, position);
    }

    DrawStack& stack = TheDrawStack();
    // Grows the stack when the scene has outgrown it; a larger stack is kept. The count is cleared
    // even without a scene, so no entries of an earlier view are drawn.
    if (scene && stack.capacity < scene->GetTotalComponentCount() + 1)
        SizeDrawStack(scene->GetTotalComponentCount());
    stack.count = 0;
    if (!scene) return;
    CameraRenderer* renderer = GetCameraRenderer();
    for (int i = 0; i < scene->GetActiveCount(); ++i) {
        EngineObject* object = scene->GetActive(i);
        if (!object) continue;
        const uint32_t flags = object->GetFlags();
        // Brings the transform up to date before the bounding centre is read from the object. It
        // comes ahead of the batch test because play without drawing needs current transforms as
        // well.
        if (!(flags & (kFlagOutOfPlay | kFlagTransformUpdated))) object->UpdateTransformAtLod();
        if (batch) continue;
        float centre[3];
        object->GetBoundingCentre(centre);
        if (flags & kFlagOutOfPlay) {
            object->SetVisible(0);
        } else if (flags & kFlagNeverCulled) {
            object->SetVisible(1);
            object->PushForDrawing(this);
        } else {
            // Takes the bounding centre through the view projection by hand, as CullSphere
            // expects. With no renderer installed the object counts as inside.
            const float* v = viewProjection.matrix;
            float c[4];
            for (int k = 0; k < 3; ++k)
                c[k] =
                    v[k * 4] * centre[0] + v[k * 4 + 1] * centre[1] + v[k * 4 + 2] * centre[2] + v[k * 4 + 3];
            c[3] = viewProjection.projective
                       ? v[12] * centre[0] + v[13] * centre[1] + v[14] * centre[2] + v[15]
                       : 1.0f;
            const float radius = object->GetBoundingRadius();
            const int inside = renderer ? renderer->CullSphere(c, radius) : 1;
            object->SetVisible(inside ? 1 : 0);
            if (inside) object->PushForDrawing(this);
        }
    }
    if (!batch) RegisterCameraView(this);
}

// Heap sort: needs no extra memory, and entries of equal depth may change places. Depths 3, 9, 5
// become 3, 5, 9, which DrawCameraView walks from the end as 9, 5, 3.
void SortDrawStack() {
    DrawStack& stack = TheDrawStack();
    if (!stack.entries || stack.count < 2) return;
    // Shifting the base by one skips slot 0 and gives the heap the usual children 2i + 1 and 2i +
    // 2. Limiting n to capacity - 1 keeps the sort inside the array if count is larger.
    DrawStackEntry* e = stack.entries.get() + 1;
    const int n = std::min(stack.count, stack.capacity - 1);
    auto sift = [e](int root, int end) {
        while (2 * root + 1 < end) {
            int child = 2 * root + 1;
            if (child + 1 < end && e[child + 1].depth > e[child].depth) ++child;
            if (!(e[child].depth > e[root].depth)) return;
            std::swap(e[root], e[child]);
            root = child;
        }
    };
    // Starts at the last entry that has a child: for n = 5 that is 1, then 0. Afterwards the
    // deepest entry is at the root, and each pass below moves it behind the shrinking heap.
    for (int i = n / 2 - 1; i >= 0; --i) sift(i, n);
    for (int end = n - 1; end > 0; --end) {
        std::swap(e[0], e[end]);
        sift(0, end);
    }
}

void DrawCameraView(CameraObject* camera, const CollisionShape* surface) {
    (void)camera;
    SortDrawStack();
    // Shadows go first so that the models are painted over them. Visibility is what ViewIt last
    // decided.
    if (Sceneman* scene = TheSceneman()) {
        for (int i = 0; i < scene->GetActiveCount(); ++i) {
            EngineObject* object = scene->GetActive(i);
            if (!object || object->GetShadowVertexCount() == 0 || !object->IsVisible()) continue;
            if (object->GetId() == 4 || object->GetId() == 5) continue;
            object->DrawShadow(surface);
        }
    }
    DrawStack& stack = TheDrawStack();
    const Vec3 saved = g_ModelLightDirection;
    // Walks from the greatest depth down, so nearer parts cover farther ones. The light direction
    // is a global chosen per entry by its side, hence the save before and the restore after the
    // loop.
    for (int i = std::min(stack.count, stack.capacity - 1); i >= 1; --i) {
        const DrawStackEntry& entry = stack.entries[i];
        g_ModelLightDirection = entry.side > 0.0f ? g_WorldLightDirections[0] : g_WorldLightDirections[1];
        if (entry.component) entry.component->Draw();
    }
    g_ModelLightDirection = saved;
}
