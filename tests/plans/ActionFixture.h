#pragma once
// The decision tests' match scene for the action tests, with the sound man,
// collision objects registered by id, a rok whose control state the test
// sets, and one action called as a firing interactor calls it.
#include <memory>
#include <vector>

#include "geometry/RandomStream.h"
#include "plans/PlanRegistry.h"
#include "scene/BoundBubble.h"
#include "tests/plans/DecisionFixture.h"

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

class ActionTest : public DecisionTest {
protected:
    void SetUp() override {
        DecisionTest::SetUp();
        match->tickTime2 = match->tickTime * match->tickTime;
        match->tickScale = 32.0f * match->tickTime2;
        m_savedFixed = g_FixedPlans;
        soundMan = &Dromer(24);
    }
    void TearDown() override {
        for (int id = 0; id < kObjectIdCount; ++id) {
            if (EngineObject* o = scene->GetObject(id)) o->SetAgendaHead(nullptr);
        }
        m_bubbles.clear();
        g_FixedPlans = m_savedFixed;
        DecisionTest::TearDown();
    }

    TestRok& ControlledRok() {
        auto made = std::make_unique<TestRok>();
        TestRok& rok = *made;
        scene->RegisterObject(6, std::move(made));
        return rok;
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
    static float UnitAhead(uint32_t ahead) { return static_cast<float>(NextRawDraw(ahead) * 0x1p-31); }
    static bool Got(const PlanOwner& d, int message, int value) {
        for (const behaviourtest::Posted& p : d.posted)
            if (p.message == message && p.value == value) return true;
        return false;
    }

    PlanOwner* soundMan = nullptr;

private:
    bool m_savedFixed = true;
    std::vector<std::unique_ptr<BoundBubble>> m_bubbles;
};

}  // namespace plantest
