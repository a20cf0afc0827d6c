#pragma once
// One object's instance of one component of its model: the local and world
// transforms, draw flags, light values, bounds, and the drawing of the
// component's polygons.
#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/TransformObject.h"
#include "geometry/models/ModelDatabase.h"

class BoundBubble;
class ModComp;

// Draw flags.
constexpr uint16_t kModCompNoGeometry = 0x02;
constexpr uint16_t kModCompPivotScalePending = 0x04;
constexpr uint16_t kModCompLit = 0x08;
constexpr uint16_t kModCompHidden = 0x10;

// The drome's object id and the rok's, which drawing treats specially.
constexpr int kDromeObjectId = 10;
constexpr int kRokObjectId = 6;

// What a component needs of the object that owns it. The scene's engine
// objects derive from it.
class ModelOwner {
public:
    ModelOwner();
    ModelOwner(const ModelOwner&) = delete;
    ModelOwner& operator=(const ModelOwner&) = delete;
    virtual ~ModelOwner();

    virtual int ModelOwnerId() const = 0;

    LodSet* model = nullptr;
    MaterialList* materials = nullptr;
    std::unique_ptr<ModComp[]> components;
    int16_t componentCount = 0;
    int16_t lod = 0;
};

struct ModCompBounds {
    uint8_t valid = 0;
    Vec3 min;
    Vec3 max;
};

class ModComp {
public:
    ModComp();
    ModComp(const ModComp&) = delete;
    ModComp& operator=(const ModComp&) = delete;
    ~ModComp();

    bool Init(ModelDatabase* database, LodSet* model, ModelOwner* owner, int index);
    bool Reinit(ModelDatabase* database, LodSet* model, int index);
    void SetFlags(uint16_t f);
    void ClearFlags(uint16_t f);
    uint16_t GetFlags() const { return flags; }
    void ComputeBoundingSphere();
    ModCompBounds GetBounds();
    // A new local translation set by the animation player is scaled by the
    // descriptor's pivot scale once, before the next composition.
    void ApplyPendingPivotScale() {
        if (flags & kModCompPivotScalePending) ApplyPivotScale();
    }
    void UpdateTree(int16_t parentId, const TransformObject* parentWorld, int passThrough);
    void UpdateTransform(const TransformObject* parentWorld);
    void Light();
    void Draw();

    // The linked components; filled when the owner links its model.
    void SetChildren(std::unique_ptr<ModComp*[]> list, int count);
    int ChildCount() const { return childCount; }
    ModComp* Child(int i) const { return i >= 0 && i < childCount ? children[i] : nullptr; }
    const uint32_t* LightValues() const { return lightValues.get(); }

    // What a walk reads first, together at the front: whether a pivot scale
    // is pending, whether a scale follows, and what world was last composed
    // of by the batch's walk; then the two transforms.
    uint16_t flags = 0;
    uint8_t rescaled = 0;
    ComposeStamp worldStamp;
    TransformObject local;
    TransformObject world;
    ModelOwner* owner = nullptr;
    int16_t index = 0;
    ComponentRecord* record = nullptr;
    const ComponentDesc* desc = nullptr;
    const int16_t* linkIds = nullptr;
    BoundBubble* bubble = nullptr;
    uint8_t boundsValid = 0;
    Vec3 boundsMin;
    Vec3 boundsMax;
    Vec3 sphereCentre;
    float sphereRadius = 0.0f;

private:
    void ApplyPivotScale();
    bool Bind(ModelDatabase* database, LodSet* model);
    void DrawGpu();
    // Polygons of this component at its largest level, for the light values.
    size_t LargestPolygonCount() const;

    std::unique_ptr<ModComp*[]> children;
    int childCount = 0;
    std::unique_ptr<uint32_t[]> lightValues;
    size_t lightValueCount = 0;
    TransformObject viewWorld;
};

// One step of a walk cut short: compose a component from its parent's world
// transform (-1: the walk's starting one), or scale it once the components
// below it are composed.
struct TreeStep {
    int16_t component;
    int16_t parent;
    bool scale;
};
// A planned walk: its compositions in the walk's order, then the components
// whose scale follows. A scale changes only its own component's world, which
// no later step of the walk reads (its children come before it), so the scales
// wait until every composition is made. Only the components rescaled when the
// walk is planned are listed: one rescaled later needs the walk planned again.
struct TreeSteps {
    std::vector<TreeStep> compose;
    std::vector<int16_t> scale;
    void clear() {
        compose.clear();
        scale.clear();
    }
};
// The steps of ModComp::UpdateTree from components[root], in its order, of the
// visits that lead to a component marked in read (by index): those it reads
// and those on the way down to them. False, with no steps, when the links
// reach a component twice (a damaged model): then only the whole walk will do.
bool PlanTreeSteps(ModComp* components, int count, int root, const std::vector<uint8_t>& read,
                   TreeSteps& steps);
// Runs planned steps, the root composed from rootParent (none of the
// components' transforms).
void RunTreeSteps(ModComp* components, const TreeSteps& steps, const TransformObject* rootParent);

// The class and level of a material lit with the normal (class 1 and the
// level untouched without a normal), against the component-space light of the
// last Light or Draw.
int ComputeMaterialLight(float* level, const Material* material, const Vec3* normal);

// The cameras' draw stack: entries from index 1, count and capacity.
struct DrawStackEntry {
    ModComp* component = nullptr;
    float depth = 0.0f;
    float side = 0.0f;
};
struct DrawStack {
    std::unique_ptr<DrawStackEntry[]> entries;
    int32_t count = 0;
    int32_t capacity = 0;
    void Resize(int32_t newCapacity);
};
// The program's draw stack (kept in g_DrawStack), made on first use.
DrawStack& TheDrawStack();

// Pushes a component onto the draw stack with its depth in the camera's view
// projection (the third row gives the depth).
void pushModComp(ModComp* component, const TransformObject* viewProjection);
