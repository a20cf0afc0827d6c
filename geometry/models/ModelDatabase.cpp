/*
 * Loads model files into sets of detail levels and keeps the models, material lists and textures
 * under reference counts. LoadModel first looks for a model already held, by name and then by file
 * identity; otherwise LoadModelBytes decodes the header, the embedded materials and one component
 * section per level, all charged to one load budget. Components missing from a damaged level are
 * copied from a neighbouring one. Material lists hang from their model but take textures from one
 * list for the whole database, so freeing a list has to give its textures back first. Callers get
 * plain pointers, which Clear and the release methods can end.
 */
#include "geometry/models/ModelDatabase.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <bit>
#include <utility>

#include "app/core/AppContext.h"
#include "app/core/FileSystem.h"
#include "app/core/GameSingletons.h"
#include "app/core/LoadAside.h"
#include "app/core/PathString.h"
#include "app/core/ProcessHost.h"
#include "base/BoundedReader.h"
#include "base/InstallDoor.h"
#include "base/LoadBudget.h"
#include "base/PrintableName.h"

// Work buffers shared by the drawing of all models, grown by GrowSharedBuffers. ModComp::Draw
// fills the sort list from slot 1, so that list is one longer than the records it points into.
std::vector<TransformedVertex> g_TransformedVertices;
std::vector<PolygonSortRecord*> g_PolygonSortList;
std::vector<PolygonSortRecord> g_PolygonSortRecords;
std::vector<TransformedVertex> g_ShadowVertices;

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr DbVersion kModelVersion{1, 7, 0, 0};
// Five 4-byte words (colour, ambient, diffuse, emittance, texture index) and a 2-byte back face
// index make 22 bytes.
constexpr size_t kEmbeddedMaterialSize = 22;
// Model offsets are 16-bit, so a model file is far below this; material lists are text.
constexpr uint64_t kMaxModelFileBytes = 16u << 20;
constexpr uint64_t kMaxMaterialFileBytes = 1u << 20;

// A name that fills its slot needs no closing zero: the loop ends at the first zero byte or at the
// end of the slot.
std::string FixedText(std::span<const uint8_t> b) {
    std::string s;
    for (uint8_t c : b) {
        if (c == 0) break;
        s += static_cast<char>(c);
    }
    return s;
}

// A length-prefixed record: a length over 3 that the bytes left in the file
// can hold, then the record. Empty when it does not fit.
std::span<const uint8_t> ReadLengthPrefixed(BoundedReader& in) {
    const uint64_t at = in.Pos();
    // The length counts its own four bytes, so the record is read from the length word on. It is
    // taken as signed, so 0xFFFFFFFF is -1 and is refused with the other lengths up to 3.
    const int32_t length = static_cast<int32_t>(in.U32At(at));
    if (!in.Ok() || length <= 3 || !in.Fits(at, uint64_t(length))) return {};
    return in.Bytes(uint64_t(length));
}

// What a decoded record holds, as the load's budget counts it.
uint64_t RecordBytes(const ComponentRecord& r) {
    return sizeof r + r.polygons.size() * sizeof(ModelPolygon) + r.indices.size() * sizeof(int16_t) +
           (r.vertices.size() + r.secondVectors.size()) * sizeof(Vec3) +
           r.texCoords.size() * sizeof(TexCoord);
}

// True when the model's load must end: past its budget, or called off by a
// stop in the window (the batch's loads go on to their end).
bool LoadEnds(ScopedLoadBudget& budget, uint64_t steps) {
    if (!budget.Spent(steps)) return false;
    return budget.End() != LoadEnd::kStopped || LoadCalledOff();
}

// A material file as parsed, shared by every list made from it.
struct ParsedMaterials {
    std::vector<Material> materials;
    std::vector<std::string> names;
    std::vector<std::string> textureNames;
    bool read = false;
};

// Sets each pointer to null after the release, so a second pass over the same list cannot take
// another reference off the texture.
void ReleaseListTextures(ModelDatabase& db, MaterialList& list) {
    for (Material& m : list.materials) {
        if (m.texture) db.ReleaseTexture(m.texture);
        m.texture = nullptr;
    }
}

}  // namespace

// Frees the chain in a loop. Left to the nested unique_ptrs, each model would destroy the next
// from inside its own destructor, one call deeper per model.
LodSet::~LodSet() {
    while (next) next = std::move(next->next);
}

