#pragma once
#include <filesystem>

namespace testsupport {

// TORVEX.EXE of the sample installation: the string tables the program takes
// its window title and message captions from, made up for the sample.
void WriteSampleExecutable(const std::filesystem::path& root);

}  // namespace testsupport
