#pragma once
#include <filesystem>
#include <string>

namespace writers {

// The sound list, a handful of generated effects (8- and 16-bit) and two short
// generated music tracks (Track03 for matches, Track10 for the menus).
void WriteSampleSounds(const std::filesystem::path& root);
// The sample installation's sound list, which its plans are compiled against.
std::string SampleSoundListText();

}  // namespace writers
