#pragma once
// Writers for the original game's settings: quobe.ini, Prefs.txt and the
// key-configuration file it names.
#include <array>
#include <filesystem>
#include <string>

namespace writers {

// quobe.ini with every section and key the program reads, at their
// defaults (InstallLevel 1, so that the front end plays music), CR LF lines.
std::string QuobeIniText();
void WriteQuobeIni(const std::filesystem::path& path);

// Prefs.txt: the key-configuration file's name as its first word.
void WritePrefs(const std::filesystem::path& path, const std::string& keyConfigName);

struct KeyConfigSample {
    struct Binding {
        int code, first, second;
    };
    std::array<Binding, 40> bindings{};
    std::array<float, 4> physics{1, 1, 1, 1};
    int v02Flag = 1;
    std::array<float, 5> v02{1, 1, 1, 1, 2};
    std::array<std::array<float, 3>, 4> vectors{};

    // How much of the file is written: binding lines, then the four physics
    // values, the "@v02" record's fields (0 to 6) and its colon, and vectors.
    int bindingLines = 40;
    bool withPhysics = true;
    int v02Fields = 6;
    int vectorCount = 4;

    KeyConfigSample();
};

std::string KeyConfigText(const KeyConfigSample& sample);
void WriteKeyConfig(const std::filesystem::path& path, const KeyConfigSample& sample);

// quobe.ini and Prefs.txt in root/Data, and the key configuration Prefs.txt
// names, "Data\DftKeybd.cfg" (read relative to the installation folder).
// With keepPresent, a file already there under any letter case is the
// player's and stays as it is.
void WriteSampleSettings(const std::filesystem::path& root, bool keepPresent = false);

}  // namespace writers