ModelDatabase* TheModelDatabase() {
    return g_GameSingletons.Get<ModelDatabase>(GameSingletons::ModelDatabase);
}

// Frees models and textures whatever their reference counts, so pointers to them held elsewhere
// are dead afterwards. modelFiles and lastModel point into the chain and must be emptied along
// with it. nextModelId is not reset here.
void ModelDatabase::Clear() {
    modelFiles.clear();
    models.reset();
    lastModel = nullptr;
    g_TransformedVertices = {};
    g_PolygonSortList = {};
    g_PolygonSortRecords = {};
    g_ShadowVertices = {};
    maxPolygons = 0;
    maxVertices = 0;
    textures.reset();
}

// Matches the name stored in the model's header, ignoring case, and not the name of the file it
// came from.
LodSet* ModelDatabase::FindModel(const char* name) const {
    if (!name) return nullptr;
    for (LodSet* m = models.get(); m; m = m->next.get()) {
        if (m->header && EqualsNoCase(m->header->name, name)) return m;
    }
    return nullptr;
}

// The name must not be null, since its length is taken once the search has missed. A null result
// means the file could not be read, was refused or had its load called off. The model's refCount
// is left as it is.
LodSet* ModelDatabase::LoadModel(const char* name) {
    if (LodSet* found = FindModel(name)) return found;
    // Done on each miss, before it is known whether the file will load.
    TheModelRenderer().ReleaseGpuMeshes();
    AppContext& app = g_AppContext;
    PathString path;
    const size_t length = std::char_traits<char>::length(name);
    const bool textured = TheModelRenderer().TextureMappingOn();
    // Six letters with "dro" as the last three, in either case: "abcdro" is read from the shaded
    // folder while textures are on and the drome is to stay shaded.
    if (g_KeepDromeShaded && textured && length == 6 && EqualsNoCase(std::string_view(name + 3, 3), "dro")) {
        // An arena model: the drome stays shaded.
        PathString folder = MakeDataPath(app.dataFolder, "Models\\MdlShd");
        path.JoinPath(folder.c_str(), name, "wbm");
    } else {
        path.JoinPath(app.modelFolder.c_str(), name, "wbm");
    }
    // The messages name the file as it is on disk.
    const std::string file = ResolveBackslashPath(path.c_str());
    // A model is found by the name inside its file; a file whose inside name
    // is another is found by what the file is, or it would be read again for
    // every object that names it.
    FileIdentity identity;
    const bool identified = IdentifyFile(file, identity);
    if (identified) {
        const auto it = modelFiles.find(identity);
        // A hit returns the model already held, even though its header carries another name, and
        // nothing is read.
        if (it != modelFiles.end()) return it->second;
    }
    LodSet* model = nullptr;
    ReadStatus status = ReadStatus::kOk;
    // In the window, read off the main thread, which keeps answering meanwhile.
    const auto load = [&] {
        status = door::Load(file, kMaxModelFileBytes, [&](const door::LoadedFile& bytes) {
            model = LoadModelBytes(door::AsBytes(bytes.Bytes()), file.c_str(), name);
        });
    };
    RunLoadAsideInWindow(load);
    if (status != ReadStatus::kOk) {
        app.ReportMessage("Model file %s could not be opened!", file.c_str());
        return nullptr;
    }
    // Only a model that loaded is remembered, so a file that failed is read again at the next
    // request.
    if (model && identified) modelFiles[identity] = model;
    return model;
}

