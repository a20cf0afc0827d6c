#pragma once
// A match scene for the action tests: dromers, the rok and the sound man
// placed by hand, collision objects registered by id, and one action called
// as a firing interactor calls it.
#include <climits>
#include <memory>
#include <vector>

#include "geometry/RandomStream.h"
#include "plans/PlanRegistry.h"
#include "scene/ArenaObjects.h"
#include "scene/BoundBubble.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"
#include "tests/plans/PlanFixture.h"
#include "tests/support/InstructionTree.h"
#include "tools/writers/GameConfigWriter.h"
#include "tools/writers/TempDir.h"

namespace plantest {

constexpr uint32_t kDoActionType = 0x180000;

class TestRok : public RokObject {
public:
    TestRok() : RokObject(6, nullptr) {}
    void SetControlState(int state) { controlState = state; }
};

// A collision interactor between two collision objects.
class TestColl : public CollInteractor {
public:
    TestColl(int16_t a, int16_t b) {
        firstColObj = static_cast<uint16_t>(a);
        secondColObj = static_cast<uint16_t>(b);
    }
};

class ActionTest : public PlanTest {
protected:
    void SetUp() override {
        PlanTest::SetUp();
        writers::WriteSampleGameConfig(m_tmp.Path());
        m_savedFolder = g_AppContext.dataFolder;
        g_AppContext.dataFolder = PathString((m_tmp.Path().string() + "/").c_str());
        scene = new Sceneman;
        g_GameSingletons[GameSingletons::Sceneman].Reset(scene);
        scene->SetPeriodLength(INT_MAX);
        scene->SetDifficulty(0);
        scene->tickRate = 30.0f;
        scene->tickTime = 1.0f / 30.0f;
        scene->tickTime2 = scene->tickTime * scene->tickTime;
        scene->tickScale = 32.0f * scene->tickTime2;
        m_savedSeed = g_RandomSeed;
        m_savedDraws = g_RandomDrawCount;
        m_savedFixed = g_FixedPlans;
        SetRandomSeed(1234);
        soundMan = &Dromer(24);
    }
    void TearDown() override {
        for (int id = 0; id < kObjectIdCount; ++id) {
            if (EngineObject* o = scene->GetObject(id)) {
                o->GetMotion()->attachment = nullptr;
                o->SetAgendaHead(nullptr);
            }
        }
        for (auto& bubble : m_bubbles) bubble->attach.reset();
        m_bubbles.clear();
        g_GameSingletons[GameSingletons::Sceneman].Destroy();
        g_AppContext.dataFolder = m_savedFolder;
        g_RandomSeed = m_savedSeed;
        g_RandomDrawCount = m_savedDraws;
        g_FixedPlans = m_savedFixed;
        PlanTest::TearDown();
    }

    // A recording dromer (or any object that records its messages) of full health.
    PlanOwner& Dromer(int id) {
        auto made = std::make_unique<PlanOwner>(id);
        PlanOwner& dromer = *made;
        dromer.ratings.values[16] = 100.0f;
        scene->RegisterObject(id, std::move(made));
        return dromer;
    }
    TestRok& Rok() {
        auto made = std::make_unique<TestRok>();
        TestRok& rok = *made;
        scene->RegisterObject(6, std::move(made));
        return rok;
    }
    template <class T>
    T& Object(int id) {
        auto made = std::make_unique<T>(id, nullptr);
        T& object = *made;
        scene->RegisterObject(id, std::move(made));
        return object;
    }

    // Puts an object at p moving with velocity v (heading along v when it moves).
    static void Place(EngineObject& object, Vec3 p, Vec3 v = {}) {
        SurfaceMotion& m = *object.GetMotion();
        m.position = m.previousPosition = p;
        m.velocity = v;
        m.speed = VectorLength(&v);
        if (m.speed > 0.0f) NormalizedCopy(&v, &m.heading);
    }

    // Collision object n of an owner, with an attach record of holder id h.
    void Bubble(int16_t n, EngineObject& owner, int16_t holder = 0) {
        auto bubble = std::make_unique<BoundBubble>();
        bubble->owner = &owner;
        bubble->id = n;
        bubble->attach = std::make_unique<BubbleAttach>();
        bubble->attach->ownerWord = holder;
        scene->RegisterColObj(n, bubble.get());
        m_bubbles.push_back(std::move(bubble));
    }

    static std::unique_ptr<PlanInstruction> Action(std::vector<uint32_t> operands) {
        auto in = instructions::Node(kDoActionType, operands.empty() ? 0u : operands[0]);
        for (std::size_t i = 1; i < operands.size(); ++i)
            in->operands.push_back(instructions::Operand(operands[i]));
        in->count = static_cast<uint16_t>(operands.size());
        return in;
    }
    // Runs action operands[0] as `who` fires with `value`; the draws it took.
    static uint32_t Run(Interactor& who, std::vector<uint32_t> operands, uint32_t value = 0) {
        auto in = Action(std::move(operands));
        const uint32_t before = g_RandomDrawCount;
        int16_t path = -1;
        PlanCall call(&who, *in, &path, nullptr, value);
        PlanFn act = FindActionFunction(static_cast<int32_t>(in->operands[0].value));
        EXPECT_NE(act, nullptr);
        if (act) act(call);
        return g_RandomDrawCount - before;
    }
    // A message interactor of the owner whose last message came from sender.
    static MsgInteractor& Message(MsgInteractor& m, EngineObject& owner, int sender, int id = 1) {
        m.owner = &owner;
        m.messageId = id;
        m.senderId = sender;
        return m;
    }
    // The unit draw the stream gives `ahead` draws from now, without taking it.
    static float UnitAhead(uint32_t ahead) {
        return static_cast<float>(
            static_cast<double>(RandomHashAt(g_RandomSeed, g_RandomDrawCount + ahead) >> 1) * 0x1p-31);
    }
    static bool Got(const PlanOwner& d, int message, int value) {
        for (const behaviourtest::Posted& p : d.posted)
            if (p.message == message && p.value == value) return true;
        return false;
    }

    Sceneman* scene = nullptr;
    PlanOwner* soundMan = nullptr;

private:
    writers::TempDir m_tmp;
    PathString m_savedFolder;
    uint32_t m_savedSeed = 0, m_savedDraws = 0;
    bool m_savedFixed = true;
    std::vector<std::unique_ptr<BoundBubble>> m_bubbles;
};

}  // namespace plantest
