// TEMPORARY until the text table is merged.
#include <filesystem>
#include <string>
bool LoadGameTexts(const char* folder) {
    return std::filesystem::exists(std::string(folder) + "TORVEX.EXE") ||
           std::filesystem::exists(std::string(folder) + "torvane_Yrra_strings.txt");
}
