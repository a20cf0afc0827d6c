#pragma once
// A match scene for the decision tests: dromers and the rok placed by hand,
// the rok held through an attach record, the match clock on the fixed clock,
// and one decision called as a firing interactor calls it.
#include <climits>
#include <functional>
#include <memory>

#include "app/core/GameClock.h"
#include "geometry/RandomStream.h"
#include "plans/DecisionTerms.h"
#include "plans/PlanRegistry.h"
#include "scene/ArenaObjects.h"
#include "scene/Match.h"
#include "scene/MatchPort.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"
#include "tests/plans/PlanFixture.h"
#include "tests/support/InstructionTree.h"
#include "tools/writers/GameConfigWriter.h"
#include "tools/writers/TempDir.h"

namespace plantest {

constexpr uint32_t kDecideAmong = 0x170000;
constexpr uint32_t kDecideWithAmong = 0x170001;

// The health tests of the match rules answer what a test sets.
class TestMatchPort : public InertMatchPort {
public:
    bool AllPlayersKnockedOut(const Sceneman&, int side) override { return knockedOut && knockedOut(side); }
    bool AllPlayersNearlyOut(const Sceneman&, int side) override { return nearlyOut && nearlyOut(side); }
    void OpenAnimationPeek() override { ++peeksOpened; }
    std::function<bool(int side)> knockedOut, nearlyOut;
    int peeksOpened = 0;
};

class DecisionTest : public PlanTest {
protected:
    void SetUp() override {
        PlanTest::SetUp();
        writers::WriteSampleGameConfig(m_tmp.Path());
        m_savedFolder = g_AppContext.dataFolder;
        g_AppContext.dataFolder = PathString((m_tmp.Path().string() + "/").c_str());
        scene = new Sceneman;
        g_GameSingletons[GameSingletons::Sceneman].Reset(scene);
        match = new Match;
        g_GameSingletons[GameSingletons::Match].Reset(match);
        port = new TestMatchPort;
        InstallGamePort<MatchPort>(GameSingletons::MatchPort, port);
        match->SetPeriodLength(INT_MAX);
        match->SetDifficulty(0);
        match->tickRate = 30.0f;
        match->tickTime = 1.0f / 30.0f;
        m_savedStamps = plan::g_DecisionStamps;
        plan::g_DecisionStamps = {};
        m_savedSeed = g_RandomSeed;
        m_savedDraws = g_RandomDrawCount;
        SetRandomSeed(1234);
        m_savedClock = g_FixedClockEnabled;
        m_savedClockMs = g_FixedClockMs;
        message.messageId = 1;
    }
    void TearDown() override {
        for (int id = 0; id < kObjectIdCount; ++id) {
            if (auto* dromer = dynamic_cast<PlanOwner*>(scene->GetObject(id))) dromer->Run(nullptr);
            if (EngineObject* o = scene->GetObject(id)) o->GetMotion()->attachment = nullptr;
        }
        g_GameSingletons.PortSlot(GameSingletons::MatchPort).Destroy();
        g_GameSingletons[GameSingletons::Match].Destroy();
        g_GameSingletons[GameSingletons::Sceneman].Destroy();
        g_AppContext.dataFolder = m_savedFolder;
        plan::g_DecisionStamps = m_savedStamps;
        g_RandomSeed = m_savedSeed;
        g_RandomDrawCount = m_savedDraws;
        g_FixedClockEnabled = m_savedClock;
        g_FixedClockMs = m_savedClockMs;
        PlanTest::TearDown();
    }

    // A dromer (0 to 5) of full health at the origin, standing still.
    PlanOwner& Dromer(int id) {
        auto made = std::make_unique<PlanOwner>(id);
        PlanOwner& dromer = *made;
        scene->RegisterObject(id, std::move(made));
        message.owner = message.owner ? message.owner : &dromer;
        return dromer;
    }
    RokObject& Rok() {
        auto made = std::make_unique<RokObject>(plan::kRokId, nullptr);
        RokObject& rok = *made;
        scene->RegisterObject(plan::kRokId, std::move(made));
        return rok;
    }
    template <class T>
    T& Object(int id) {
        auto made = std::make_unique<T>(id, nullptr);
        T& object = *made;
        scene->RegisterObject(id, std::move(made));
        return object;
    }

