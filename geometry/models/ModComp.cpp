/*
 * Places a model's components in the world, lights them and hands their polygons to the software
 * or the GPU renderer. Bind ties a component to its descriptor and record, a tree walk composes
 * world transforms from parent to child, and Light and Draw then read those transforms, so the
 * walk has to come first. A walk can also be planned for chosen components and replayed with
 * RunTreeSteps. Light and the software path of Draw overwrite one shared light direction for each
 * component, and drawing fills shared vertex and sort buffers that the model database sizes at
 * load.
 */
#include "geometry/models/ModComp.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/GameSingletons.h"

namespace {

// The light direction in the space of the component drawn or lit last; the
// rasteriser's per-vertex lighting reads it through ComputeMaterialLight.
Vec3 g_ComponentLight{0.0f, 0.0f, 1.0f};

// Sorts a light level into the class that ModelShadeIndex takes along with it: -0.2 and 0 give
// class 0, 0.5 gives 2, and 1.0 or more gives 1.
int LightClass(float level) {
    return level <= 0.0f ? 0 : level < 1.0f ? 2 : 1;
}

// Null stands both for an argument out of range and for an empty slot in the level, so callers
// need a single test.
ComponentRecord* RecordAt(const LodSet* model, int lod, int index) {
    if (!model || lod < 0 || lod >= kMaxLods || index < 0) return nullptr;
    const auto& level = model->components[lod];
    return size_t(index) < level.size() ? level[index].get() : nullptr;
}

}  // namespace

// Defined here, where ModComp is complete: the header only declares it before ModelOwner, and
// destroying the components array needs the full type.
ModelOwner::ModelOwner() = default;
ModelOwner::~ModelOwner() = default;

ModComp::ModComp() {
    world.Init(false);
    local.Init(false);
    viewWorld.Init(false);
}

ModComp::~ModComp() = default;

// Looks up the record of level 0, through the database when there is one and straight from the
// model otherwise. A result of -1 (no model or no header) fails and leaves the old bindings alone;
// 0 (no record) still succeeds with a null record, which Init and Reinit mark with
// kModCompNoGeometry.
bool ModComp::Bind(ModelDatabase* database, LodSet* model) {
    ComponentRecord* found = nullptr;
    int result = -1;
    if (database) {
        result = database->GetComponentRecord(model, 0, index, &found);
    } else if (model && model->header) {
        const ComponentDesc* d = GetComponentDesc(*model->header, index);
        found = d ? RecordAt(model, 0, d->id) : nullptr;
        result = found ? 1 : 0;
    }
    if (result < 0) return false;
    record = found;
    // A result of 0 or 1 means the model and its header exist, so they are read without a test.
    // Both desc and linkIds point into the header's data and last no longer than the model.
    desc = GetComponentDesc(*model->header, index);
    linkIds = desc ? desc->linkIds.data() : nullptr;
    return true;
}

// The component starts with no children; SetChildren has to follow before a walk can go below it.
bool ModComp::Init(ModelDatabase* database, LodSet* model, ModelOwner* newOwner, int newIndex) {
    flags = 0;
    owner = newOwner;
    index = static_cast<int16_t>(newIndex);
    if (!Bind(database, model)) return false;
    if (record) {
        ComputeBoundingSphere();
    } else {
        SetFlags(kModCompNoGeometry);
    }
    // Translate adds to what the local transform holds: a second Init moves the pivot again.
    local.translation = desc ? desc->pivot : Vec3{};
    local.Translate();
    children.reset();
    childCount = 0;
    return true;
}

// Binds the component again while keeping its owner. SetTranslation puts the pivot in place of the
// old local translation, where Init adds to it.
bool ModComp::Reinit(ModelDatabase* database, LodSet* model, int newIndex) {
    flags = 0;
    index = static_cast<int16_t>(newIndex);
    if (!Bind(database, model)) return false;
    if (!record) SetFlags(kModCompNoGeometry);
    const Vec3 pivot = desc ? desc->pivot : Vec3{};
    local.SetTranslation(pivot.x, pivot.y, pivot.z);
    children.reset();
    childCount = 0;
    return true;
}

