#pragma once
#include <filesystem>

namespace writers {

// The compiled plans the sample configuration names ("Human", "Defense",
// "Keys"): each holds in-place behaviours only.
void WriteSamplePlans(const std::filesystem::path& plansDir);
// Compiles one plan source as the sample plans are and writes it as
// plansDir/name.pbn; a source that does not compile throws.
void WriteCompiledPlan(const std::filesystem::path& plansDir, const char* name, const char* text);

}  // namespace writers