// Builds the model completely before linking it into the chain, so a load that fails leaves the
// chain, the model ids and the shared buffers as they were. The path is used in messages; the name
// is what the caller asked for.
LodSet* ModelDatabase::LoadModelBytes(std::span<const uint8_t> bytes, const char* path, const char* name) {
    AppContext& app = g_AppContext;
    ScopedLoadBudget budget(bytes.size());
    m_budget = &budget;
    // m_budget points to a local object, so it has to be cleared on every way out. Declared after
    // the budget, this guard runs before the budget is destroyed.
    struct Forget {
        ScopedLoadBudget*& held;
        ~Forget() { held = nullptr; }
    } forget{m_budget};
    BoundedReader in(bytes);
    DbFileHeader fileHeader;
    if (!ReadDbFileHeader(in, fileHeader) || fileHeader.type == kDbDirectory) {
        app.ReportMessage("Wrong Type in file %s. Expected database file - found DB directory.", path);
        return nullptr;
    }
    if (CompareDbVersion(kModelVersion, fileHeader.version) != 0) {
        app.ReportMessage("Wrong Version in model file %s.", path);
        return nullptr;
    }
    const int16_t levels = static_cast<int16_t>(in.U16());
    float distances[kMaxLods];
    // The file holds kMaxLods distances whatever its level count, so all are read to reach the
    // header that follows.
    for (float& d : distances) d = std::bit_cast<float>(in.U32());
    if (!in.Ok()) {
        app.ReportMessage("Error reading Model Lod header!");
        return nullptr;
    }
    // Checked before anything else uses it, because levels bounds the loops over the
    // kMaxLods-sized arrays.
    if (levels < 1 || levels > kMaxLods) {
        app.ReportMessage("Model %s has %d levels of detail!", name, levels);
        return nullptr;
    }
    std::unique_ptr<ModelHeader> header = DecodeModelHeader(ReadLengthPrefixed(in));
    if (!header) {
        app.ReportMessage("Error initializing Model file %s!", path);
        return nullptr;
    }
    uint64_t headerBytes = sizeof *header + header->raw.size() +
                           header->descs.size() * (sizeof(ComponentDesc) + sizeof(int16_t) * 4);
    for (const ComponentDesc& d : header->descs) headerBytes += d.linkIds.size() * sizeof(int16_t);
    // One step plus one for each 64 bytes, the same rate as LoadOver: a header of 6400 bytes costs
    // 101 steps.
    budget.Spent(1 + headerBytes / 64);
    // Runs before the model is linked in, so no component is bound to links that lead to the same
    // place twice.
    const bool tree = KeepTreeLinks(*header);
    header->modelId = nextModelId;
    header->angles.x *= kDegreesToRadians;
    header->angles.y *= kDegreesToRadians;
    header->angles.z *= kDegreesToRadians;

    auto model = std::make_unique<LodSet>();
    model->levels = levels;
    // Two thresholds around each distance keep a model near the border from flickering between
    // levels. With distance 100 and hysteresis 5 they are 105 and 95, stored squared as 11025 and
    // 9025. Level 0 has no entry because the loop starts at 1.
    for (int i = 1; i < levels; ++i) {
        const float out = distances[i] + lodHysteresis;
        const float back = distances[i] - lodHysteresis;
        model->switchOutSq[i] = out * out;
        model->switchBackSq[i] = back * back;
    }
    model->header = std::move(header);
    {
        // The reports of the file's body name it: their texts name only the model.
        ReportLocation where(ToForwardSlashPath(path ? path : ""));
        if (!tree) {
            // Walks follow the links: a component reached twice doubles the
            // work of each level below it. As a damaged component is, this is
            // a problem in a batch and a log line in the window.
            if (IsBatchMode()) {
                app.ReportMessage(
                    "Model %s: its component links do not form a tree; the links that reach a "
                    "component a second time are left out",
                    name);
            } else {
                SDL_Log(
                    "Model %s: its component links do not form a tree; the links that reach a component a "
                    "second time are left out in %s",
                    PrintableName(name ? name : "", 64).c_str(),
                    PrintableName(ToForwardSlashPath(path ? path : ""), 400).c_str());
            }
        }
        ReadEmbeddedMaterials(in, *model);
        ReadModelComponents(in, *model, path);
    }
    // The results of the two reads above are not looked at; this check is what decides whether the
    // model is kept.
    if (LoadOver(0)) {
        // Called off by a stop: nothing to say. Past its budget: damaged.
        if (budget.End() != LoadEnd::kStopped)
            app.ReportMessage("Model file %s is damaged: %s.", path, budget.Reason().c_str());
        // The embedded materials already hold references in the database's texture list.
        // Destroying the model would not give them back, so it is done by hand.
        ReleaseAllMaterialLists(model.get());
        return nullptr;
    }

    // Taken before the move, which leaves model empty.
    LodSet* added = model.get();
    if (lastModel) {
        lastModel->next = std::move(model);
    } else {
        models = std::move(model);
    }
    lastModel = added;
    // Raised only for a model that is kept, so a failed load uses up no id.
    ++nextModelId;
    ++loadCount;
    GrowSharedBuffers(*added);
    return added;
}

