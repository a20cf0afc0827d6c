/*
 * Produces the text of the settings files and writes them, either one at a time to a given path or
 * as a sample set in root/Data. The text builders do no file work, so their results can also be
 * used without a file. The sample set can leave files that are already present alone.
 */
#include "tools/writers/SettingsFiles.h"

#include <cstdio>

#include "tools/writers/TempDir.h"

namespace writers {

std::string QuobeIniText() {
    return "[Options]\r\n"
           "Difficulty=1\r\n"
           "Brutality=1\r\n"
           "SfxVolume=7\r\n"
           "MusicVolume=4\r\n"
           "ScreenSize=6\r\n"
           "PeriodLength=300000\r\n"
           "AttackMode=0\r\n"
           "TeammateMode=0\r\n"
           "NetNoVerify=0\r\n"
           "ModemPlay=0\r\n"
           "\r\n"
           "[Misc]\r\n"
           "InstallLevel=1\r\n"
           "DromeTextured=1\r\n"
           "Potatoe=0\r\n"
           "\r\n"
           "[Gameplay]\r\n"
           "EscapePauses=1\r\n"
           "\r\n"
           "[Graphics]\r\n"
           "Renderer=1\r\n"
           "Textures=1\r\n"
           "LinearFiltering=0\r\n"
           "Uncapped=1\r\n"
           "FullDetail=1\r\n"
           "SmoothShading=0\r\n"
           "PhongShading=0\r\n"
           "Light303=1\r\n"
           "Light54=1\r\n"
           "Light180=1\r\n"
           "SeveralLights=0\r\n"
           "RokLight=0\r\n"
           "ShadowMaps=1\r\n"
           "PaintersOrder=1\r\n"
           "ShadowSoftness=12\r\n"
           "\r\n"
           "[Keys]\r\n"
           "Forward=38\r\n"
           "Stop=40\r\n"
           "RotateLeft=37\r\n"
           "RotateRight=39\r\n"
           "Attack=83\r\n"
           "SpeedBurst=68\r\n"
           "Shoot=32\r\n"
           "Pass=67\r\n"
           "QuickShot=70\r\n"
           "Jump=69\r\n";
}

void WriteQuobeIni(const std::filesystem::path& path) {
    WriteFileText(path, QuobeIniText());
}

void WritePrefs(const std::filesystem::path& path, const std::string& keyConfigName) {
    WriteFileText(path, keyConfigName + "\r\n");
}

// Binding i is {32 + i, i, 40 - i}, from {32, 0, 40} to {71, 39, 1}, so the three numbers of a
// line can be told apart. The last vector has a negative and fractional values.
KeyConfigSample::KeyConfigSample() {
    // Made-up bindings: a key code and two command numbers per line.
    for (int i = 0; i < 40; ++i) bindings[size_t(i)] = {32 + i, i, 40 - i};
    vectors = {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {-1.5f, 2.25f, 0}}};
}

// Writes the sections in file order and returns at the first one that is switched off or
// incomplete, so the result is always a leading part of the full text. The counts are capped at
// the array sizes.
std::string KeyConfigText(const KeyConfigSample& s) {
    std::string out;
    char line[160];
    for (int i = 0; i < s.bindingLines && i < 40; ++i) {
        const auto& b = s.bindings[size_t(i)];
        std::snprintf(line, sizeof line, "%d %d %d:\r\n", b.code, b.first, b.second);
        out += line;
    }
    if (!s.withPhysics) return out;
    std::snprintf(line, sizeof line, "%g %g %g %g\r\n", s.physics[0], s.physics[1], s.physics[2],
                  s.physics[3]);
    out += line;
    if (s.v02Fields <= 0) return out;
    out += "  @v02 " + std::to_string(s.v02Flag);
    // The flag counts as the first field, hence i + 1: with v02Fields 3 the line is the flag and
    // two values, "  @v02 1 1 1 :", and with 6 it has all five values.
    for (int i = 0; i + 1 < s.v02Fields && i < 5; ++i) {
        std::snprintf(line, sizeof line, " %g", s.v02[size_t(i)]);
        out += line;
    }
    // A short record still gets its colon but ends the text, so vectorCount matters only when all
    // six fields are written.
    if (s.v02Fields < 6) return out + " :\r\n";
    out += " :\r\n";
    for (int v = 0; v < s.vectorCount && v < 4; ++v) {
        const auto& p = s.vectors[size_t(v)];
        std::snprintf(line, sizeof line, "%g %g %g :\r\n", p[0], p[1], p[2]);
        out += line;
    }
    return out;
}

void WriteKeyConfig(const std::filesystem::path& path, const KeyConfigSample& sample) {
    WriteFileText(path, KeyConfigText(sample));
}

void WriteSampleSettings(const std::filesystem::path& root, bool keepPresent) {
    const std::filesystem::path data = root / "Data";
    auto write = [&](const char* name, const std::string& text) {
        // Each file is checked on its own, so a partly filled folder gets just the files it lacks.
        if (keepPresent && !FindAllNoCase(data, name).empty()) return;
        WriteOnlyFileText(data, name, text);
    };
    write("quobe.ini", QuobeIniText());
    // This name must match the file written next, as Prefs.txt points to it.
    write("Prefs.txt", "Data\\DftKeybd.cfg\r\n");
    write("DftKeybd.cfg", KeyConfigText(KeyConfigSample()));
}

}  // namespace writers
