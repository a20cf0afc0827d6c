#pragma once
#include <filesystem>

namespace writers {

// The sample models and material files in "Models/MdlShd" and "Models/MdlTxt"
// of the data folder: the dromer (16 components), the rok (9 parts), a goal,
// a ramp, the mine "MINE", the explosions' debris "DEBRIS" (100 triangles)
// and the drome shell "ARNDRO" with its night material file "ARNNIGHT", and
// the away dromers' material file "AWAYKIT"; and the floor's texture
// "Textures/FLOOR.bmp".
void WriteSampleModels(const std::filesystem::path& dataDir);

}  // namespace writers
