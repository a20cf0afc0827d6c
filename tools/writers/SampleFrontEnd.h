#pragma once
#include <filesystem>

namespace writers {

// The menu art the front-end screens name: the pause menus' backgrounds, the
// set-up screens' frame with its panels, and the team cards. Each picture is a
// colour of its own with its name written on it, so that a person can tell
// which screen and which widget is which.
void WriteSampleFrontEnd(const std::filesystem::path& root);

}  // namespace writers