// Bind finds a record by the descriptor's id and Draw by the component's index, so both are looked
// up at each level. The larger count covers whichever record Light meets.
size_t ModComp::LargestPolygonCount() const {
    size_t most = record ? record->polygons.size() : 0;
    const LodSet* model = owner ? owner->model : nullptr;
    if (model && desc) {
        for (int l = 0; l < model->levels; ++l) {
            if (const ComponentRecord* r = RecordAt(model, l, desc->id))
                most = std::max(most, r->polygons.size());
            if (const ComponentRecord* r = RecordAt(model, l, index))
                most = std::max(most, r->polygons.size());
        }
    }
    return most;
}

// Compares the whole argument with kModCompLit, so pass that flag by itself to get the light
// values allocated. Each such call makes a new zeroed array and drops the earlier values.
void ModComp::SetFlags(uint16_t f) {
    if (f == kModCompLit) {
        // Sized for the largest level, so that lighting after a change of level stays inside.
        lightValueCount = LargestPolygonCount();
        lightValues = lightValueCount ? std::make_unique<uint32_t[]>(lightValueCount) : nullptr;
    }
    flags |= f;
}

void ModComp::ClearFlags(uint16_t f) {
    flags &= static_cast<uint16_t>(~f);
    if (f == kModCompLit) {
        lightValues.reset();
        lightValueCount = 0;
    }
}

// Takes ownership of the pointer array but not of the components it points to. A null list forces
// the count to 0, so Child has nothing to index.
void ModComp::SetChildren(std::unique_ptr<ModComp*[]> list, int count) {
    children = std::move(list);
    childCount = children ? count : 0;
}

// The centre is the mean of the vertices and the radius the distance to the farthest one. Vertices
// at x = 0, 0 and 3 on one axis give centre 1 and radius 2, larger than the tightest sphere but
// sure to hold every vertex.
void ModComp::ComputeBoundingSphere() {
    sphereCentre = {};
    sphereRadius = 0.0f;
    if (!record || record->vertices.empty()) return;
    Vec3 sum;
    for (const Vec3& v : record->vertices) {
        sum.x += v.x;
        sum.y += v.y;
        sum.z += v.z;
    }
    const float n = static_cast<float>(record->vertices.size());
    sphereCentre = {sum.x / n, sum.y / n, sum.z / n};
    for (const Vec3& v : record->vertices) {
        Vec3 d;
        SubtractVectors(&v, &sphereCentre, &d);
        const float r = VectorLength(&d);
        if (r > sphereRadius) sphereRadius = r;
    }
}

// The vertices are scanned on the first call; boundsValid then makes later calls return the stored
// corners, which are in the component's own space.
ModCompBounds ModComp::GetBounds() {
    if (!boundsValid) {
        if (record) {
            for (const Vec3& v : record->vertices) {
                boundsMin = {std::min(boundsMin.x, v.x), std::min(boundsMin.y, v.y),
                             std::min(boundsMin.z, v.z)};
                boundsMax = {std::max(boundsMax.x, v.x), std::max(boundsMax.y, v.y),
                             std::max(boundsMax.z, v.z)};
            }
        }
        boundsValid = 1;
    }
    return {boundsValid, boundsMin, boundsMax};
}

