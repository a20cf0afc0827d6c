/*
 * Sets up a renderable world in a constructor and takes it down in the destructor. Model files go
 * to a temporary folder, the global slots get a database, palette, renderer and drawer, and the
 * owners are loaded before the camera is aimed. Frame passes no scene along: the objects are
 * reached through the installed Drawer and the static s_Scene. The slots, the frame buffer and
 * s_Scene are shared by the whole process, so two Scenes must not be alive at once.
 */
#pragma once
// The sample installation's drome with players, the rok and a goal, loaded
// from the sample models and seen through a camera's view from a fixed place:
// the scene that the renderer's end-to-end test and benchmark draw.
#include <memory>
#include <vector>

#include "app/core/GameSingletons.h"
#include "geometry/CollisionShape.h"
#include "geometry/models/ModComp.h"
#include "geometry/models/ModelDatabase.h"
#include "render/Graphics.h"
#include "render/Palette.h"
#include "render/Rasteriser.h"
#include "render/SoftwareRenderer.h"
#include "scene/CameraObject.h"
#include "tools/writers/SampleModels.h"
#include "tools/writers/TempDir.h"

namespace sample_scene {

struct Owner : ModelOwner {
    explicit Owner(int id) : id(id) {}
    int ModelOwnerId() const override { return id; }
    int id;
    TransformObject place;
};

// The cast is unchecked, so the owner must be an Owner, as those made by Load are. The update
// starts at component 0, so there must be at least one component.
inline void UpdateOwner(ModelOwner* owner) {
    auto* o = static_cast<Owner*>(owner);
    o->components[0].UpdateTree(-1, &o->place, 0);
}

class Scene {
public:
    // objects: how many objects stand in the drome besides it (players, then the rok and a goal).
    Scene(int width, int height, int objects) {
        writers::WriteSampleModels(m_dir.Path());
        m_db = new ModelDatabase;
        g_GameSingletons[GameSingletons::ModelDatabase].Reset(m_db);
        g_GameSingletons[GameSingletons::Palette].Reset(new CGPalette(CGPalette::NoDefinition{}));
        InstallGamePort<ModelRenderer>(GameSingletons::ModelRendererPort, new SoftwareModelRenderer);
        InitLights();
        ResizeFrameBuffer(width, height);
        m_drome = Load("ARNDRO", kDromeObjectId);
        for (int i = 0; i < objects; ++i) {
            // The last two indices are the rok and the goal, those before them players in rows of
            // five. With 12 objects, i = 7 is a player with id 1 at x = -20 + 10 * 2 = 0, y = -25
            // + 12 * 1 = -13; i = 10 is the rok and i = 11 the goal. Player ids repeat from the
            // seventh on.
            const bool player = i < objects - 2;
            Owner* o = Load(player ? "DROMER" : i == objects - 2 ? "ROK" : "GOAL", player ? i % 6 : 20 + i);
            const float x = player ? -20.0f + 10.0f * float(i % 5) : i == objects - 2 ? 0.0f : 0.0f;
            const float y = player ? -25.0f + 12.0f * float(i / 5) : i == objects - 2 ? 5.0f : 40.0f;
            o->place.SetTranslation(x, y, g_ArenaEllipsoid.SurfaceHeight(x, y));
            m_objects.push_back(o);
        }
        SetDromeOwner(m_drome);
        RenderViewRecord view;
        // The address is taken after ResizeFrameBuffer, because resizing may move the pixels. The
        // pitch equals the width: rows follow one another without padding.
        view.pixels = SoftwareFrameBuffer.pixels.data();
        view.pitch = view.viewWidth = view.frameWidth = SoftwareFrameBuffer.width;
        view.viewHeight = view.frameHeight = SoftwareFrameBuffer.height;
        SetRenderView(view);
        InitViewport(m_camera.viewport, view.pixels, view.pitch, view.frameHeight, view.frameWidth,
                     view.viewWidth, view.viewHeight, 0, 0);
        m_camera.SetUpProjection();
        // Behind the players and above them, looking down at the middle of the floor.
        Vec3 direction{0.0f, 70.0f, -45.0f};
        NormalizeVector(&direction);
        m_camera.AimView(direction, {0.0f, 0.0f, 3.0f}, {0.0f, -70.0f, -60.0f});
        g_ModelViewTransform = m_camera.viewProjection;
        s_Scene = this;
        InstallGamePort<SceneViewDrawer>(GameSingletons::SceneViewPort, new Drawer);
    }
    ~Scene() {
        // The drawer goes first, as it works through s_Scene, and the owners go before the
        // database their components were initialised with.
        g_GameSingletons.PortSlot(GameSingletons::SceneViewPort).Destroy();
        SetDromeOwner(nullptr);
        s_Scene = nullptr;
        m_owners.clear();
        g_GameSingletons.PortSlot(GameSingletons::ModelRendererPort).Destroy();
        g_GameSingletons[GameSingletons::ModelDatabase].Destroy();
        g_GameSingletons[GameSingletons::Palette].Destroy();
    }

