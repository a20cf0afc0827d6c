#pragma once
#include <filesystem>

namespace writers {

// The compiled plans the sample configuration names ("Human", "Defense",
// "Keys"): each holds in-place behaviours only.
void WriteSamplePlans(const std::filesystem::path& plansDir);

}  // namespace writers