namespace {

// The next component a walk goes on to from c, reached from the component
// whose id is parentId at the given depth: every link but the one back, from
// c's link number next on. A walk from the root never goes deeper than the
// model has components; the bound keeps a damaged link list (a loop) from
// walking without end.
ModComp* NextWalkChild(const ModComp& c, int16_t parentId, int depth, int& next) {
    // A component without an owner gets limit 0 and so has no children to walk. With three
    // components, those at depths 0 to 2 may still go on and one at depth 3 may not.
    const int limit = c.owner ? c.owner->componentCount : 0;
    if (depth >= limit) return nullptr;
    while (next < c.ChildCount()) {
        // next lives in the caller's frame and moves on before the test, so a skipped link is not
        // looked at again when the walk comes back to this component.
        ModComp* child = c.Child(next++);
        if (child && !(child->desc && child->desc->id == parentId)) return child;
    }
    return nullptr;
}

int16_t OwnId(const ModComp& c) {
    return c.desc ? c.desc->id : c.index;
}

// A walk keeps its own stack: its depth is the model's to set.
void WalkTree(ModComp& top, int16_t topParentId, const TransformObject* topParentWorld) {
    struct Frame {
        ModComp* c;
        int16_t parentId;
        int depth;
        int next;
    };
    // Kept per thread so that its storage is reused from walk to walk. It is cleared here, so one
    // walk must end before another starts on the same thread.
    thread_local std::vector<Frame> stack;
    stack.clear();
    const auto enter = [](ModComp& c, int16_t parentId, const TransformObject* parentWorld, int depth) {
        // The pending pivot scale changes the local translation, so it has to be applied before
        // the composition that reads it.
        c.ApplyPendingPivotScale();
        parentWorld->Compose(&c.world, &c.local);
        stack.push_back({&c, parentId, depth, 0});
    };
    enter(top, topParentId, topParentWorld, 0);
    while (!stack.empty()) {
        Frame& f = stack.back();
        ModComp& c = *f.c;
        if (ModComp* child = NextWalkChild(c, f.parentId, f.depth, f.next)) {
            // Pushing may move the stack's storage and leave f dangling, so the loop goes straight
            // on and fetches the top frame again.
            enter(*child, OwnId(c), &c.world, f.depth + 1);
            continue;
        }
        // Reached when the whole subtree is composed. The children were built from the unscaled
        // world, so a component's own scale does not pass down to them.
        if (c.rescaled) c.world.ApplyScale();
        stack.pop_back();
    }
}

// Follows the walk from the root and keeps the steps of the visits that lead
// to a read component. False when a component is visited twice, or a link
// leads outside the model.
bool PlanSteps(ModComp* components, int count, int root, const std::vector<uint8_t>& read,
               std::vector<TreeStep>& steps) {
    struct Frame {
        int c;
        int16_t parentId;
        int depth;
        int next;
        size_t first;  // where its steps begin
        bool leads;
    };
    std::vector<uint8_t> visits(static_cast<size_t>(count), 0);
    std::vector<Frame> frames;
    const auto enter = [&](int c, int parent, int16_t parentId, int depth) {
        if (visits[c]++) return false;
        // first is taken before the component's own step is added, so cutting the list back to it
        // removes that step and whatever its subtree left.
        frames.push_back({c, parentId, depth, 0, steps.size(), read[c] != 0});
        steps.push_back({static_cast<int16_t>(c), static_cast<int16_t>(parent), false});
        return true;
    };
    if (!enter(root, -1, -1, 0)) return false;
    while (!frames.empty()) {
        Frame& f = frames.back();
        const ModComp& comp = components[f.c];
        if (ModComp* child = NextWalkChild(comp, f.parentId, f.depth, f.next)) {
            const int j = child->index;
            // Steps store indices, so a child is accepted only if its index really is its place in
            // this array.
            if (j < 0 || j >= count || child != &components[j]) return false;
            if (!enter(j, f.c, OwnId(comp), f.depth + 1)) return false;
            continue;
        }
        // Copied because pop_back ends the life of the frame that f refers to.
        const Frame done = f;
        frames.pop_back();
        // With root 0, children 1 and 2 and only 2 marked, the list grows to 0, 1, is cut back to
        // 0, and ends as compose 0, compose 2, scale 2, scale 0.
        if (!done.leads) {
            steps.resize(done.first);
            continue;
        }
        steps.push_back({static_cast<int16_t>(done.c), -1, true});
        if (!frames.empty()) frames.back().leads = true;
    }
    return true;
}

}  // namespace

