// Feeds arbitrary bytes to the first start's reading of texts: TORVEX.EXE's
// string tables written into the text cache, and the cache read back. Every
// text of the tables reads back as it was written.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/core/GameText.h"
#include "tests/fuzz/FuzzFolder.h"

namespace {

// The program puts its own texts under these ids, over the executable's.
bool ProgramText(int32_t id) {
    return id == 166 || id == 169;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path exe = fuzzing::WriteDataFile("TORVEX.EXE", data, size);
    const StringTableTexts tables = ReadStringTables(exe.string());
    if (!tables.ok && !tables.texts.empty()) __builtin_trap();
    for (const auto& [id, text] : tables.texts) {
        if (id < 0 || id > 4095) __builtin_trap();
    }
    std::error_code ec;
    std::filesystem::remove(fuzzing::DataFolder() / "torvane_Yrra_strings.txt", ec);
    std::string error;
    const bool loaded = LoadGameTexts(g_AppContext.dataFolder.c_str(), &error);
    if (loaded != tables.ok || loaded == !error.empty()) __builtin_trap();
    if (!loaded) return 0;
    for (const auto& [id, text] : tables.texts) {
        if (ProgramText(id)) continue;
        const auto it = g_GameTextMap.find(id);
        if (it == g_GameTextMap.end() || it->second != DecodeGameTextUtf8(text)) __builtin_trap();
    }
    return 0;
}