// Charges one step plus one for each 64 bytes built, so a call with 0 still costs a step and a
// long loop of small records is counted too. Outside a load there is no budget and the answer is
// false.
bool ModelDatabase::LoadOver(uint64_t built) {
    return m_budget && LoadEnds(*m_budget, 1 + built / 64);
}

void ModelDatabase::GrowSharedBuffers(const LodSet& model) {
    // Over every level: repair can make a coarser level larger than level 0.
    size_t vertices = 0, polygons = 0;
    for (int l = 0; l < model.levels; ++l) {
        for (const auto& r : model.components[l]) {
            if (!r) continue;
            vertices = std::max(vertices, r->vertices.size());
            polygons = std::max(polygons, r->polygons.size());
        }
    }
    if (vertices > size_t(maxVertices)) maxVertices = static_cast<int16_t>(vertices);
    if (polygons > size_t(maxPolygons)) maxPolygons = static_cast<int16_t>(polygons);
    // Buffers grow and are not shrunk here. assign replaces the contents, so nothing may keep
    // pointers into them across a load.
    if (vertices > g_TransformedVertices.size()) g_TransformedVertices.assign(vertices, TransformedVertex{});
    if (polygons > g_PolygonSortRecords.size()) {
        // The list holds pointers into the records, so both are replaced together; a list left
        // from before would point into freed storage.
        g_PolygonSortList.assign(polygons + 1, nullptr);
        g_PolygonSortRecords.assign(polygons, PolygonSortRecord{});
    }
    if (const ShadowBlock* s = model.header->shadow.get()) {
        // Shadow drawing gets two transformed vertices for each vertex of the shadow block.
        const size_t need = 2 * s->vertices.size();
        if (need > g_ShadowVertices.size()) g_ShadowVertices.assign(need, TransformedVertex{});
    }
}

// Reads in file order: a count byte, a 16-byte file name, one name slot per material, the material
// records, then a texture count and the texture names. For three materials that is 48 bytes of
// names, which are skipped, and 66 bytes of records.
bool ModelDatabase::ReadEmbeddedMaterials(BoundedReader& in, LodSet& model) {
    AppContext& app = g_AppContext;
    const char* name = model.header->name.c_str();
    const uint8_t count = in.U8();
    if (!in.Ok()) app.ReportError("Error reading Material List count for model %s!", name);
    const std::string fileName = FixedText(in.Bytes(kMaterialNameSize));
    if (!in.Ok()) app.ReportError("Error reading material file name for model %s!", name);
    if (!in.Skip(uint64_t(count) * kMaterialNameSize))
        app.ReportError("Error reading Material names for model %s!", name);
    std::span<const uint8_t> records = in.Bytes(uint64_t(count) * kEmbeddedMaterialSize);
    if (!in.Ok()) app.ReportError("Error reading Materials for model %s!", name);
    std::vector<Material> materials(count);
    for (size_t i = 0; i < count; ++i) {
        BoundedReader b(records.subspan(i * kEmbeddedMaterialSize, kEmbeddedMaterialSize));
        Material& m = materials[i];
        m.colourIndex = static_cast<int32_t>(b.U32());
        m.ambient = std::bit_cast<float>(b.U32());
        m.diffuse = std::bit_cast<float>(b.U32());
        m.emittance = std::bit_cast<float>(b.U32());
        // Only the low 16 bits are the index, so it cannot be negative.
        m.textureIndex = static_cast<int32_t>(b.U32() & 0xFFFF);
        m.backFace = static_cast<int16_t>(b.U16());
    }
    const int16_t textureCount = static_cast<int16_t>(in.U16());
    if (!in.Ok()) app.ReportError("Error reading texture count for model %s!", name);
    std::vector<std::string> textureNames;
    for (int t = 0; t < textureCount; ++t) {
        textureNames.push_back(FixedText(in.Bytes(kMaterialNameSize)));
        if (!in.Ok()) app.ReportError("Error reading texture names for model %s!", name);
    }
    for (size_t i = 0; i < materials.size(); ++i) {
        Material& m = materials[i];
        // Texture names come after the materials in the file, so the indices can be checked only
        // now. The index is 1-based: with two textures, 2 is the last valid one and 3 is set to 0.
        if (m.textureIndex > textureCount) {
            app.ReportMessage("Material %d of model %s names texture %d of %d; it is drawn untextured.",
                              int(i), name, int(m.textureIndex), int(textureCount));
            m.textureIndex = 0;
        }
    }
    ActivateTextures(model.materialList, std::move(materials), textureNames);
    // ActivateTextures makes a new list, so the name has to be set after it. GetMaterialList
    // compares later requests with this name.
    model.materialList->name = fileName;
    return true;
}

