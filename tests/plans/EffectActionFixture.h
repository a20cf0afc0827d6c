#pragma once
// A match scene for the message, animation and camera action tests:
// recording dromers, one action called as a firing interactor (or a
// behaviour's declaration) calls it, and a HUD double that keeps what the
// match tells the player.
#include <string>
#include <vector>

#include "scene/MatchMessages.h"
#include "tests/plans/DecisionFixture.h"
#include "tests/support/PortOverride.h"

namespace plantest {

// What reached the HUD, one text per call.
class RecordedMessages : public MatchMessages {
public:
    bool QueueListed(int index, int durationMs) override {
        said.push_back("listed " + std::to_string(index) + " " + std::to_string(durationMs));
        return true;
    }
    bool QueuePrefixed(const char* prefix, int index, int colourKind, int durationMs) override {
        said.push_back(std::string(prefix) + " " + std::to_string(index) + " colour " +
                       std::to_string(colourKind) + " " + std::to_string(durationMs));
        return true;
    }
    bool QueueByIndex(int index, int colourKind, int durationMs) override {
        said.push_back("entry " + std::to_string(index) + " colour " + std::to_string(colourKind) + " " +
                       std::to_string(durationMs));
        return true;
    }
    void QueueText(const char* text, int colourKind, int durationMs) override {
        said.push_back(std::string("text ") + text + " colour " + std::to_string(colourKind) + " " +
                       std::to_string(durationMs));
    }
    void Clear() override { said.push_back("clear"); }
    void SetShotText(const char* text) override { said.push_back(std::string("shot ") + text); }
    std::vector<std::string> said;
};

// A dromer that also keeps the messages delivered to it at once.
class ActionDromer : public PlanOwner {
public:
    explicit ActionDromer(int id) : PlanOwner(id) { name = "Dromer " + std::to_string(id); }
    void DeliverMessage(int msgId, int value, uint16_t aux, int senderId, int) override {
        delivered.push_back({msgId, value, senderId});
        deliveredAux = aux;
    }
    std::vector<behaviourtest::Posted> delivered;
    uint16_t deliveredAux = 0;
};

class StubBehavior : public GameBehaviorObject {
public:
    void Init(EngineObject*, const PlanInstruction*, int32_t) override {}
    void Place() override {}
    void Activate() override {}
};

// A plan of two behaviours, the first current.
class TwoBehaviors : public PlanRuntime {
public:
    TwoBehaviors() { currentBehavior = &list[0]; }
    GameBehaviorObject* GetBehavior(int n) const override {
        return n == 0 || n == 1 ? const_cast<StubBehavior*>(&list[n]) : nullptr;
    }
    StubBehavior list[2];
};

// A run-time pronoun operand.
constexpr uint32_t Pronoun(uint32_t n) {
    return 0xFEDC0000u | n;
}
constexpr uint32_t kHumanPronoun = Pronoun(15);
constexpr uint32_t kRokHolderPronoun = Pronoun(18);  // -1 while nobody holds the rok

class EffectActionTest : public DecisionTest {
protected:
    ActionDromer& Player(int id) {
        auto made = std::make_unique<ActionDromer>(id);
        ActionDromer& dromer = *made;
        scene->RegisterObject(id, std::move(made));
        scene->ActivateObject(id);
        message.owner = message.owner ? message.owner : &dromer;
        return dromer;
    }

    // Calls action `slot` with the operands after its number as `who` fires
    // with `value`; null `who` calls it as a declaration does.
    template <class... Ops>
    void ActAs(Interactor* who, uint32_t value, int slot, Ops... ops) {
        auto in = instructions::Node(kDoAction, slot, ops...);
        Call(who, *in, value);
    }
    void Act(int slot, const std::vector<uint32_t>& args, uint32_t value = 0, Interactor* who = nullptr) {
        auto in = instructions::Node(kDoAction, slot);
        for (uint32_t a : args) in->operands.push_back(instructions::Operand(a));
        in->count = static_cast<uint16_t>(in->operands.size());
        Call(who ? who : &message, *in, value);
    }
    static void Call(Interactor* who, const PlanInstruction& in, uint32_t value) {
        int16_t path = -1;
        PlanCall call(who, in, &path, nullptr, value);
        PlanFn act = FindActionFunction(call.Number());
        ASSERT_NE(act, nullptr) << call.Number();
        act(call);
        EXPECT_EQ(path, -1);
    }

    PortOverride<MatchMessages, RecordedMessages> m_hud{GameSingletons::MatchMessagesPort};
    RecordedMessages& hud = *m_hud;

private:
};

}  // namespace plantest
