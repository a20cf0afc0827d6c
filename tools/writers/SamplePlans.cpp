#include "tools/writers/SamplePlans.h"

#include <string>
#include <vector>

#include "tools/writers/PlanWords.h"
#include "tools/writers/TempDir.h"

namespace writers {

namespace {

constexpr uint32_t kDeclareBehavior = 0x70000;
constexpr uint32_t kSetInPlace = 6;

void WritePlan(const std::filesystem::path& plansDir, const std::string& name,
               const std::vector<std::string>& behaviours) {
    PlanWords w;
    for (const std::string& b : behaviours) w.Statement(kDeclareBehavior, 2).Value(kSetInPlace).String(b);
    w.End();
    const std::vector<uint8_t> image = PbnImage(static_cast<uint32_t>(w.words.size()), w.words);
    WriteFileBytes(plansDir / (name + ".pbn"), image.data(), image.size());
}

}  // namespace

void WriteSamplePlans(const std::filesystem::path& plansDir) {
    WritePlan(plansDir, "Human", {"Stand"});
    WritePlan(plansDir, "Defense", {"Guard"});
    WritePlan(plansDir, "Keys", {"Listen"});
}

}  // namespace writers
