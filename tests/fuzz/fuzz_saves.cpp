// Feeds arbitrary bytes to the save-game and career-file readers. The first
// byte picks the reader; saves are also fuzzed as patches over a valid save so
// that the field checks are reached.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scene/CareerStats.h"
#include "scene/SaveGame.h"
#include "tools/writers/SaveFileWriter.h"

namespace {

void DecodeAndCheck(const std::vector<uint8_t>& bytes, int teamCount) {
    SaveGameRecord record;
    if (!DecodeSaveGame(bytes, teamCount, record).empty()) return;
    // What was accepted writes and reads back the same.
    const std::vector<uint8_t> encoded = EncodeSaveGame(record);
    SaveGameRecord again;
    if (!DecodeSaveGame(encoded, teamCount, again).empty() || EncodeSaveGame(again) != encoded)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t mode = data[0] % 3;
    ++data;
    --size;
    if (mode == 0) {
        DecodeAndCheck(std::vector<uint8_t>(data, data + size), 30);
    } else if (mode == 1) {
        if (size < 3) return 0;
        static const std::vector<uint8_t> valid = writers::SaveFileBytes(writers::SaveFileFixture{});
        std::vector<uint8_t> bytes = valid;
        const size_t at = (size_t(data[0]) | size_t(data[1]) << 8) % bytes.size();
        const int teamCount = data[2] % 32;
        for (size_t i = 3; i < size && at + i - 3 < bytes.size(); ++i) bytes[at + i - 3] = data[i];
        DecodeAndCheck(bytes, teamCount);
    } else {
        CareerTeamMap teams;
        CareerPlayerMap players;
        ParseCareerText(std::string_view(reinterpret_cast<const char*>(data), size), teams, players);
        // Once written, the file reads back as it was written.
        const std::string text = CareerFileText(teams, players);
        CareerTeamMap teams2;
        CareerPlayerMap players2;
        ParseCareerText(text, teams2, players2);
        if (CareerFileText(teams2, players2) != text) __builtin_trap();
    }
    return 0;
}
