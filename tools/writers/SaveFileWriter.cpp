/*
 * Builds the bytes of a tournament save in memory from a fixture. Fields go to fixed offsets in a
 * zeroed 1724-byte image, which is cut or padded only at the end.
 */
#include "tools/writers/SaveFileWriter.h"

#include <algorithm>
#include <cstring>

#include "base/LittleEndian.h"

namespace writers {

namespace {

void PutFloat(std::vector<uint8_t>& out, size_t offset, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    StoreLe32(out, offset, bits);
}

}  // namespace

// With the default base, each statistic has its own value, which tells its place: side 1, row 2, k
// 3 gives 1203.5.
float SaveFileStat(const SaveFileFixture& save, int side, int row, int k) {
    return save.statBase + 1000.0f * side + 100.0f * row + static_cast<float>(k);
}

std::vector<uint8_t> SaveFileBytes(const SaveFileFixture& save) {
    std::vector<uint8_t> out(1724, 0);
    std::memcpy(out.data(), save.magic.data(), std::min<size_t>(save.magic.size(), 4));
    std::memcpy(out.data() + 4, save.description.data(), std::min<size_t>(save.description.size(), 80));
    StoreLe32(out, 84, static_cast<uint32_t>(save.ladderPosition));
    StoreLe32(out, 88, static_cast<uint32_t>(save.difficulty));
    for (int side = 0; side < 2; ++side) {
        // A side takes 812 bytes: team number 4, statistics 4 * 49 * 4 = 784, health 16 and
        // playing rows 8. Side 1 thus starts at 904 and ends at 1716, where the award flags begin.
        const size_t block = 92 + 812 * side;
        StoreLe32(out, block, static_cast<uint32_t>(save.teamNumbers[side]));
        for (int row = 0; row < 4; ++row) {
            for (int k = 0; k < 49; ++k)
                PutFloat(out, block + 4 + 4 * (49 * row + k), SaveFileStat(save, side, row, k));
            PutFloat(out, block + 788 + 4 * row, save.health[side][row]);
        }
        StoreLe32(out, block + 804, static_cast<uint32_t>(save.playingRows[side][0]));
        StoreLe32(out, block + 808, static_cast<uint32_t>(save.playingRows[side][1]));
    }
    std::memcpy(out.data() + 1716, save.awardFlags, 6);
    // Resizing comes last, so a small size cannot put the writes above out of range.
    out.resize(save.size, 0);
    return out;
}

}  // namespace writers
