#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace writers {

// The fields of a tournament save file. Statistic k of row r of side s is
// statBase + 1000 s + 100 r + k.
struct SaveFileFixture {
    std::string magic = "QZT1";
    std::string description = "Ladder run";  // up to 80 bytes are written
    int32_t ladderPosition = 2;
    int32_t difficulty = 1;
    int32_t teamNumbers[2] = {0, 1};
    float statBase = 0.5f;
    float health[2][4] = {{100.0f, 75.0f, 50.0f, 0.0f}, {90.0f, 60.0f, 30.0f, 10.0f}};
    int32_t playingRows[2][2] = {{0, 1}, {0, 1}};
    uint8_t awardFlags[6] = {1, 0, 1, 0, 0, 0};
    size_t size = 1724;  // the file is cut or padded with zeros to this size
};

std::vector<uint8_t> SaveFileBytes(const SaveFileFixture& save);
float SaveFileStat(const SaveFileFixture& save, int side, int row, int k);

}  // namespace writers
