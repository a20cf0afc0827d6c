#pragma once
// The fixture and test doubles shared by the scene tests: a data folder of
// synthetic files, reporters that record instead of ending the process, and
// objects, plans and interactors whose reactions the tests can see.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/GameClock.h"
#include "app/core/GameSingletons.h"
#include "app/core/PathString.h"
#include "geometry/models/ModelDatabase.h"
#include "plans/base/Interactor.h"
#include "plans/base/PlanRuntime.h"
#include "scene/EngineObject.h"
#include "scene/Match.h"
#include "scene/ObjectDef.h"
#include "scene/Sceneman.h"
#include "tests/support/ReporterCapture.h"
#include "tools/writers/GameConfigWriter.h"
#include "tools/writers/SampleModels.h"
#include "tools/writers/TempDir.h"

namespace scenetest {

using testsupport::ProcessEnded;

inline std::vector<std::string>& Shown() {
    return testsupport::ReporterCapture::Shown();
}

// One delivered message, as a handler saw it.
struct Delivery {
    int target;
    int message;
    int value;
    int sender;
};
inline std::vector<Delivery>& Deliveries() {
    static std::vector<Delivery> log;
    return log;
}

// A message handler that records each delivery and may act on it.
class RecordingHandler : public MsgInteractor {
public:
    RecordingHandler(EngineObject* target, int msgId, std::function<void(int value)> action = {})
        : m_target(target), m_action(std::move(action)) {
        messageId = msgId;
        owner = target;
        armed = 1;
    }

protected:
    void Trigger(int value, uint16_t& aux) override {
        (void)aux;
        Deliveries().push_back({m_target->GetId(), messageId, value, senderId});
        if (m_action) m_action(value);
    }

private:
    EngineObject* m_target;
    std::function<void(int value)> m_action;
};

// A collision interactor that counts how often it fired.
class CountingInteractor : public CollInteractor {
public:
    CountingInteractor(EngineObject* who, int16_t first, int16_t second, int armedState = 1) {
        owner = who;
        firstColObj = first;
        secondColObj = second;
        armed = armedState;
    }
    void Trigger(int value, int argument, int mode) override {
        ++fired;
        CollInteractor::Trigger(value, argument, mode);
    }
    int fired = 0;
};

// A behaviour that only carries interactors.
class TestBehavior : public GameBehaviorObject {
public:
    void Init(EngineObject*, const PlanInstruction*, int32_t) override {}
    void Place() override {}
    void Activate() override {}
};

// A running plan whose tick runs a test's action.
class TestPlan : public PlanRuntime {
public:
    void Tick() override {
        ++ticks;
        if (onTick) onTick();
    }
    int ticks = 0;
    std::function<void()> onTick;
    TestBehavior behavior;
};

// An engine object with a plan of its own.
class TestObject : public EngineObject {
public:
    TestObject(int id, ObjectDef* def) : EngineObject(id, def) {
        plan.owner = this;
        plan.currentBehavior = &plan.behavior;
        currentPlan = &plan;
    }
    TestPlan plan;
};

inline ObjectDef NullDef(const std::string& name, int typeCode) {
    ObjectDef def;
    def.name = name;
    def.modelFile = "null";
    def.typeCode = typeCode;
    return def;
}

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Deliveries().clear();
        m_dataFolder = g_AppContext.dataFolder;
        dataDir = tmp.Path() / "Data";
        std::filesystem::create_directories(dataDir);
        g_AppContext.dataFolder = PathString((dataDir.string() + "\\").c_str());
        m_modelFolder = g_AppContext.modelFolder;
        g_AppContext.modelFolder = MakeDataPath(g_AppContext.dataFolder, "Models\\Mdlshd");
        g_GameSingletons[GameSingletons::ModelDatabase].Reset(new ModelDatabase);
        g_FixedClockEnabled = true;
        g_FixedClockMs = 1000;
    }

    void TearDown() override {
        g_GameSingletons[GameSingletons::Match].Destroy();
        g_GameSingletons[GameSingletons::Sceneman].Destroy();
        g_GameSingletons.PortSlot(GameSingletons::MatchPort).Destroy();
        g_GameSingletons[GameSingletons::ModelDatabase].Destroy();
        g_AppContext.modelFolder = m_modelFolder;
        g_AppContext.dataFolder = m_dataFolder;
        g_FixedClockEnabled = false;
        g_FixedPlans = true;
        g_NoPeriodEnd = false;
    }

    // The scene manager and a new match in their singleton slots, over the
    // sample files unless the test wrote its own catalog.
    Sceneman& MakeScene() {
        if (!std::filesystem::exists(dataDir / "teams.cat")) writers::WriteSampleGameConfig(dataDir);
        if (!std::filesystem::exists(dataDir / "Models")) writers::WriteSampleModels(dataDir);
        auto* scene = new Sceneman();
        g_GameSingletons[GameSingletons::Sceneman].Reset(scene);
        g_GameSingletons[GameSingletons::Match].Reset(new Match);
        return *scene;
    }

    // The sample game configuration read, with the first two teams of the catalog.
    Sceneman& MakeMatch() {
        Sceneman& scene = MakeScene();
        scene.InitSceneman("game.cfg");
        scene.LoadTeams(0, 1);
        return scene;
    }

    // A scene with its tables set up but no configuration read.
    Sceneman& MakeEmptyScene() {
        Sceneman& scene = MakeScene();
        writers::WriteConfigFile(dataDir, "empty.cfg", {});
        writers::WriteConfigFile(dataDir, "common.cfg", {});
        scene.InitSceneman("empty.cfg");
        return scene;
    }

    // Adds an active test object.
    TestObject& AddTestObject(Sceneman& scene, int id, int typeCode = 13) {
        ObjectDef def = NullDef("Object " + std::to_string(id), typeCode);
        auto object = std::make_unique<TestObject>(id, &def);
        TestObject& ref = *object;
        scene.RegisterObject(id, std::move(object));
        scene.ActivateObject(id);
        return ref;
    }

    // Runs f, which must end in a fatal report; gives the report's text.
    static std::string FatalOf(const std::function<void()>& f) {
        return testsupport::ReporterCapture::FatalOf(f);
    }

    writers::TempDir tmp;
    std::filesystem::path dataDir;
    testsupport::ReporterCapture m_reporters;

private:
    PathString m_dataFolder;
    PathString m_modelFolder;
};

}  // namespace scenetest
