// The sample installation's skater plan, as its maker compiled it, decoded
// for an owner and run for a few hundred ticks of firings.
#include "plans/Interpreter.h"
#include "tests/plans/PlanFixture.h"
#include "tools/writers/SamplePlans.h"
#include "tools/writers/TempDir.h"

using namespace plantest;

namespace {

PlanWords ReadPlanFile(const std::filesystem::path& path) {
    const std::vector<uint8_t> bytes = writers::ReadFileBytes(path);
    PlanWords words;
    for (std::size_t i = 4; i + 4 <= bytes.size(); i += 4) {
        words.push_back(static_cast<uint32_t>(bytes[i]) | static_cast<uint32_t>(bytes[i + 1]) << 8 |
                        static_cast<uint32_t>(bytes[i + 2]) << 16 |
                        static_cast<uint32_t>(bytes[i + 3]) << 24);
    }
    return words;
}

class SamplePlanRun : public PlanTest {
protected:
    // Each tick: the plan's own step, then the current behaviour's collision
    // interactor fires, or its message interactor hears a hit. The checksum
    // folds in the behaviour after every tick.
    uint32_t RunTicks(int ticks, int& collisions, int& messages) {
        uint32_t sum = 0;
        for (int tick = 0; tick < ticks; ++tick) {
            plan.Tick();
            GameBehaviorObject* b = plan.currentBehavior;
            if (!b) break;
            if (CollInteractor* c = b->collInteractors) {
                c->SetArmed(1);
                c->Trigger(0, -1, 0);
                ++collisions;
            } else if (MsgInteractor* m = b->msgInteractors) {
                uint16_t path = 0xFFFF;
                m->Deliver(tick, path, owner.GetId());
                ++messages;
            }
            sum = sum * 31u + static_cast<uint32_t>(plan.currentBehaviorIndex) +
                  static_cast<uint32_t>(plan.countdown);
        }
        return sum;
    }
};

TEST_F(SamplePlanRun, SkaterPlanFiresBothInteractorsAndRunsTheSameTwice) {
    writers::TempDir dir;
    writers::WriteSamplePlans(dir.Path());
    const PlanWords words = ReadPlanFile(dir.Path() / "Human.pbn");
    ASSERT_FALSE(words.empty());
    uint32_t sums[2] = {};
    for (uint32_t& sum : sums) {
        plan.Clear();
        ASSERT_TRUE(plan.AdoptWords(words));
        ASSERT_TRUE(plan.InstantiatePlan());
        plan.SwitchBehavior(0);
        int collisions = 0, messages = 0;
        sum = RunTicks(300, collisions, messages);
        EXPECT_EQ(collisions, 150);
        EXPECT_EQ(messages, 150);
    }
    EXPECT_EQ(sums[0], sums[1]);
    EXPECT_TRUE(Shown().empty()) << Shown().front();
}

}  // namespace
