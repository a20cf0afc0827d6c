/*
 * Records where objects and cameras stood in the last two simulation steps and redraws the
 * registered views at a point between them. The first view registered in a step snapshots the
 * whole scene, and each view also keeps its camera, its draw list and the objects visible to it.
 * Drawing overwrites the live transforms with blends, replays each view and then copies the saved
 * transforms back. The view list has to be cleared between steps, because an empty list is what
 * triggers the next object snapshot. Tick stamps tell whether a history continues from the step
 * before.
 */
#include "scene/RenderInterpolator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "geometry/models/ModComp.h"
#include "scene/CameraObject.h"
#include "scene/FixedStepClock.h"
#include "scene/Sceneman.h"

namespace {

std::vector<CameraView> g_CameraViews;
std::unordered_map<const EngineObject*, ObjectTransformHistory> g_ObjectHistory;
std::unordered_map<const CameraObject*, CameraViewHistory> g_CameraHistory;
// The live component transforms during a drawing, one flat list in scene order. It carries no
// object keys, so saving and putting back must walk the scene in the same way.
std::vector<Transform34> g_saved;

// Takes the first three rows of four floats; the translation sits at places 3, 7 and 11, which
// Distance2 relies on.
Transform34 Rows34(const TransformObject& t) {
    Transform34 out;
    std::memcpy(out.data(), t.matrix, sizeof(float) * 12);
    return out;
}

float Distance2(const Transform34& a, const Transform34& b) {
    const float dx = a[3] - b[3], dy = a[7] - b[7], dz = a[11] - b[11];
    return dx * dx + dy * dy + dz * dz;
}

void SnapshotObjects(Sceneman& scene) {
    for (int i = 0; i < scene.GetActiveCount(); ++i) {
        EngineObject* object = scene.GetActive(i);
        if (!object) continue;
        const int n = object->componentCount;
        ObjectTransformHistory& h = g_ObjectHistory[object];
        // The last step's current transforms become the previous ones, and the older buffer is
        // reused for the new snapshot.
        std::swap(h.previous, h.current);
        h.current.resize(static_cast<size_t>(std::max(n, 0)));
        for (int j = 0; j < n; ++j) h.current[j] = Rows34(object->components[j].world);
        // Without a matching snapshot from the tick before, previous is set equal to current and
        // the object is drawn unblended. The size and count tests come before Distance2, which
        // reads element 0 of both lists. A first component that moves 65 units gives 4225 and
        // snaps; exactly 64 gives 4096 and is still blended.
        if (h.previous.size() != h.current.size() || h.stamp != g_TickCount - 1 || n <= 0 ||
            Distance2(h.previous[0], h.current[0]) > kSnapDistance2) {
            h.previous = h.current;
        }
        h.stamp = g_TickCount;
    }
    // Whatever was not stamped in this pass has left the active list. Dropping it keeps the map
    // from holding on to objects that are gone.
    for (auto it = g_ObjectHistory.begin(); it != g_ObjectHistory.end();) {
        it = it->second.stamp != g_TickCount ? g_ObjectHistory.erase(it) : std::next(it);
    }
}

void SnapshotCamera(CameraObject* camera) {
    CameraViewHistory& h = g_CameraHistory[camera];
    if (h.stamp != g_TickCount) {
        std::memcpy(h.previousMatrix, h.currentMatrix, sizeof h.currentMatrix);
        std::memcpy(h.previousEye, h.currentEye, sizeof h.currentEye);
    }
    std::memcpy(h.currentMatrix, camera->viewProjection.matrix, sizeof h.currentMatrix);
    std::memcpy(h.currentEye, camera->eye, sizeof h.currentEye);
    float d2 = 0.0f;
    for (int k = 0; k < 3; ++k)
        d2 += (h.currentEye[k] - h.previousEye[k]) * (h.currentEye[k] - h.previousEye[k]);
    // A camera whose stamp is not the tick before, or whose eye jumped too far, gets equal ends,
    // so every fraction gives the current view.
    if (h.stamp != g_TickCount - 1 || d2 > kSnapDistance2) {
        std::memcpy(h.previousMatrix, h.currentMatrix, sizeof h.currentMatrix);
        std::memcpy(h.previousEye, h.currentEye, sizeof h.currentEye);
    }
    h.stamp = g_TickCount;
}

}  // namespace

