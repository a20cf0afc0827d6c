/*
 * Gives an engine object a textured double and hands its pieces to the GPU draw queue.
 * LoadTexturedVariant fetches the model and material list from a separate database, turns the
 * palette indices into plain colours and files the result under the owner. During drawing,
 * GetTexturedVariant looks the owner up for each component, rebuilds the whole object's transforms
 * on the first request of a frame and fills in the draw item. A false return leaves the item
 * unwritten.
 */
#include "render/gpu/TexturedVariants.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "app/core/AppContext.h"
#include "app/core/GameSingletons.h"
#include "base/CaseBlind.h"
#include "geometry/models/ModComp.h"
#include "geometry/models/ModelDatabase.h"
#include "render/Graphics.h"
#include "render/Palette.h"

namespace {

// Keyed by owner address. A map does not move its entries, so a pointer from FindTexturedVariant
// holds until that owner's entry is erased.
std::map<const ModelOwner*, TexturedVariant> g_Variants;
std::set<const MaterialList*> g_ConvertedLists;

// Each material becomes the brightest colour of its ramp, the second team's
// colours moved to their own ramps first.
void ConvertMaterials(MaterialList* list, bool secondTeam) {
    // Conversion overwrites colourIndex in place, so a list goes through it once. A second pass
    // would take the low byte of the finished colour, its blue, for a palette index.
    if (!g_ConvertedLists.insert(list).second) return;
    const CGPalette* palette = g_GameSingletons[GameSingletons::Palette].Get<CGPalette>();
    if (!palette) return;
    for (int i = 0; i < list->count; ++i) {
        Material& m = list->materials[size_t(i)];
        int index = m.colourIndex & 0xFF;
        if (secondTeam && index >= palette->secondTeamFirst && index <= palette->secondTeamLast)
            index += palette->groups[2].count;
        const PaletteEntry c = palette->GetRampTopColour(index);
        // Packed as 0xFFRRGGBB: red 255, green 128, blue 0 gives 0xFFFF8000.
        m.colourIndex = static_cast<int32_t>(0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
    }
}

// Roots copy their component's world transform; a child is its parent's
// variant transform times its own local one, moved to the variant's pivot, so
// the variant follows the animation but keeps its own component offsets.
void RebuildTransforms(const ModelOwner& owner, TexturedVariant& v) {
    const int n = owner.componentCount;
    v.transforms.resize(size_t(std::max(n, 0)));
    if (n <= 0 || !owner.components) return;
    // The rok skips the parent chain: RokObject::UpdateTransformAtLod lifts each visible component
    // by its own radius, so its world transform is already the final pose.
    if (owner.ModelOwnerId() == kRokObjectId) {
        for (int k = 0; k < n; ++k) v.transforms[size_t(k)] = owner.components[k].world;
        return;
    }
    // Child lists name the parent too (links go both ways), so parents are
    // found as the transform update finds them: walking down from component 0.
    std::vector<int> parent(static_cast<size_t>(n), -1);
    std::vector<uint8_t> reached(static_cast<size_t>(n), 0);
    std::vector<int> stack = {0};
    // Component 0 is marked before the walk so that a child's link back to it cannot give it a
    // parent or restart the loop. Components the walk does not reach keep parent -1 and are
    // treated as roots.
    reached[0] = 1;
    while (!stack.empty()) {
        const int p = stack.back();
        stack.pop_back();
        for (int c = 0; c < owner.components[p].ChildCount(); ++c) {
            const ModComp* child = owner.components[p].Child(c);
            const long k = child ? child - owner.components.get() : -1;
            if (k < 0 || k >= n || reached[size_t(k)]) continue;
            reached[size_t(k)] = 1;
            parent[size_t(k)] = p;
            stack.push_back(int(k));
        }
    }
    std::vector<uint8_t> done(static_cast<size_t>(n), 0);
    // A parent may have a higher index than its child, so one pass may not settle everything. With
    // the chain 0, 2, 1 the first sweep does 0 and 2, and the second does 1. Each sweep completes
    // at least one more level, so n sweeps are enough.
    for (int sweep = 0; sweep < n; ++sweep)
        for (int k = 0; k < n; ++k) {
            const int p = parent[size_t(k)];
            if (done[size_t(k)] || (p >= 0 && !done[size_t(p)])) continue;
            const ModComp& c = owner.components[k];
            if (p < 0) {
                v.transforms[size_t(k)] = c.world;
            } else {
                // Works on a copy, leaving the animated local transform as it was. Its rotation is
                // kept, while the offset is replaced in both places that hold it: matrix elements
                // 3, 7 and 11, and translation.
                TransformObject local = c.local;
                if (const ComponentDesc* d = GetComponentDesc(*v.model->header, c.index)) {
                    local.matrix[3] = d->pivot.x;
                    local.matrix[7] = d->pivot.y;
                    local.matrix[11] = d->pivot.z;
                    local.translation = d->pivot;
                    local.identity = false;
                    local.NoteWritten();
                }
                v.transforms[size_t(p)].Compose(&v.transforms[size_t(k)], &local);
            }
            done[size_t(k)] = 1;
        }
}

}  // namespace

ModelDatabase& TexturedModelDatabase() {
    static ModelDatabase database;
    return database;
}

void RemoveTexturedVariant(ModelOwner* owner) {
    g_Variants.erase(owner);
}

const TexturedVariant* FindTexturedVariant(const ModelOwner* owner) {
    const auto found = g_Variants.find(owner);
    return found == g_Variants.end() ? nullptr : &found->second;
}

void LoadTexturedVariant(ModelOwner* owner, const char* modelName, const char* materialName) {
    RemoveTexturedVariant(owner);
    if (!owner || !owner->model || !modelName || EqualsNoCase(modelName, "null")) return;
    ModelDatabase& db = TexturedModelDatabase();
    // The model folder is shared program state, borrowed for the two database calls. It is put
    // back before the results are checked, so a failed load cannot leave it changed.
    const PathString saved = g_AppContext.modelFolder;
    g_AppContext.modelFolder = MakeDataPath(g_AppContext.dataFolder, "Models\\Mdltxt");
    LodSet* model = db.LoadModel(modelName);
    MaterialList* list = model ? db.GetMaterialList(model, materialName) : nullptr;
    g_AppContext.modelFolder = saved;
    if (!model || !list || !model->header || model->header->componentCount != owner->componentCount) return;
    ++model->refCount;
    ConvertMaterials(list, (owner->ModelOwnerId() & 1) != 0);
    // The old entry was erased at the top, so this one starts with stamp -1 and gets its
    // transforms on the first draw.
    TexturedVariant& v = g_Variants[owner];
    v.model = model;
    v.materials = list;
}

bool GetTexturedVariant(const ModComp* component, uint32_t frame, GpuModelDrawItem* item) {
    if (!component || !component->owner || !item) return false;
    const ModelOwner& owner = *component->owner;
    const auto found = g_Variants.find(&owner);
    if (found == g_Variants.end()) return false;
    TexturedVariant& v = found->second;
    if (v.stamp != static_cast<int32_t>(frame)) {
        RebuildTransforms(owner, v);
        v.stamp = static_cast<int32_t>(frame);
    }
    // The textured model may have fewer detail levels than the shaded one: with 2 levels, an owner
    // at lod 3 draws level 1.
    const int lod = GetGraphicsFlag(kFlagFullDetail) ? 0 : std::min<int>(owner.lod, v.model->levels - 1);
    // k is the component's place in the owner's array and selects the transform. component->index
    // selects the geometry slot in the model, so the two are checked separately.
    const long k = owner.components ? component - owner.components.get() : -1;
    if (k < 0 || size_t(k) >= v.transforms.size() || lod < 0 || lod >= kMaxLods) return false;
    const auto& slots = v.model->components[lod];
    if (component->index < 0 || size_t(component->index) >= slots.size() || !slots[size_t(component->index)])
        return false;
    const TransformObject& t = v.transforms[size_t(k)];
    item->record = slots[size_t(component->index)].get();
    item->materials = v.materials->materials.data();
    item->materialCount = v.materials->count;
    TransformObject viewWorld;
    g_ModelViewTransform.Compose(&viewWorld, &t);
    std::memcpy(item->viewWorld, viewWorld.GetMatrix(), sizeof item->viewWorld);
    // The item carries a full 4x4 matrix, so a transform without perspective gets its last row
    // written out as 0, 0, 0, 1.
    if (!viewWorld.projective) {
        item->viewWorld[12] = item->viewWorld[13] = item->viewWorld[14] = 0.0f;
        item->viewWorld[15] = 1.0f;
    }
    std::memcpy(item->world, t.GetMatrix(), sizeof item->world);
    return true;
}