    // One frame: clear, drome, objects.
    void Frame() {
        ClearSoftwareFrame();
        RenderSoftwareView();
    }
    Owner* Object(int i) const { return m_objects[size_t(i)]; }
    int PolygonCount() const {
        int n = 0;
        for (const auto& o : m_owners)
            for (int i = 0; i < o->componentCount; ++i)
                if (o->components[i].record) n += static_cast<int>(o->components[i].record->polygons.size());
        return n;
    }

private:
    struct Drawer : SceneViewDrawer {
        void UpdateDromeTransforms(ModelOwner* drome) override { UpdateOwner(drome); }
        void DrawObjects() override { Scene::DrawObjects(); }
    };
    static inline Scene* s_Scene = nullptr;
    static void DrawObjects() {
        for (Owner* o : s_Scene->m_objects) {
            // Transforms are refreshed on each draw, so a change to an object's place shows in the
            // next frame.
            UpdateOwner(o);
            for (int i = 0; i < o->componentCount; ++i)
                if (!(o->components[i].GetFlags() & kModCompNoGeometry)) o->components[i].Draw();
        }
    }

    Owner* Load(const char* name, int id) {
        const auto bytes =
            writers::ReadFileBytes(m_dir.Path() / "Models" / "MdlShd" / (std::string(name) + ".wbm"));
        auto owner = std::make_unique<Owner>(id);
        owner->model = m_db->LoadModelBytes(bytes, (std::string(name) + ".wbm").c_str(), name);
        if (!owner->model) return nullptr;
        owner->materials = m_db->GetMaterialList(owner->model, nullptr);
        owner->componentCount = owner->model->header->componentCount;
        owner->components = std::make_unique<ModComp[]>(size_t(owner->componentCount));
        for (int i = 0; i < owner->componentCount; ++i)
            owner->components[i].Init(m_db, owner->model, owner.get(), i);
        // Linking is a second pass because a link may name a component later in the array. Links
        // hold ids, not indices: if linkIds[0] is 7 and component 2 has id 7, kids[0] points to
        // component 2. An id without a match leaves a null entry.
        for (int i = 0; i < owner->componentCount; ++i) {
            ModComp& c = owner->components[i];
            const int links = c.desc ? c.desc->LinkCount() : 0;
            auto kids = std::make_unique<ModComp*[]>(size_t(links));
            for (int k = 0; k < links; ++k)
                for (int j = 0; j < owner->componentCount; ++j)
                    if (owner->components[j].desc &&
                        owner->components[j].desc->id == c.desc->linkIds[size_t(k)])
                        kids[size_t(k)] = &owner->components[j];
            c.SetChildren(std::move(kids), links);
        }
        m_owners.push_back(std::move(owner));
        return m_owners.back().get();
    }

    writers::TempDir m_dir;
    CameraObject m_camera{kMainCameraId, nullptr};
    ModelDatabase* m_db = nullptr;
    // Held by pointer so that an Owner keeps its address when the vector grows; m_drome, m_objects
    // and the components refer to it.
    std::vector<std::unique_ptr<Owner>> m_owners;
    Owner* m_drome = nullptr;
    std::vector<Owner*> m_objects;
};

}  // namespace sample_scene
