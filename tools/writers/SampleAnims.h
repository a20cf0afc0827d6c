#pragma once
#include <filesystem>
#include <string>

namespace writers {

// The assembly file of the sample installation: the assemblies the plans and
// behaviours ask for, over animations of the sample dromer.
std::string SampleAssemblyText();
// The animations and AnimData\AnimAssm.txt below the data folder.
void WriteSampleAnimations(const std::filesystem::path& dataDir);

}  // namespace writers
