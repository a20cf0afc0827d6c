// Feeds arbitrary bytes to the career file as it lies beside the program, then
// records a period in which some statistics are not finite numbers. The file
// written keeps every line it could not read, holds only finite numbers, and
// reads back as it was written.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "scene/CareerStats.h"
#include "tests/fuzz/FuzzFolder.h"

namespace {

CareerMatchSide Side(const char* team, const uint8_t* data, size_t size) {
    CareerMatchSide side;
    side.teamName = team;
    for (int r = 0; r < kTeamRows; ++r) {
        side.playerNames[r] = std::string(team) + char('0' + r);
        for (int k = 0; k < kMatchStatCount; ++k) {
            const uint8_t b = size ? data[size_t(r * kMatchStatCount + k) % size] : 0;
            side.statistics[r][k] = b == 0xFF   ? std::numeric_limits<float>::infinity()
                                    : b == 0xFE ? std::numeric_limits<float>::quiet_NaN()
                                    : b == 0xFD ? 3e38f
                                                : float(b % 4);
        }
    }
    return side;
}

std::string ReadAll(const std::filesystem::path& path) {
    std::string text;
    ReadWholeFile(path.string(), text, 64u << 20);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path path = fuzzing::WriteDataFile("career.txt", data, size);
    SetCareerFilePath(path.string());
    ClearCareerSnapshot();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    try {
        RecordCareerMatch(Side("Home", data, size), Side("Away", data + size / 2, size - size / 2), 3, 1,
                          true);
    } catch (const fuzzing::FuzzEnded&) {
    }
    const std::string written = ReadAll(path);

    CareerTeamMap teams;
    CareerPlayerMap players;
    std::vector<std::string> unread;
    ParseCareerText(written, teams, players, &unread);
    if (CareerFileText(teams, players, unread) != written) __builtin_trap();
    for (const auto& [key, r] : players)
        for (float v : r.stats)
            if (!std::isfinite(v)) __builtin_trap();
    // Each line of the input that was not read is still there.
    std::vector<std::string> before;
    CareerTeamMap t0;
    CareerPlayerMap p0;
    ParseCareerText(input, t0, p0, &before);
    for (const std::string& line : before)
        if (written.find(line) == std::string::npos) __builtin_trap();
    SetCareerFilePath("");
    return 0;
}