const std::vector<CameraView>& CameraViews() {
    return g_CameraViews;
}

// Call this between steps: while views remain in the list, RegisterCameraView takes no new object
// snapshot.
void ClearCameraViews() {
    g_CameraViews.clear();
}

void RegisterCameraView(CameraObject* camera) {
    Sceneman* scene = TheSceneman();
    if (!camera || !scene) return;
    // The object snapshot is taken once per step, with the first view; later cameras of the same
    // step share it.
    if (g_CameraViews.empty()) SnapshotObjects(*scene);
    SnapshotCamera(camera);
    // A camera registered again refreshes its entry in place, so it keeps its position in the
    // drawing order and is not drawn twice.
    auto it = std::find_if(g_CameraViews.begin(), g_CameraViews.end(),
                           [camera](const CameraView& v) { return v.camera == camera; });
    if (it == g_CameraViews.end()) {
        g_CameraViews.push_back({camera, {}, {}});
        it = std::prev(g_CameraViews.end());
    }
    it->components.clear();
    it->objects.clear();
    const DrawStack& stack = TheDrawStack();
    // Entries are read from 1 up to and including count, with the capacity as a second bound;
    // entry 0 is not part of the list.
    for (int32_t i = 1; i <= stack.count && i < stack.capacity; ++i)
        it->components.push_back(stack.entries[i].component);
    for (int i = 0; i < scene->GetActiveCount(); ++i) {
        // Visibility is a single flag on the object, so each view needs its own list of what was
        // showing when it was registered.
        EngineObject* object = scene->GetActive(i);
        if (object && object->IsVisible()) it->objects.push_back(object);
    }
}

// Handles each axis as a column (c, 4 + c, 8 + c). A plain blend of two turned axes comes out too
// short, so it is stretched to the blended length: halfway from (1,0,0) to (0,1,0) is (0.5,0.5,0),
// length 0.707, rescaled to (0.707,0.707,0).
void InterpolateTransform(float* out, const float* a, const float* b, float f) {
    for (int c = 0; c < 3; ++c) {
        const int e[3] = {c, 4 + c, 8 + c};
        float la = 0.0f, lb = 0.0f, lo = 0.0f;
        for (int k : e) {
            la += a[k] * a[k];
            lb += b[k] * b[k];
        }
        la = std::sqrt(la);
        lb = std::sqrt(lb);
        for (int k : e) {
            out[k] = a[k] + (b[k] - a[k]) * f;
            lo += out[k] * out[k];
        }
        lo = std::sqrt(lo);
        // Opposite axes cancel to zero at the halfway point; that axis is left at zero rather than
        // divided by its length.
        if (lo > 0.0f) {
            const float s = (la + (lb - la) * f) / lo;
            for (int k : e) out[k] *= s;
        }
    }
    for (int k : {3, 7, 11}) out[k] = a[k] + (b[k] - a[k]) * f;
}

