#pragma once
#include <filesystem>
#include <string>

namespace writers {

// The in-match HUD's files: the message list in the data folder and the HUD's
// 8-bit frames and gauges in the menu-art folder.
void WriteSampleHud(const std::filesystem::path& root);

// The HUD message list: name, number (the colour a plan's text is shown in)
// and text, one entry a line, numbered from 0 in file order.
std::string SampleInfoBarListText();
// The message list alone, into the data folder given, as the one file of its
// name there (another letter case of it is removed).
void WriteSampleInfoBarList(const std::filesystem::path& data);

}  // namespace writers