bool PlanTreeSteps(ModComp* components, int count, int root, const std::vector<uint8_t>& read,
                   TreeSteps& steps) {
    steps.clear();
    if (root < 0 || root >= count || read.size() < static_cast<size_t>(count)) return false;
    std::vector<TreeStep> walk;
    if (!PlanSteps(components, count, root, read, walk)) return false;
    for (const TreeStep& step : walk) {
        if (step.scale) {
            // A component not rescaled now has no scale to apply.
            if (components[step.component].rescaled) steps.scale.push_back(step.component);
        } else
            steps.compose.push_back(step);
    }
    return true;
}

void RunTreeSteps(ModComp* components, const TreeSteps& steps, const TransformObject* rootParent) {
    // A parent stands before its children in this list, so its world is ready by the time a child
    // reads it.
    for (const TreeStep& step : steps.compose) {
        ModComp& c = components[step.component];
        c.ApplyPendingPivotScale();
        const TransformObject* parent = step.parent < 0 ? rootParent : &components[step.parent].world;
        // A planned walk visits a component once, from another's world.
        parent->ComposeKeptApart(&c.world, &c.local, c.worldStamp);
    }
    for (const int16_t i : steps.scale) {
        if (components[i].rescaled) components[i].world.ApplyScale();
    }
}

// Elements 3, 7 and 11 are the translation column of a row-major matrix. A translation of (2, 0,
// 4) with pivot scale 0.5 on each axis becomes (1, 0, 2). Clearing the flag keeps the next walk
// from scaling it again.
void ModComp::ApplyPivotScale() {
    const float* m = local.GetMatrix();
    const Vec3 s = desc ? desc->pivotScale : Vec3{1.0f, 1.0f, 1.0f};
    const TransformObject::KeepVersionIfSame keep(local);
    local.SetTranslation(m[3] * s.x, m[7] * s.y, m[11] * s.z);
    flags &= static_cast<uint16_t>(~kModCompPivotScalePending);
}

void ModComp::UpdateTree(int16_t parentId, const TransformObject* parentWorld, int) {
    WalkTree(*this, parentId, parentWorld);
}

// Updates this component alone; its children keep worlds composed from the earlier one until they
// are updated too.
void ModComp::UpdateTransform(const TransformObject* parentWorld) {
    ApplyPendingPivotScale();
    parentWorld->Compose(&world, &local);
    if (rescaled) world.ApplyScale();
}

// With a dot product of 0.5, diffuse 0.6 and ambient 0.2 the level is 0.5, which is class 2. The
// normal must be in the component's space, as the light is.
int ComputeMaterialLight(float* level, const Material* material, const Vec3* normal) {
    if (!normal || !material) return 1;
    *level =
        DotProduct(normal, &g_ComponentLight) * material->diffuse + material->ambient + material->emittance;
    return LightClass(*level);
}

void ModComp::Light() {
    if (!lightValues) SetFlags(kModCompLit);
    // Set before the early return, so the shared light direction is right for this component even
    // if it has no record to light.
    world.InverseRotateVector(&g_ModelLightDirection, &g_ComponentLight);
    if (!record || !owner) return;
    int first = 0, last = 0;
    ModelLitRange(&first, &last);
    const MaterialList* list = owner->materials;
    const size_t count = std::min(record->polygons.size(), lightValueCount);
    for (size_t i = 0; i < count; ++i) {
        const ModelPolygon& p = record->polygons[i];
        const Material* m = list ? list->At(p.material) : nullptr;
        if (!m) {
            lightValues[i] = 0;
            continue;
        }
        // Colours outside the lit range keep the material's whole colourIndex, unshaded; a polygon
        // without a material gets 0.
        const int c = m->colourIndex & 0xFF;
        if (c < first || c > last) {
            lightValues[i] = static_cast<uint32_t>(m->colourIndex);
            continue;
        }
        float level = 0.0f;
        const int shadeClass = ComputeMaterialLight(&level, m, &p.normal);
        const uint32_t s = static_cast<uint32_t>(ModelShadeIndex(shadeClass, level, c)) & 0xFF;
        // Repeats the shade index in all four bytes: 0x2A becomes 0x2A2A2A2A.
        lightValues[i] = s * 0x01010101u;
    }
}

