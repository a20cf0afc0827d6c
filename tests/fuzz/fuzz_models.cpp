// Feeds arbitrary bytes to the model-file and material-file readers. The first
// byte picks the reader; a loaded model is bound, lit and drawn once so that
// every decoded offset and index is used. Fatal reports end the input instead
// of the process.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/core/AppContext.h"
#include "app/core/GameSingletons.h"
#include "geometry/models/ModComp.h"
#include "geometry/models/ModelDatabase.h"
#include "tests/support/QuietProcessHost.h"

namespace {

// Only the type matters: the quiet process host is given it as its template argument, and the
// catch around each input matches it.
struct Ended {};

struct Owner : ModelOwner {
    int ModelOwnerId() const override { return 1; }
};

// The model code sees this only as an opaque ModelTexture pointer, so the three texture functions
// must cast to the same type, above all for the delete.
struct FuzzTexture {
    int32_t size;
};

// Each polygon gets the same answer, 1 with a zero out byte, whatever its vertices hold.
int ClassifyAll(const PolygonSet&, const ModelPolygon&, const TransformedVertex*, bool, uint8_t* out) {
    *out = 0;
    return 1;
}
void Sort(int) {}
void DrawAll(ModComp*, int count) {
    // Read every handed-over entry as a rasteriser would.
    volatile int16_t sink = 0;
    // Entries run from 1 to count, so slot 0 is not read. The volatile sink keeps the compiler
    // from dropping the reads.
    for (int i = count; i >= 1; --i) sink = g_PolygonSortList[i]->polygon;
    (void)sink;
}
ModelTexture* LoadTexture(const char* name) {
    // An empty name gives size 0 and other names 64, so the input's own texture names can bring up
    // a zero-sized texture.
    return reinterpret_cast<ModelTexture*>(new FuzzTexture{name[0] ? 64 : 0});
}
void TextureSize(const ModelTexture* t, int32_t* w, int32_t* h) {
    *w = *h = reinterpret_cast<const FuzzTexture*>(t)->size;
}
void UnloadTexture(ModelTexture* t) {
    delete reinterpret_cast<FuzzTexture*>(t);
}

struct FuzzRenderer : InertModelRenderer {
    int ClassifyForDraw(const PolygonSet& s, const ModelPolygon& p, const TransformedVertex* v, bool b,
                        uint8_t* out) override {
        return ClassifyAll(s, p, v, b, out);
    }
    void SortPolygonsByDepth(int count) override { Sort(count); }
    void DrawPolygons(ModComp* component, int count) override { DrawAll(component, count); }
    // The leading :: reaches the free function; without it the member would call itself without
    // end.
    ModelTexture* LoadTexture(const char* name) override { return ::LoadTexture(name); }
    void TextureSize(const ModelTexture* t, int32_t* w, int32_t* h) override { ::TextureSize(t, w, h); }
    void UnloadTexture(ModelTexture* t) override { ::UnloadTexture(t); }
};

void SetUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    InstallQuietProcessHost<Ended>();
    InstallGamePort<ModelRenderer>(GameSingletons::ModelRendererPort, new FuzzRenderer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUpOnce();
    if (size < 1) return 0;
    auto* db = new ModelDatabase;
    g_GameSingletons[GameSingletons::ModelDatabase].Reset(db);
    try {
        // An even first byte picks the material text, an odd one the model: 4 reads materials, 7
        // loads a model.
        if (data[0] % 2 == 0) {
            std::vector<Material> materials;
            std::vector<std::string> names, textures;
            ReadMaterialText(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), materials,
                             names, textures);
        } else if (LodSet* model = db->LoadModelBytes({data + 1, size - 1}, "FUZZ.wbm", "FUZZ")) {
            Owner owner;
            owner.model = model;
            owner.materials = db->GetMaterialList(model, nullptr);
            owner.componentCount = model->header->componentCount;
            owner.components = std::make_unique<ModComp[]>(owner.componentCount);
            for (int i = 0; i < owner.componentCount; ++i) {
                ModComp& c = owner.components[i];
                if (!c.Init(db, model, &owner, i)) break;
                FitTextureCoords(i, model, owner.materials);
                c.GetBounds();
                c.Light();
                // Each level of detail is drawn in turn, with lod set before Draw: three levels
                // give 0, 1 and 2.
                for (int l = 0; l < model->levels; ++l) {
                    owner.lod = static_cast<int16_t>(l);
                    c.Draw();
                }
            }
        }
    } catch (const Ended&) {
    }
    // This stands after the try, so an input cut short by Ended also drops its database. The
    // owner's scope has closed by then, so its components go before the database they were
    // initialised with.
    g_GameSingletons[GameSingletons::ModelDatabase].Destroy();
    return 0;
}
