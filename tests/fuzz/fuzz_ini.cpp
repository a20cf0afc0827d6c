// Feeds arbitrary bytes to the settings reader as quobe.ini: reads a few keys,
// then writes one, and three together, and reads the file back.
#include <string>

#include "app/core/IniFile.h"
#include "tests/fuzz/FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzing::WriteDataFile("quobe.ini", data, size).string();
    IniFile::GetInt(path, "Options", "Difficulty", 1);
    IniFile::GetString(path, "Graphics", "Renderer", "1");
    IniFile::GetInt(path, "", "", 0);
    const std::string key = size > 0 ? std::string(1, static_cast<char>('A' + data[0] % 26)) : "K";
    if (IniFile::SetValue(path, "Misc", key, "7") && IniFile::GetInt(path, "Misc", key, 0) != 7)
        __builtin_trap();
    // Settings written together, one of them again: each reads back as set.
    const IniSetting together[] = {{"Keys", key, "3"}, {"Options", "Difficulty", "2"}, {"keys", key, "4"}};
    if (IniFile::SetValues(path, together) && (IniFile::GetInt(path, "Keys", key, 0) != 4 ||
                                               IniFile::GetInt(path, "Options", "Difficulty", 0) != 2))
        __builtin_trap();
    return 0;
}