void ModComp::Draw() {
    if (!owner) return;
    // Fetched anew for the owner's current level, so record follows changes of level and a later
    // Light works on the level drawn last.
    record = RecordAt(owner->model, owner->lod, index);
    // Comes before the test for a record because DrawGpu checks that itself and may have a point
    // light to place even when there is no geometry.
    if (ModelHardwareActive()) {
        DrawGpu();
        return;
    }
    if (!record) return;
    ModelRenderer& renderer = TheModelRenderer();
    g_ModelViewTransform.Compose(&viewWorld, &world);
    const size_t vertexCount = record->vertices.size();
    // The buffers are sized at load for every model; one that is not covered draws nothing.
    if (vertexCount > g_TransformedVertices.size() || record->polygons.size() > g_PolygonSortRecords.size())
        return;
    const float* m = viewWorld.GetMatrix();
    const bool projective = viewWorld.projective;
    TransformedVertex* out = g_TransformedVertices.data();
    for (size_t k = 0; k < vertexCount; ++k) {
        const Vec3& v = record->vertices[k];
        out[k].x = m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3];
        out[k].y = m[4] * v.x + m[5] * v.y + m[6] * v.z + m[7];
        out[k].z = m[8] * v.x + m[9] * v.y + m[10] * v.z + m[11];
        out[k].w = projective ? m[12] * v.x + m[13] * v.y + m[14] * v.z + m[15] : 1.0f;
    }
    world.InverseRotateVector(&g_ModelLightDirection, &g_ComponentLight);
    const MaterialList* list = owner->materials;
    int count = 0;
    for (size_t i = 0; i < record->polygons.size(); ++i) {
        const ModelPolygon& p = record->polygons[i];
        const Material* material = list ? list->At(p.material) : nullptr;
        if (!material || p.vertexCount < 3) continue;
        uint8_t outcode = 0;
        // Zero drops the polygon and a negative side draws its back. A backFace of 0 or more tells
        // the test that the material has a back side.
        const int side = renderer.ClassifyForDraw(*record, p, out, material->backFace >= 0, &outcode);
        if (side == 0) continue;
        const int16_t* v = record->VertexIndices(p);
        PolygonSortRecord& s = g_PolygonSortRecords[count];
        s.polygon = static_cast<int16_t>(i);
        s.backFace = side < 0 ? 1 : 0;
        s.outcode = outcode;
        // The sort depth is the mean w of the first three vertices, whatever the polygon's vertex
        // count. Without a projective transform each w is 1, so the depths are all equal.
        s.depth = (out[v[0]].w + out[v[1]].w + out[v[2]].w) * 0.33333334f;
        // The list is filled from slot 1, while the records it points to start at 0.
        g_PolygonSortList[++count] = &s;
    }
    if (record->flags & kRecordDepthSorted) renderer.SortPolygonsByDepth(count);
    if (count > 0) renderer.DrawPolygons(this, count);
}