// Fraction 0 draws the previous step and 1 the current one. The active list and the component
// counts must stay the same from the saving loop to the last loop, or transforms would go back to
// the wrong components.
void DrawInterpolatedViews(float f) {
    Sceneman* scene = TheSceneman();
    if (!scene) return;
    g_saved.clear();
    for (int i = 0; i < scene->GetActiveCount(); ++i) {
        const EngineObject* object = scene->GetActive(i);
        if (!object) continue;
        for (int j = 0; j < object->componentCount; ++j)
            g_saved.push_back(Rows34(object->components[j].world));
    }
    for (int i = 0; i < scene->GetActiveCount(); ++i) {
        EngineObject* object = scene->GetActive(i);
        if (!object || object->componentCount <= 0) continue;
        auto it = g_ObjectHistory.find(object);
        if (it == g_ObjectHistory.end()) continue;
        const ObjectTransformHistory& h = it->second;
        // An object whose component count changed since the snapshot is drawn with its live
        // transforms, as is one with no history.
        if (h.current.size() != static_cast<size_t>(object->componentCount) ||
            h.previous.size() != h.current.size())
            continue;
        for (int j = 0; j < object->componentCount; ++j) {
            InterpolateTransform(object->components[j].world.matrix, h.previous[j].data(),
                                 h.current[j].data(), f);
            object->components[j].world.NoteWritten();
        }
    }
    for (const CameraView& view : g_CameraViews) {
        // Each view starts with everything hidden, so nothing shown for the view before it leaks
        // into this one.
        for (int i = 0; i < scene->GetActiveCount(); ++i) {
            if (EngineObject* object = scene->GetActive(i)) object->SetVisible(0);
        }
        for (EngineObject* object : view.objects) object->SetVisible(1);
        CameraObject* camera = view.camera;
        float savedMatrix[16], savedEye[3];
        std::memcpy(savedMatrix, camera->viewProjection.matrix, sizeof savedMatrix);
        std::memcpy(savedEye, camera->eye, sizeof savedEye);
        if (auto h = g_CameraHistory.find(camera); h != g_CameraHistory.end()) {
            // All sixteen elements are blended one by one, with no length correction. An eye
            // moving from 10 to 14 stands at 11 for a fraction of 0.25.
            for (int k = 0; k < 16; ++k)
                camera->viewProjection.matrix[k] =
                    h->second.previousMatrix[k] +
                    (h->second.currentMatrix[k] - h->second.previousMatrix[k]) * f;
            camera->viewProjection.NoteWritten();
            for (int k = 0; k < 3; ++k)
                camera->eye[k] =
                    h->second.previousEye[k] + (h->second.currentEye[k] - h->second.previousEye[k]) * f;
        }
        // The draw stack is rebuilt from the view's own list, and only once the blended matrix is
        // in place, because the components are pushed with that matrix.
        TheDrawStack().count = 0;
        for (ModComp* component : view.components) pushModComp(component, &camera->viewProjection);
        camera->DrawView();
        std::memcpy(camera->viewProjection.matrix, savedMatrix, sizeof savedMatrix);
        camera->viewProjection.NoteWritten();
        std::memcpy(camera->eye, savedEye, sizeof savedEye);
    }
    // k runs across all objects without restarting, matching the order in which g_saved was
    // filled; its bound keeps the copy inside the list.
    size_t k = 0;
    for (int i = 0; i < scene->GetActiveCount(); ++i) {
        EngineObject* object = scene->GetActive(i);
        if (!object) continue;
        for (int j = 0; j < object->componentCount && k < g_saved.size(); ++j, ++k) {
            std::memcpy(object->components[j].world.matrix, g_saved[k].data(), sizeof(float) * 12);
            object->components[j].world.NoteWritten();
        }
    }
}

// Call this before the array is freed, since the views hold raw pointers into it. std::less orders
// pointers into unrelated arrays, where a plain < gives no dependable result. The removed range is
// block up to, but not including, block + count.
void ForgetFreedTransforms(const ModComp* block, int count) {
    if (!block || count <= 0) return;
    for (CameraView& view : g_CameraViews) {
        std::erase_if(view.components, [&](const ModComp* c) {
            return !std::less<const ModComp*>()(c, block) && std::less<const ModComp*>()(c, block + count);
        });
    }
}

// With the histories gone, the next snapshot of an object has nothing to blend from and shows it
// where it stands.
void ResetInterpolation() {
    g_CameraViews.clear();
    g_ObjectHistory.clear();
    g_CameraHistory.clear();
    g_LastClockNs = 0;
}

// The pointer stays good while other entries are added, but not once this object's entry is erased
// or the histories are reset.
const ObjectTransformHistory* FindObjectHistory(const EngineObject* object) {
    auto it = g_ObjectHistory.find(object);
    return it == g_ObjectHistory.end() ? nullptr : &it->second;
}

const CameraViewHistory* FindCameraHistory(const CameraObject* camera) {
    auto it = g_CameraHistory.find(camera);
    return it == g_CameraHistory.end() ? nullptr : &it->second;
}

size_t ObjectHistoryCount() {
    return g_ObjectHistory.size();
}