// Builds a list around the materials and takes one texture reference for each material that names
// a texture, even when several name the same one. ReleaseListTextures gives them back one by one
// in the same way.
void ModelDatabase::ActivateTextures(std::unique_ptr<MaterialList>& out, std::vector<Material> materials,
                                     const std::vector<std::string>& textureNames) {
    auto list = std::make_unique<MaterialList>();
    // count is a single byte, so it stops at 255 even if the vector is longer; At refuses indices
    // from count on.
    list->count = static_cast<uint8_t>(std::min<size_t>(materials.size(), kMaxMaterials));
    list->materials = std::move(materials);
    for (Material& m : list->materials) {
        // An index of 1 picks the first name. 0 means no texture, and an index past the names
        // leaves the pointer null.
        if (m.textureIndex > 0 && size_t(m.textureIndex) <= textureNames.size()) {
            m.texture = AcquireTexture(textureNames[m.textureIndex - 1].c_str());
        }
    }
    out = std::move(list);
}

bool ModelDatabase::ReadComponentSection(BoundedReader& in,
                                         std::vector<std::unique_ptr<ComponentRecord>>& records, int& damaged,
                                         uint32_t& count) {
    // count comes back through the reference even when the section turns out damaged, because the
    // caller's message names it.
    count = in.U32();
    const uint32_t total = in.U32();
    if (!in.Ok()) g_AppContext.ReportError("Read error loading component file record count!");
    // Taken after both header words, so total covers the records alone: records starting at byte
    // 1000 with a total of 600 put the next section at 1600.
    const uint64_t start = in.Pos();
    records.clear();
    // Every record takes at least its length word.
    records.reserve(std::min<uint64_t>(count, in.Remaining() / 4));
    uint64_t sum = 0;
    for (uint32_t i = 0; i != count; ++i) {
        std::span<const uint8_t> bytes = ReadLengthPrefixed(in);
        std::unique_ptr<ComponentRecord> record = bytes.empty() ? nullptr : DecodeComponentRecord(bytes);
        // The true here does not vouch for a whole section. LoadModelBytes asks the budget again
        // before it keeps the model.
        if (LoadOver(record ? RecordBytes(*record) : 0)) return true;
        if (!record) {
            damaged = int(i);
            // Past the section's end is past the file: the next read fails and reports.
            if (!in.Seek(start + total)) in.Fail();
            // The records read so far stay in the list, and the reader stands at the section's
            // end, so the next level can still be read.
            return false;
        }
        sum += bytes.size();
        records.push_back(std::move(record));
    }
    // Reached only when each record decoded, so a difference means the section's header disagrees
    // with its records. Component indices are 16-bit, hence the upper limit on the count.
    if (sum != total || count > 0x7FFF) {
        g_AppContext.ReportError(
            "Component file totals error.\nRecord count expected: %d  found %d\nBytes expected: %d found %d!",
            int(count), int(records.size()), int(total), int(sum));
    }
    return true;
}