void ModComp::DrawGpu() {
    ModelRenderer& renderer = TheModelRenderer();
    if (record && !record->polygons.empty() && record->dataOffset != 0) {
        GpuModelDrawItem item;
        item.component = this;
        item.record = record;
        if (const MaterialList* list = owner->materials) {
            item.materials = list->materials.data();
            item.materialCount = list->count;
        }
        g_ModelViewTransform.Compose(&viewWorld, &world);
        std::memcpy(item.viewWorld, viewWorld.GetMatrix(), sizeof item.viewWorld);
        // Without a projective transform the last row is written out as 0, 0, 0, 1, which matches
        // the w of 1 that Draw uses.
        if (!viewWorld.projective) {
            item.viewWorld[12] = item.viewWorld[13] = item.viewWorld[14] = 0.0f;
            item.viewWorld[15] = 1.0f;
        }
        std::memcpy(item.world, world.GetMatrix(), sizeof item.world);
        item.one = 1.0f;
        const int id = owner->ModelOwnerId();
        item.drome = id == kDromeObjectId;
        bool textured = ModelGraphicsFlagOn(kFlagTextures);
        if (textured && item.drome) {
            textured = renderer.DromeTextured() && !g_KeepDromeShaded;
        }
        if (textured) {
            textured = renderer.GetTexturedVariant(this, renderer.GpuFrameNumber(), &item);
        }
        item.untextured = !textured;
        if (item.drome) {
            // The subtraction gives the component's place in its owner's array, so the component
            // must be an element of that array.
            const int k = owner->components ? static_cast<int>(this - owner->components.get()) : 0;
            if (owner->componentCount <= 2) {
                item.mainLight = k == 0 ? 0 : 1;
            } else {
                item.mainLight = k == 0 ? 2 : k == 1 ? 0 : 1;
            }
        } else {
            // An exact comparison: light 1 is the main one when the model light was set to the
            // same three values, light 0 otherwise.
            const Vec3& a = g_WorldLightDirections[1];
            const Vec3& b = g_ModelLightDirection;
            item.mainLight = a.x == b.x && a.y == b.y && a.z == b.z ? 1 : 0;
        }
        const int lightFlags[3] = {kFlagLight303, kFlagLight54, kFlagLight180};
        for (int j = 0; j < 3; ++j) {
            world.InverseRotateVector(&g_WorldLightDirections[j], &item.lightDirection[j]);
            if (!ModelGraphicsFlagOn(lightFlags[j])) {
                item.lightWeight[j] = 0.0f;
            } else if (j == item.mainLight) {
                item.lightWeight[j] = 1.0f;
            } else {
                // With main light 1, all three lights switched on and kFlagSeveralLights set, the
                // weights are 0.4, 1.0 and 0.4; without that flag they are 0, 1.0 and 0.
                item.lightWeight[j] = ModelGraphicsFlagOn(kFlagSeveralLights) ? 0.4f : 0.0f;
            }
        }
        renderer.RenderTargetView(&item.originX, &item.originY, &item.frameWidth, &item.frameHeight);
        renderer.QueueGpuDraw(item);
    }
    if (ModelGraphicsFlagOn(kFlagRokLight) && owner->ModelOwnerId() == kRokObjectId) {
        const float* m = world.GetMatrix();
        renderer.SetPointLight(m[3], m[7], m[11], renderer.RokLightRadius());
    }
}

// Drops whatever is on the stack. As slot 0 is not used, a capacity of 10 gives room for nine
// components, in entries 1 to 9.
void DrawStack::Resize(int32_t newCapacity) {
    entries = newCapacity > 0 ? std::make_unique<DrawStackEntry[]>(newCapacity) : nullptr;
    capacity = newCapacity > 0 ? newCapacity : 0;
    count = 0;
}

// A new stack has no entries and capacity 0 until Resize is called.
DrawStack& TheDrawStack() {
    if (g_DrawStack.Empty()) g_DrawStack.Reset(new DrawStack);
    return *g_DrawStack.Get<DrawStack>();
}

// Uses the sphere stored in the record of the current level, not the component's own sphereCentre;
// without a record it falls back to a point at the component's origin.
void pushModComp(ModComp* component, const TransformObject* viewProjection) {
    Vec3 centre;
    float radius = 0.0f;
    if (component->record) {
        centre = component->record->sphereCentre;
        radius = component->record->sphereRadius;
    }
    Vec3 p;
    component->world.TransformPoint(&centre, &p);
    const float* row = viewProjection->GetMatrix() + 8;
    // Taking the radius off gives the depth of the sphere's near side: a centre at depth 50 with
    // radius 8 is stored as 42.
    const float depth = row[0] * p.x + row[1] * p.y + row[2] * p.z + row[3] - radius;
    DrawStack& stack = TheDrawStack();
    if (stack.count + 1 >= stack.capacity) g_AppContext.ReportError("STACK OVERFLOW in pushModComp!");
    ++stack.count;
    stack.entries[stack.count] = {component, depth, p.y};
}
