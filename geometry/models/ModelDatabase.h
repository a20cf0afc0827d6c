#pragma once
// The model database: each model read once from its file and shared by every
// object that uses it, with its levels of detail and material lists, and the
// textures those lists share.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/FileIdentity.h"
#include "geometry/models/Materials.h"
#include "geometry/models/ModelRecords.h"
#include "geometry/models/ModelRenderer.h"

constexpr int kMaxLods = 5;
constexpr float kDefaultLodHysteresis = 5.0f;

// One loaded model.
struct LodSet {
    std::unique_ptr<ModelHeader> header;
    // Per level of detail, one entry per component slot (possibly null).
    std::vector<std::unique_ptr<ComponentRecord>> components[kMaxLods];
    std::unique_ptr<MaterialList> materialList;
    float switchOutSq[kMaxLods] = {};
    float switchBackSq[kMaxLods] = {};
    int16_t levels = 0;
    int16_t refCount = 0;
    std::unique_ptr<LodSet> next;

    ~LodSet();
};

class ScopedLoadBudget;

class ModelDatabase {
public:
    ModelDatabase() = default;
    ModelDatabase(const ModelDatabase&) = delete;
    ModelDatabase& operator=(const ModelDatabase&) = delete;
    ~ModelDatabase() { Clear(); }

    void Clear();
    // The cached model of that name, or the model read from the models folder.
    LodSet* LoadModel(const char* name);
    // The same from bytes already read; messages name the file by its path,
    // or the model by its name.
    LodSet* LoadModelBytes(std::span<const uint8_t> bytes, const char* path, const char* name);
    LodSet* FindModel(const char* name) const;
    // -1 without a header; else 1 when the component's record exists at that lod.
    int GetComponentRecord(const LodSet* model, int lod, int componentIndex, ComponentRecord** out) const;

    MaterialList* GetMaterialList(LodSet* model, const char* name);
    TextureListNode* AcquireTexture(const char* name);
    void ActivateTextures(std::unique_ptr<MaterialList>& out, std::vector<Material> materials,
                          const std::vector<std::string>& textureNames);
    bool ReleaseMaterialList(LodSet* model, MaterialList* list);
    void ReleaseAllMaterialLists(LodSet* model);
    bool ReleaseTexture(TextureListNode* node);
    bool RemoveTexture(TextureListNode* node);
    // Gives back one reference of the list and of the model; false for a null model.
    bool ReleaseModel(LodSet* model, MaterialList* list);

    int16_t LoadCount() const { return loadCount; }
    int16_t MaxPolygons() const { return maxPolygons; }
    int16_t MaxVertices() const { return maxVertices; }
    const TextureListNode* Textures() const { return textures.get(); }
    const LodSet* Models() const { return models.get(); }

    float lodHysteresis = kDefaultLodHysteresis;

private:
    // Each model read, by the file it was read from.
    std::map<FileIdentity, LodSet*> modelFiles;
    bool ReadEmbeddedMaterials(BoundedReader& in, LodSet& model);
    // path: the model file, as its log line about damaged components names it.
    bool ReadModelComponents(BoundedReader& in, LodSet& model, const char* path);
    // False at the first damaged record, whose number goes to damaged.
    bool ReadComponentSection(BoundedReader& in, std::vector<std::unique_ptr<ComponentRecord>>& records,
                              int& damaged, uint32_t& count);
    void GrowSharedBuffers(const LodSet& model);

    // The budget of the model file being loaded, while LoadModelBytes runs.
    ScopedLoadBudget* m_budget = nullptr;
    // Counts a record's work against the load's budget (a step, and one for
    // every 64 bytes it built); true once the load must end.
    bool LoadOver(uint64_t built);
    std::unique_ptr<LodSet> models;
    LodSet* lastModel = nullptr;
    std::unique_ptr<TextureListNode> textures;
    int16_t loadCount = 0;
    int16_t maxPolygons = 0;
    int16_t maxVertices = 0;
    int16_t nextModelId = 0;
};

// The shared drawing buffers, sized by LoadModel for the largest component of
// any level of detail and freed by Clear. The sort list is 1-based.
extern std::vector<TransformedVertex> g_TransformedVertices;
extern std::vector<PolygonSortRecord*> g_PolygonSortList;
extern std::vector<PolygonSortRecord> g_PolygonSortRecords;
// Room for two copies of the largest shadow's vertices.
extern std::vector<TransformedVertex> g_ShadowVertices;

// The database in its singleton slot, or null.
ModelDatabase* TheModelDatabase();

// Fits the texture coordinates of a component's textured polygons, at every
// level of detail, to the width of the texture actually loaded.
void FitTextureCoords(int componentIndex, LodSet* model, MaterialList* list);
