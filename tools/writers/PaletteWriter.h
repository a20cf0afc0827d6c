#pragma once
// Writers of the palette files: the palette definition "Custom.pal", the GIF
// whose global colour table is the palette, and a model's ".wbp" entries.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace writers {

// The ten pairs of the range table, in file order.
using PaletteRangePairs = std::array<std::pair<int, int>, 10>;
PaletteRangePairs DefaultPaletteRanges();

// The definition: image name, "version second", then one pair a line.
std::string WriteCustomPal(const std::string& imageName, int version, int second,
                           const PaletteRangePairs& pairs);

// A 1 x 1 GIF whose global colour table holds colours (0x00RRGGBB) padded to
// 2^tableBits entries; tableBits 0 writes no global table.
std::vector<uint8_t> WriteGif(std::span<const uint32_t> colours, int tableBits);

struct WbpEntry {
    unsigned index, r, g, b;
};
std::string WriteWbp(int version, const std::vector<WbpEntry>& entries);

}  // namespace writers