// Reads one section per level, sorts its records into slots by component index, then fills the
// gaps of incomplete levels. False means the budget ended the work part way.
bool ModelDatabase::ReadModelComponents(BoundedReader& in, LodSet& model, const char* path) {
    const int count = model.header->componentCount;
    if (count == 0) return true;
    bool complete[kMaxLods] = {};
    bool logged = false;
    for (int l = 0; l < model.levels; ++l) {
        if (LoadOver(0)) return false;
        std::vector<std::unique_ptr<ComponentRecord>> records;
        int damaged = -1;
        uint32_t sectionCount = 0;
        complete[l] = ReadComponentSection(in, records, damaged, sectionCount);
        // Once a model: a damage early in the file spoils every level after it.
        if (damaged >= 0 && !logged) {
            // The window plays on with the model repaired, but a batch's
            // results change with it: there it is a problem like any reported
            // one, named with the file being read.
            if (IsBatchMode()) {
                g_AppContext.ReportMessage("Model component %d of %u is damaged", damaged, sectionCount);
            } else {
                SDL_Log("Model component %d of %u is damaged in %s", damaged, sectionCount,
                        PrintableName(ToForwardSlashPath(path ? path : ""), 400).c_str());
            }
            logged = true;
        }
        model.components[l].clear();
        model.components[l].resize(count);
        for (auto& r : records) {
            const int k = r->componentIndex;
            // The first record for a component wins. A duplicate or an index out of range is
            // dropped and marks the level incomplete, since a record that belonged elsewhere may
            // be missing.
            if (k >= 0 && k < count && !model.components[l][k]) {
                // Computed before the record is stored, so the copies made below carry the normals
                // with them.
                ComputeFaceNormals(*r);
                model.components[l][k] = std::move(r);
            } else {
                complete[l] = false;
            }
        }
    }
    // Missing components are copied from the nearest level that has them,
    // the next coarser one first.
    for (int j = 0; j < model.levels; ++j) {
        // A level that was read without trouble is passed over even if a slot is empty; such a
        // component simply has no geometry there.
        if (complete[j]) continue;
        for (int k = 0; k < count; ++k) {
            if (model.components[j][k]) continue;
            // s is the distance from level j, with the coarser side tried first: for level 1 of 4
            // the order is 2, 0, 3. Finer levels are handled first, so an already repaired level
            // can serve as a source.
            for (int s = 1; s < model.levels; ++s) {
                const ComponentRecord* from = nullptr;
                if (j + s < model.levels && model.components[j + s][k]) {
                    from = model.components[j + s][k].get();
                } else if (j >= s && model.components[j - s][k]) {
                    from = model.components[j - s][k].get();
                }
                if (from) {
                    if (LoadOver(RecordBytes(*from))) return false;
                    // A full copy, so each level owns its record and FitTextureCoords can change
                    // one without touching another.
                    model.components[j][k] = std::make_unique<ComponentRecord>(*from);
                    break;
                }
            }
        }
    }
    return true;
}

// Returns -1 without a model or header, 0 when the component has no record at this level and 1
// when it has. The index selects a descriptor, and the descriptor's id selects the record, so the
// two numbers may differ.
int ModelDatabase::GetComponentRecord(const LodSet* model, int lod, int componentIndex,
                                      ComponentRecord** out) const {
    *out = nullptr;
    if (!model || !model->header) return -1;
    const ComponentDesc* desc = GetComponentDesc(*model->header, componentIndex);
    if (desc && lod >= 0 && lod < kMaxLods && desc->id >= 0 && desc->id < model->header->componentCount &&
        size_t(desc->id) < model->components[lod].size()) {
        *out = model->components[lod][desc->id].get();
    }
    return *out ? 1 : 0;
}

// Each call that returns a list adds one reference, to be given back through ReleaseMaterialList.
// An empty name asks for the first list in the chain; another name is searched for, ignoring case,
// and read from a file if the model does not have it yet.
MaterialList* ModelDatabase::GetMaterialList(LodSet* model, const char* name) {
    if (!model || !model->materialList) return nullptr;
    if (!name || !*name) {
        ++model->materialList->refCount;
        return model->materialList.get();
    }
    MaterialList* last = nullptr;
    for (MaterialList* l = model->materialList.get(); l; l = l->next.get()) {
        if (EqualsNoCase(l->name, name)) {
            ++l->refCount;
            return l;
        }
        // Ends as the last list of the chain. It cannot stay null, because the model was seen
        // above to have at least one list.
        last = l;
    }
    AppContext& app = g_AppContext;
    PathString path;
    path.JoinPath(app.modelFolder.c_str(), name, "mat");
    const std::string file = ResolveBackslashPath(path.c_str());
    // Parsed once a run however the file is named (each model names its
    // materials, by its own spelling); each list takes its textures anew.
    ReadStatus status = ReadStatus::kOk;
    // Filled by the load and reported after it has come back, so the parsing itself raises no
    // message about the budget.
    std::string refusal;
    std::shared_ptr<const ParsedMaterials> parsed;
    const auto load = [&] {
        parsed = door::LoadShared<ParsedMaterials>(
            file, kMaxMaterialFileBytes, "materials",
            [&](const door::LoadedFile& text) -> std::shared_ptr<const ParsedMaterials> {
                auto result = std::make_shared<ParsedMaterials>();
                result->read =
                    ReadMaterialText(text.Bytes(), result->materials, result->names, result->textureNames);
                // A parse the budget cut short is dropped as a whole, so a partly read file is not
                // taken for a complete one.
                const LoadEnd end = text.Budget().End();
                if (end == LoadEnd::kWithin) return result;
                if (end != LoadEnd::kStopped) refusal = text.Budget().Reason();
                return nullptr;
            },
            &status);
    };
    // A material file may be a megabyte of names: the window reads it off its
    // main thread, which keeps answering meanwhile. The parse touches nothing
    // but its own result.
    RunLoadAsideInWindow(load);
    if (status != ReadStatus::kOk)
        app.ReportError("MaterialList File %s in model directory could not be opened!", file.c_str());
    if (!refusal.empty())
        app.ReportMessage("Material file %s is damaged: %s.", file.c_str(), refusal.c_str());
    // Null and nothing refused: a stop called the parse off.
    if (!parsed ? !refusal.empty() : !parsed->read) {
        app.ReportError("materialList File  %s in model directory could not be initialized!", file.c_str());
    }
    // The parsed materials are shared and constant, so the list gets a copy in which to set its
    // texture pointers. With nothing parsed it gets an empty list, where At answers null for each
    // index.
    ActivateTextures(last->next, parsed ? parsed->materials : std::vector<Material>{},
                     parsed ? parsed->textureNames : std::vector<std::string>{});
    // Stored under the name the caller used, so the next request with that spelling finds the list
    // without going to the file.
    last->next->name = name;
    last->next->refCount = 1;
    return last->next.get();
}

