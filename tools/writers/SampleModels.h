#pragma once
#include <filesystem>

namespace writers {

// The sample models and material files in "Models/MdlShd" and "Models/MdlTxt"
// of the data folder: the dromer (16 components), the rok, a goal, a ramp and
// the drome shell "ARNDRO" with its night material file "ARNNIGHT", and the
// away dromers' material file "AWAYKIT".
void WriteSampleModels(const std::filesystem::path& dataDir);

}  // namespace writers
