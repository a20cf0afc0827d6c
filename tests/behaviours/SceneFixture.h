#pragma once
// Pools, a scene of recording dromers by id and a match whose clock the test
// sets, for the behaviour classes and the items that reach other objects.
#include <gtest/gtest.h>

#include <memory>

#include "app/core/AppContext.h"
#include "app/core/GameClock.h"
#include "app/core/GameSingletons.h"
#include "app/core/PathString.h"
#include "scene/Match.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"
#include "tests/behaviours/BehaviorFixture.h"
#include "tools/writers/GameConfigWriter.h"
#include "tools/writers/TempDir.h"

namespace behaviourtest {

// A scene on the sample configuration, which it reads when made, in the
// singleton table; the data folder it replaced goes to saved.
inline Sceneman* MakeSampleScene(PathString& saved) {
    static writers::TempDir data;
    static const std::string folder = [] {
        writers::WriteSampleGameConfig(data.Path());
        return data.Str() + "/";
    }();
    saved = g_AppContext.dataFolder;
    g_AppContext.dataFolder = PathString(folder.c_str());
    auto* scene = new Sceneman;
    g_GameSingletons[GameSingletons::Sceneman].Reset(scene);
    return scene;
}

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        MakeAllPools();
        scene = MakeSampleScene(savedDataFolder);
        match = new Match;
        g_GameSingletons[GameSingletons::Match].Reset(match);
        g_FixedClockEnabled = true;
        SetClock(0);
    }
    void TearDown() override {
        for (EngineObject* o : registered)
            if (o) o->SetAgendaHead(nullptr);
        g_GameSingletons[GameSingletons::Match].Destroy();
        g_GameSingletons[GameSingletons::Sceneman].Destroy();
        DestroyAllPools();
        g_AppContext.dataFolder = savedDataFolder;
        g_FixedClockEnabled = false;
        g_FixedPlans = true;
    }

    // A recording object of class T registered under id.
    template <class T = RecordingOwner, class... Args>
    T& Add(int id, Args&&... args) {
        auto object = std::make_unique<T>(std::forward<Args>(args)...);
        T& o = *object;
        scene->RegisterObject(id, std::move(object));
        registered.push_back(&o);
        if (SurfaceMotion* m = o.GetMotion()) m->owner = &o;
        return o;
    }
    // The game clock and the running tick's match time.
    void SetClock(int32_t ms) {
        g_FixedClockMs = ms;
        match->UpdateMatchClock();
    }
    GameBehaviorObject* Behavior(int id, EngineObject& owner, const PlanInstruction* declaration = nullptr) {
        GameBehaviorObject* b = FindBehaviorPool(id)->Acquire();
        b->Init(&owner, declaration, 0);
        return b;
    }

    PathString savedDataFolder;
    Sceneman* scene = nullptr;
    Match* match = nullptr;
    std::vector<EngineObject*> registered;
};

}  // namespace behaviourtest