// Names match regardless of case, so "Wing" and "WING" share one node. A texture that fails to
// load still gets a node, with a null map, so it is not tried again while that node is held.
TextureListNode* ModelDatabase::AcquireTexture(const char* name) {
    std::unique_ptr<TextureListNode>* tail = &textures;
    for (TextureListNode* n = textures.get(); n; n = n->next.get()) {
        if (EqualsNoCase(n->name, name)) {
            ++n->refCount;
            return n;
        }
        // Follows the walk so that it ends at the empty link after the last node, or at the head
        // of an empty list, and the new node goes there.
        tail = &n->next;
    }
    auto node = std::make_unique<TextureListNode>();
    node->name = name;
    node->map = TheModelRenderer().LoadTexture(name);
    node->refCount = 1;
    *tail = std::move(node);
    return tail->get();
}

// False means the list is not one of this model's. The search compares addresses and reads the
// list's count only after finding it. True covers both a reference dropped and a list freed.
bool ModelDatabase::ReleaseMaterialList(LodSet* model, MaterialList* list) {
    if (!model || !list) return false;
    std::unique_ptr<MaterialList>* link = &model->materialList;
    while (*link && link->get() != list) link = &(*link)->next;
    if (!*link) return false;
    if (--list->refCount > 0) return true;
    // Must come before the list is destroyed: its materials hold plain pointers, and their
    // references would otherwise stay counted.
    ReleaseListTextures(*this, *list);
    std::unique_ptr<MaterialList> gone = std::move(*link);
    *link = std::move(gone->next);
    return true;
}

// Frees every list whatever its refCount, so it is for a model that is itself about to go.
void ModelDatabase::ReleaseAllMaterialLists(LodSet* model) {
    while (model->materialList) {
        ReleaseListTextures(*this, *model->materialList);
        model->materialList = std::move(model->materialList->next);
    }
}

// Drops one reference and removes the texture with the last one. It answers true for any node,
// even when RemoveTexture refuses.
bool ModelDatabase::ReleaseTexture(TextureListNode* node) {
    if (!node) return false;
    if (--node->refCount <= 0) RemoveTexture(node);
    return true;
}

bool ModelDatabase::RemoveTexture(TextureListNode* node) {
    // Walks the links and not the nodes, so removing the head needs no case of its own. The node's
    // count is read only once the node is found in the list.
    std::unique_ptr<TextureListNode>* link = &textures;
    while (*link && link->get() != node) link = &(*link)->next;
    if (!*link) {
        g_AppContext.ReportMessage("DeActivating inactive texture!");
        return false;
    }
    if (node->refCount > 0) {
        g_AppContext.ReportMessage("Can't deactivate active texture item!");
        return false;
    }
    std::unique_ptr<TextureListNode> gone = std::move(*link);
    *link = std::move(gone->next);
    return true;
}

