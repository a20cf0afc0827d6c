#pragma once
// The sample installation's TORVEX.EXE: a resource-only executable whose
// string tables hold the texts the program asks for by id, all made up for
// this project. Other writers use the same table (the animation assembly
// marker, text 32, for instance).
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace writers {

// Text id -> text (ISO 8859-1).
const std::map<uint32_t, std::string>& SampleGameTexts();

void WriteSampleExecutable(const std::filesystem::path& path);

// TORVEX.EXE in root, and quobe.ini, Prefs.txt and the key configuration
// (those the player already has stay, with keepSettings).
void WriteSampleTextsAndSettings(const std::filesystem::path& root, bool keepSettings = false);

}  // namespace writers
