/*
 * Times loading the sample dromer from memory, and taking its components through transform and
 * draw. The model's bytes are made once and shared by both benchmarks, which keeps file access out
 * of the timed loops. The second benchmark installs a renderer that classifies polygons by winding
 * but neither sorts nor draws them, links the components into a tree by their ids, then repeats
 * UpdateTree from component 0 and Draw on every component.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "app/core/AppContext.h"
#include "app/core/GameSingletons.h"
#include "geometry/models/ModComp.h"
#include "geometry/models/ModelDatabase.h"
#include "tools/writers/SampleModels.h"
#include "tools/writers/TempDir.h"

namespace {

// The sample dromer as it lies in the installation.
const std::vector<uint8_t>& DromerBytes() {
    // Built on the first call only. The file is read into memory before dir goes out of scope, so
    // later calls need no folder.
    static const std::vector<uint8_t> bytes = [] {
        writers::TempDir dir;
        writers::WriteSampleModels(dir.Path());
        return writers::ReadFileBytes(dir.Path() / "Models" / "MdlShd" / "DROMER.wbm");
    }();
    return bytes;
}

void BM_LoadDromerModel(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = DromerBytes();
    for (auto _ : state) {
        // A new database in each pass holds no model from the pass before; its construction and
        // destruction count in the measured time.
        ModelDatabase db;
        benchmark::DoNotOptimize(db.LoadModelBytes(bytes, "DROMER.wbm", "DROMER"));
    }
}
BENCHMARK(BM_LoadDromerModel);

// The rasteriser's share stands in as the winding test of the first three
// vertices after division by w; the polygons are handed to an empty consumer.
int ClassifyByWinding(const PolygonSet& set, const ModelPolygon& p, const TransformedVertex* v, bool hasBack,
                      uint8_t* outcode) {
    const int16_t* i = set.VertexIndices(p);
    const TransformedVertex &a = v[i[0]], &b = v[i[1]], &c = v[i[2]];
    // Twice the signed area of the projected triangle; no w may be zero. With w = 1 and corners
    // (0,0), (1,0), (0,1) it is 1, a front; with the last two swapped it is -1, which gives -1 if
    // the polygon has a back and 0 if not. An area of exactly 0 counts as a front.
    const float cross =
        (b.x / b.w - a.x / a.w) * (c.y / c.w - a.y / a.w) - (b.y / b.w - a.y / a.w) * (c.x / c.w - a.x / a.w);
    *outcode = 0;
    return cross >= 0.0f ? 1 : hasBack ? -1 : 0;
}
void SortNone(int) {}
void DrawNone(ModComp*, int count) {
    benchmark::DoNotOptimize(count);
}

struct WindingRenderer : InertModelRenderer {
    int ClassifyForDraw(const PolygonSet& set, const ModelPolygon& p, const TransformedVertex* v,
                        bool hasBack, uint8_t* outcode) override {
        return ClassifyByWinding(set, p, v, hasBack, outcode);
    }
    void SortPolygonsByDepth(int count) override { SortNone(count); }
    void DrawPolygons(ModComp* component, int count) override { DrawNone(component, count); }
};

struct Owner : ModelOwner {
    int ModelOwnerId() const override { return 1; }
};

void BM_DromerTransformAndDraw(benchmark::State& state) {
    auto* db = new ModelDatabase;
    g_GameSingletons[GameSingletons::ModelDatabase].Reset(db);
    InstallGamePort<ModelRenderer>(GameSingletons::ModelRendererPort, new WindingRenderer);
    Owner owner;
    owner.model = db->LoadModelBytes(DromerBytes(), "DROMER.wbm", "DROMER");
    owner.materials = db->GetMaterialList(owner.model, nullptr);
    owner.componentCount = owner.model->header->componentCount;
    owner.components = std::make_unique<ModComp[]>(owner.componentCount);
    for (int i = 0; i < owner.componentCount; ++i) owner.components[i].Init(db, owner.model, &owner, i);
    // Linking needs a second pass, because it compares the desc of every component and Init must
    // have run on them all. A link id that matches no component leaves its entry null.
    for (int i = 0; i < owner.componentCount; ++i) {
        ModComp& c = owner.components[i];
        const int links = c.desc->LinkCount();
        auto kids = std::make_unique<ModComp*[]>(links);
        for (int k = 0; k < links; ++k) {
            for (int j = 0; j < owner.componentCount; ++j) {
                if (owner.components[j].desc->id == c.desc->linkIds[k]) kids[k] = &owner.components[j];
            }
        }
        c.SetChildren(std::move(kids), links);
    }
    // A projective view from 20 units back.
    g_ModelViewTransform.Init(true);
    // Taken row by row over an identity matrix, these make both z and w equal to z + 20, so a
    // vertex at z = 0 is divided by 20 and one at z = -10 by 10.
    float* v = g_ModelViewTransform.GetMatrix();
    v[11] = 20.0f;
    v[14] = 1.0f;
    v[15] = 20.0f;
    TransformObject world;
    for (auto _ : state) {
        owner.components[0].UpdateTree(-1, &world, 0);
        for (int i = 0; i < owner.componentCount; ++i) owner.components[i].Draw();
    }
    g_GameSingletons.PortSlot(GameSingletons::ModelRendererPort).Destroy();
    g_GameSingletons[GameSingletons::ModelDatabase].Destroy();
}
BENCHMARK(BM_DromerTransformAndDraw);

}  // namespace