// Gives back one reference to the list and one to the model, in that order, and frees the model
// with its last reference. The list must belong to this model.
bool ModelDatabase::ReleaseModel(LodSet* model, MaterialList* list) {
    if (!model) return false;
    // A model this database does not hold (one freed by Clear) is never touched.
    const LodSet* held = models.get();
    while (held && held != model) held = held->next.get();
    if (!held) return false;
    if (!ReleaseMaterialList(model, list)) {
        g_AppContext.ReportError("Error deactivating texture for model %s!",
                                 model->header ? model->header->name.c_str() : "");
    }
    // Other users remain, so the model stays in the chain and its file stays known.
    if (--model->refCount > 0) return true;
    std::unique_ptr<LodSet>* link = &models;
    LodSet* previous = nullptr;
    // Needs no test for the end of the chain, since the model was found in it above.
    while (link->get() != model) {
        previous = link->get();
        link = &(*link)->next;
    }
    // Later loads are appended after lastModel. It steps back to the model before, or to null when
    // this was the only one.
    if (lastModel == model) lastModel = previous;
    // Without this a later LoadModel of the same file would return the freed model.
    std::erase_if(modelFiles, [&](const auto& kept) { return kept.second == model; });
    ReleaseAllMaterialLists(model);
    std::unique_ptr<LodSet> gone = std::move(*link);
    *link = std::move(gone->next);
    return true;
}

// Rescales a component's texture coordinates, at each level, from the texture width they were made
// for to that of the texture now loaded. Each polygon keeps the width it is fitted to, less one,
// in textureTag, so calling this again with the same textures changes nothing.
void FitTextureCoords(int componentIndex, LodSet* model, MaterialList* list) {
    ModelDatabase* db = TheModelDatabase();
    if (!model || !model->header) return;
    bool reportedZeroTag = false;
    for (int l = 0; l < model->levels; ++l) {
        ComponentRecord* record = nullptr;
        if (db) {
            db->GetComponentRecord(model, l, componentIndex, &record);
        } else {
            const ComponentDesc* d = GetComponentDesc(*model->header, componentIndex);
            if (d && d->id >= 0 && size_t(d->id) < model->components[l].size())
                record = model->components[l][d->id].get();
        }
        if (!record || record->texCoords.empty()) continue;
        // Polygons can share a coordinate. The marks let each one be scaled once per level; a
        // second scaling would move it again.
        std::vector<uint8_t> marks(record->texCoords.size(), 0);
        for (ModelPolygon& p : record->polygons) {
            if (!p.IsTextured()) continue;
            const TextureListNode* texture = nullptr;
            // Takes the first list from the given one on whose material at this index has a
            // texture, so a later list can stand in for an untextured entry.
            for (const MaterialList* m = list; m && !texture; m = m->next.get()) {
                if (const Material* mat = m->At(p.material)) texture = mat->texture;
            }
            if (!texture || !texture->map) continue;
            int32_t width = 0, height = 0;
            TheModelRenderer().TextureSize(texture->map, &width, &height);
            const int32_t w = width - 1, h = height - 1;
            if (p.textureTag == w) continue;
            if (p.textureTag == 0) {
                // The coordinates were never fitted to any width: no ratio to scale by.
                if (!reportedZeroTag) {
                    g_AppContext.ReportMessage("Model %s has a textured polygon without a texture width.",
                                               model->header->name.c_str());
                }
                reportedZeroTag = true;
                continue;
            }
            // Fitted for tag 63 and now 128 wide, w is 127 and the scale about 2.016, so u = 31.5
            // becomes 63.5. The width ratio is used for v as well.
            const float scale = static_cast<float>(w) / static_cast<float>(p.textureTag);
            // Set after the scale is worked out from the old value.
            p.textureTag = static_cast<int16_t>(w);
            const int16_t* tex = record->TexIndices(p);
            for (int k = 0; k < p.vertexCount; ++k) {
                const int16_t t = tex[k];
                if (marks[t]) continue;
                TexCoord& c = record->texCoords[t];
                c.u *= scale;
                c.v *= scale;
                // A negative coordinate is moved up by one span and one past the edge is held at
                // it: with w = 127, u = -7 becomes 120 and u = 130 becomes 127.
                if (c.u < 0.0f) {
                    c.u += static_cast<float>(w);
                } else if (c.u > static_cast<float>(w)) {
                    c.u = static_cast<float>(w);
                }
                if (c.v < 0.0f) {
                    c.v += static_cast<float>(h);
                } else if (c.v > static_cast<float>(h)) {
                    c.v = static_cast<float>(h);
                }
                marks[t] = 1;
            }
        }
    }
}
