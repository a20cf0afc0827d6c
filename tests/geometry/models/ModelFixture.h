/*
 * Gives each model test a fresh database that reads files the test itself writes into a temporary
 * folder. SetUp saves the global model folder, points it at the temporary one, hooks the fake
 * texture functions into the renderer and then creates the database; TearDown destroys it and puts
 * the saved folder back. Tests build a model with SimpleModel, change or damage it, store it
 * through WriteModel and load it through db. The reports and the texture log outlive a single
 * test, so SetUp empties both first.
 */
#pragma once
// A models folder of files written by the test, a database, reporters that
// record instead of ending the process, and a recording renderer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/GameSingletons.h"
#include "app/core/PathString.h"
#include "geometry/models/ModComp.h"
#include "geometry/models/ModelDatabase.h"
#include "tests/support/FakeModelRenderer.h"
#include "tests/support/ReporterCapture.h"
#include "tools/writers/ModelWriter.h"
#include "tools/writers/TempDir.h"

namespace modeltest {

using testsupport::ProcessEnded;

inline std::vector<std::string>& Shown() {
    return testsupport::ReporterCapture::Shown();
}

// Texture maps the test hands out by name: "W<width>x<height>" loads, anything else fails.
struct FakeTexture {
    int32_t width, height;
};
inline std::vector<std::string>& TextureLog() {
    static std::vector<std::string> log;
    return log;
}
inline ModelTexture* LoadFakeTexture(const char* name) {
    int w = 0, h = 0;
    TextureLog().push_back(std::string("load ") + name);
    // The name is logged before it is parsed, so a failed load leaves an entry too. "W8x8" fills
    // both numbers, while "W8" fills one and gives null.
    if (std::sscanf(name, "W%dx%d", &w, &h) != 2) return nullptr;
    // The pointer is a disguised FakeTexture on the heap: only the two functions below may look
    // into it, and UnloadFakeTexture must free it.
    return reinterpret_cast<ModelTexture*>(new FakeTexture{w, h});
}
inline void FakeTextureSize(const ModelTexture* t, int32_t* w, int32_t* h) {
    *w = reinterpret_cast<const FakeTexture*>(t)->width;
    *h = reinterpret_cast<const FakeTexture*>(t)->height;
}
inline void UnloadFakeTexture(ModelTexture* t) {
    TextureLog().push_back("unload");
    delete reinterpret_cast<FakeTexture*>(t);
}

// A one-component model of one triangle per level, vertex x = 10 * level + 1.
inline writers::WbmModel SimpleModel(const std::string& name, int levels = 1, int components = 1) {
    writers::WbmModel m;
    m.name = name;
    m.materialFile = name;
    m.materials = {{128, 0.5f, 0.5f, 0.0f}};
    // Descriptor ids equal the component numbers, and no component links to another until a test
    // sets links.
    for (int c = 0; c < components; ++c) m.descs.push_back({static_cast<int16_t>(c), {}, {1, 1, 1}, {}});
    for (int l = 0; l < levels; ++l) {
        std::vector<writers::WbmComponent> lod;
        for (int c = 0; c < components; ++c) {
            writers::WbmComponent t;
            t.index = static_cast<int16_t>(c);
            // The x tells a test which level a record came from: level 2 gives 21, and (21 - 1) /
            // 10 is 2 again.
            const float x = 10.0f * l + 1.0f;
            t.vertices = {{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}};
            t.polygons = {writers::Face({0, 1, 2}, 0)};
            lod.push_back(t);
        }
        m.lods.push_back(lod);
    }
    return m;
}

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Shown().clear();
        TextureLog().clear();
        m_folder = g_AppContext.modelFolder;
        g_AppContext.modelFolder = PathString((tmp.Str() + "\\Models").c_str());
        renderer->loadTexture = LoadFakeTexture;
        renderer->textureSize = FakeTextureSize;
        renderer->unloadTexture = UnloadFakeTexture;
        // The global slot holds the database and db merely points to it, so a test that resets the
        // slot must fetch db again.
        g_GameSingletons[GameSingletons::ModelDatabase].Reset(new ModelDatabase);
        db = TheModelDatabase();
    }
    void TearDown() override {
        // Members are destroyed after TearDown, so the renderer override and the temporary folder
        // still exist here.
        g_GameSingletons[GameSingletons::ModelDatabase].Destroy();
        g_DrawStack.Destroy();
        g_AppContext.modelFolder = m_folder;
    }

    // The file name is separate from the bytes, so a test can store damaged data or a model whose
    // inside name differs.
    void WriteModel(const std::string& file, const std::vector<uint8_t>& bytes) {
        writers::WriteFileBytes(tmp.Path() / "Models" / (file + ".wbm"), bytes.data(), bytes.size());
    }
    void WriteModel(const writers::WbmModel& m) { WriteModel(m.name, writers::ModelFileBytes(m)); }
    void WriteMaterials(const std::string& name, const std::string& text) {
        writers::WriteFileText(tmp.Path() / "Models" / (name + ".mat"), text);
    }

    // Runs f, which must end in a fatal report; gives the report's text.
    static std::string FatalOf(const std::function<void()>& f) {
        return testsupport::ReporterCapture::FatalOf(f);
    }

    writers::TempDir tmp;
    ModelRendererOverride renderer;
    ModelDatabase* db = nullptr;

private:
    testsupport::ReporterCapture m_reporters;
    PathString m_folder;
};

// A minimal owner for component tests.
class TestOwner : public ModelOwner {
public:
    explicit TestOwner(int id = 40) : m_id(id) {}
    int ModelOwnerId() const override { return m_id; }

private:
    int m_id;
};

}  // namespace modeltest
