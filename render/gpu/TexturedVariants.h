#pragma once
// Every engine object's textured variant: the same model loaded from the
// textured model folder into a second database, posed like the object each
// frame and drawn in place of the shaded model while textures are on.
#include <cstdint>
#include <vector>

#include "geometry/TransformObject.h"

class ModComp;
class ModelDatabase;
class ModelOwner;
struct GpuModelDrawItem;
struct LodSet;
struct MaterialList;

struct TexturedVariant {
    LodSet* model = nullptr;
    MaterialList* materials = nullptr;
    std::vector<TransformObject> transforms;  // one per component of the owner
    int32_t stamp = -1;                       // the GPU frame they were built for
};

// The textured models, apart from the shaded ones so that the two versions of
// a model never share a cache entry.
ModelDatabase& TexturedModelDatabase();

// Forgets the owner's variant, then loads the textured model and material
// list; the owner keeps a variant only when both load and the component counts agree.
void LoadTexturedVariant(ModelOwner* owner, const char* modelName, const char* materialName);
void RemoveTexturedVariant(ModelOwner* owner);
const TexturedVariant* FindTexturedVariant(const ModelOwner* owner);
// The variant's geometry, materials and transform for the component, its
// transforms rebuilt once per frame. False: the component draws its shaded self.
bool GetTexturedVariant(const ModComp* component, uint32_t frame, GpuModelDrawItem* item);
