#pragma once
#include <filesystem>

namespace writers {

// The in-match HUD's files: the message list "infobtxt.lst" in the data
// folder and the HUD's 8-bit frames and gauges in the menu-art folder.
void WriteSampleHud(const std::filesystem::path& root);
// The message list alone, into the data folder given.
void WriteSampleInfoBarList(const std::filesystem::path& data);

}  // namespace writers