    // Puts an object at p, having moved by `move` this tick.
    static void Place(EngineObject& object, Vec3 p, Vec3 move = {}) {
        SurfaceMotion& m = *object.GetMotion();
        m.position = p;
        m.previousPosition = {p.x - move.x, p.y - move.y, p.z - move.z};
        m.velocity = move;
        m.speed = VectorLength(&move);
        if (m.speed > 0.0f) NormalizedCopy(&move, &m.heading);
        object.UpdateTransformAtLod();
    }
    static void SetHealth(PlayerObject& dromer, float health) { dromer.ratings.values[16] = health; }
    static void SetRating(PlayerObject& dromer, int n, float value) { dromer.ratings.values[n + 1] = value; }

    // The rok hangs on an attach record of holder id h; -1 lets it go.
    void Hold(int h) {
        EngineObject* rok = scene->GetObject(plan::kRokId);
        if (h < 0) {
            rok->GetMotion()->attachment = nullptr;
            return;
        }
        m_rokAttach.ownerWord = static_cast<int16_t>(h);
        rok->GetMotion()->attachment = &m_rokAttach;
    }
    // The owner is attached to holder h (-1: not attached).
    void Attach(EngineObject& object, int h) {
        m_ownerAttach.ownerWord = static_cast<int16_t>(h);
        object.GetMotion()->attachment = h < 0 ? nullptr : &m_ownerAttach;
    }

    // The match time of the current tick.
    void SetMatchTime(int32_t ms) {
        g_FixedClockEnabled = true;
        g_FixedClockMs = ms;
        const float rate = match->tickRate, seconds = match->tickTime;
        match->UpdateMatchClock();
        match->tickRate = rate;
        match->tickTime = seconds;
    }

    // Calls decision `slot` with count - 1 alternatives as `who` fires with
    // `value`, the list's choice standing at `incoming`; the choice it leaves.
    int16_t Decide(int slot, Interactor& who, uint32_t value = 0, int count = 6, int16_t incoming = 0) {
        auto in = instructions::Node(kDecideAmong, slot);
        for (int i = 1; i < count; ++i) in->operands.push_back(instructions::Operand(i));
        in->count = static_cast<uint16_t>(count);
        return Call(slot, who, *in, value, incoming);
    }
    int16_t Decide(int slot, uint32_t value = 0, int count = 6, int16_t incoming = 0) {
        return Decide(slot, message, value, count, incoming);
    }
    static int16_t Call(int slot, Interactor& who, const PlanInstruction& in, uint32_t value,
                        int16_t incoming = 0) {
        int16_t choice = incoming, path = -1;
        PlanCall call(&who, in, &path, &choice, value);
        PlanFn decide = FindDecisionFunction(slot);
        EXPECT_NE(decide, nullptr) << slot;
        if (decide) decide(call);
        return choice;
    }

    // The raw draw the stream gives next, without taking it.
    static uint32_t NextRawDraw(uint32_t ahead = 0) {
        return RandomHashAt(g_RandomSeed, g_RandomDrawCount + ahead) >> 1;
    }

    Sceneman* scene = nullptr;
    Match* match = nullptr;
    TestMatchPort* port = nullptr;
    // A message interactor of the first dromer made.
    MsgInteractor message;

private:
    writers::TempDir m_tmp;
    PathString m_savedFolder;
    plan::DecisionStamps m_savedStamps;
    uint32_t m_savedSeed = 0, m_savedDraws = 0;
    bool m_savedClock = false;
    int32_t m_savedClockMs = 0;
    BubbleAttach m_rokAttach;
    BubbleAttach m_ownerAttach;
};

}  // namespace plantest
