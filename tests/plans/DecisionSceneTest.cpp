// A scripted scene of a dromer and the rok whose message interactors decide
// through the interpreter every tick: the same seed plays the same scene.
#include <cmath>

#include "tests/plans/DecisionFixture.h"

using namespace plantest;
using instructions::Node;
using instructions::NodePtr;

namespace {

constexpr int kRecordAction = 3;
std::vector<int32_t> g_record;

void Record(PlanCall& call) {
    g_record.push_back(call.Int(1));
}

// A decision among recording actions first, first + 1, ...
NodePtr Among(int slot, int first, int alternatives) {
    NodePtr in = Node(kDecideAmong, slot);
    for (int i = 0; i < alternatives; ++i)
        in->operands.push_back(instructions::Operand(Node(kDoAction, kRecordAction, first + i)));
    in->count = static_cast<uint16_t>(in->operands.size());
    return in;
}

struct Outcome {
    std::vector<int32_t> record;
    uint32_t draws = 0;
    Vec3 rok;
    bool operator==(const Outcome& o) const {
        return record == o.record && draws == o.draws && rok.x == o.rok.x && rok.y == o.rok.y &&
               rok.z == o.rok.z;
    }
};

class DecisionScene : public DecisionTest {
protected:
    void SetUp() override {
        DecisionTest::SetUp();
        m_saved = PlanActionTable[kRecordAction];
        PlanActionTable[kRecordAction] = &Record;
    }
    void TearDown() override {
        PlanActionTable[kRecordAction] = m_saved;
        DecisionTest::TearDown();
    }

    // The skater weaves up the drome carrying the rok; every 40 ticks it lets
    // go, the rok's own interactor throws it with a random jitter, and it flies
    // until the skater gathers it again.
    Outcome Play(uint32_t seed, int ticks) {
        SetRandomSeed(seed);
        plan::g_DecisionStamps = {};
        g_record.clear();
        PlanOwner& skater = Dromer(0);
        PlanOwner& keeper = Dromer(4);
        RokObject& rok = Rok();
        SetRating(skater, 53, 0b1010010);
        SetRating(skater, 13, 8.0f);
        Place(keeper, {0, 180, 0});

        NodePtr skaterBody = Node(kEnable);
        skaterBody->operands.push_back(instructions::Operand(Among(5, 100, 3)));
        skaterBody->operands.push_back(instructions::Operand(Among(101, 110, 5)));
        skaterBody->operands.push_back(instructions::Operand(Among(19, 120, 3)));
        skaterBody->operands.push_back(instructions::Operand(Among(72, 130, 6)));
        skaterBody->operands.push_back(instructions::Operand(Among(73, 140, 7)));
        NodePtr reach = Node(kDecideWithAmong, 104, Node(kDataBlock, 1), Node(kDoAction, kRecordAction, 150),
                             Node(kDoAction, kRecordAction, 151), Node(kDoAction, kRecordAction, 152));
        skaterBody->operands.push_back(instructions::Operand(std::move(reach)));
        NodePtr rokBody = Node(kEnable);
        rokBody->operands.push_back(instructions::Operand(Among(45, 160, 2)));

        MsgInteractor skaterHears, rokHears;
        for (auto [heard, owner, body] :
             {std::tuple{&skaterHears, static_cast<EngineObject*>(&skater), &skaterBody},
              std::tuple{&rokHears, static_cast<EngineObject*>(&rok), &rokBody}}) {
            heard->owner = owner;
            heard->messageId = 1;
            heard->armed = 1;
            heard->target = kNoBehaviorChange;
            heard->body = body->get();
        }

        Vec3 flight;
        for (int t = 0; t < ticks; ++t) {
            SetMatchTime(5000 + 400 * t);
            const float s = 0.1f * t;
            const Vec3 p{12.0f * std::sin(s), 1.5f * t - 150.0f, 0.0f};
            const Vec3 move{1.2f * std::cos(s), 1.5f, 0.0f};
            Place(skater, p, move);
            if (t % 40 < 20) {
                Hold(0);
                rok.holderRecord[0] = 0;
                Place(rok, p, move);
            } else {
                if (t % 40 == 20) {
                    uint16_t aux = 0xFFFF;
                    rokHears.Deliver(0, aux, 0);
                    flight = rok.GetMotion()->velocity;
                    Hold(-1);
                    rok.holderRecord[0] = -1;
                }
                const Vec3 at = plan::PositionOf(rok);
                Place(rok, {at.x + flight.x, at.y + flight.y, at.z + flight.z}, flight);
            }
            uint16_t aux = 0xFFFF;
            skaterHears.Deliver(static_cast<int>(20 + t % 60), aux, 0);
        }
        for (MsgInteractor* heard : {&skaterHears, &rokHears}) heard->body = nullptr;
        Outcome out{g_record, g_RandomDrawCount, plan::PositionOf(rok)};
        Hold(-1);
        for (int id : {0, 4, plan::kRokId}) scene->DetachObject(id);
        return out;
    }

private:
    PlanFn m_saved = nullptr;
};

TEST_F(DecisionScene, TheSameSeedPlaysTheSameScene) {
    constexpr int kTicks = 160;
    const Outcome first = Play(77, kTicks);
    const Outcome again = Play(77, kTicks);
    const Outcome other = Play(78, kTicks);
    EXPECT_TRUE(first == again);
    EXPECT_FALSE(first == other);

    // Every firing records one action a decision, and the draws add up:
    // three a tick, one more for each spaced answer that drew, three a throw.
    ASSERT_EQ(first.record.size(), static_cast<std::size_t>(kTicks * 6 + kTicks / 40));
    uint32_t spaced = 0, throws = 0;
    for (int32_t r : first.record) {
        spaced += r == 120 || r == 121;
        throws += r == 160;
        EXPECT_NE(r, 161) << "the rok always leaves its holder's hands";
    }
    EXPECT_EQ(throws, static_cast<uint32_t>(kTicks / 40));
    EXPECT_EQ(first.draws, 3u * kTicks + spaced + 3 * throws);
    // 400 ms a tick: a spaced answer draws on every 38th tick at most.
    EXPECT_GE(spaced, 3u);
    EXPECT_LE(spaced, 5u);
    // The repertoire 0b1010010 allows moves 1, 4 and 6 only.
    for (int32_t r : first.record) {
        if (r >= 140 && r < 150) {
            EXPECT_TRUE(r == 141 || r == 144 || r == 146) << r;
        }
    }
}

}  // namespace
