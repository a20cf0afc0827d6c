// The sample installation's plans, as its maker compiled them, decoded for an
// owner, instantiated and taken through each of their behaviours.
#include <string>
#include <utility>

#include "behaviours/base/GameBehaviorObject.h"
#include "plans/Interpreter.h"
#include "tests/plans/PlanFixture.h"
#include "tools/writers/SamplePlans.h"
#include "tools/writers/TempDir.h"

using namespace plantest;

namespace {

// Skips the first four bytes and joins the rest into little-endian 32-bit words. A 12-byte file
// gives two words, from offsets 4 and 8; one to three bytes left over at the end are dropped, and
// a file under eight bytes gives an empty list.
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
    // Instantiates the plan and visits every behaviour once, then the first
    // again; the checksum folds in the behaviours' classes, names and arming.
    uint32_t VisitBehaviours(const PlanWords& words, int& behaviours) {
        uint32_t sum = 0;
        // Clearing first keeps what the previous visit instantiated out of this one, so two sums
        // over the same words can be compared.
        plan.Clear();
        EXPECT_TRUE(plan.AdoptWords(words));
        EXPECT_TRUE(plan.InstantiatePlan());
        behaviours = 0;
        for (GameBehaviorObject* b = plan.behaviors; b; b = b->next) ++behaviours;
        // The bound is inclusive so that the last round wraps to the first behaviour: with 3
        // behaviours the visits are 0, 1, 2, 0.
        for (int k = 0; k <= behaviours; ++k) {
            plan.SwitchBehavior(k % behaviours);
            for (int tick = 0; tick < 12; ++tick) plan.Tick();
            GameBehaviorObject* b = plan.currentBehavior;
            if (!b) {
                ADD_FAILURE() << "no current behaviour after switching to " << k;
                break;
            }
            // Multiplying by 31 before each addition makes the order of visits count, and the
            // unsigned sum may wrap. Class and index are read after the ticks, so a switch the
            // plan makes by itself shows in the sum too.
            sum = sum * 31u + static_cast<uint32_t>(b->type) * 7u +
                  static_cast<uint32_t>(plan.currentBehaviorIndex);
            for (const char* c = b->name; c && *c; ++c) sum = sum * 31u + static_cast<uint8_t>(*c);
        }
        return sum;
    }
};

TEST_F(SamplePlanRun, EverySamplePlanInstantiatesAndVisitsItsBehavioursTheSameTwice) {
    writers::TempDir dir;
    writers::WriteSamplePlans(dir.Path());
    // The plans and how many behaviours each declares.
    const std::pair<const char*, int> plans[] = {{"Defense", 5}, {"OffWing", 5}, {"Human", 1},
                                                 {"Goalie", 3},  {"Rok", 5},     {"Camera", 2},
                                                 {"Keys", 1},    {"Referee", 1}, {"Coach", 1}};
    for (const auto& [name, count] : plans) {
        const PlanWords words = ReadPlanFile(dir.Path() / (std::string(name) + ".pbn"));
        ASSERT_FALSE(words.empty()) << name;
        int behaviours = 0;
        const uint32_t first = VisitBehaviours(words, behaviours);
        EXPECT_EQ(behaviours, count) << name;
        EXPECT_EQ(VisitBehaviours(words, behaviours), first) << name;
    }
    // The message is only built when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(Shown().empty()) << Shown().front();
}

}  // namespace
