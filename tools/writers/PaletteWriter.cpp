/*
 * Builds small palette files in memory, two as text and one as binary, and leaves saving them to
 * the caller. The functions share no state and can be called in any order. The text writers format
 * each numeric line into a fixed buffer and append it with a carriage return and line feed.
 */
#include "tools/writers/PaletteWriter.h"

#include <cstdio>

namespace writers {

PaletteRangePairs DefaultPaletteRanges() {
    // Read as start and length, the last six pairs follow on from one another: 32 + 64 = 96, 96 +
    // 32 = 128, up to 192 + 8 = 200.
    return {{{32, 239},
             {128, 239},
             {32, 127},
             {7, 15},
             {32, 64},
             {96, 32},
             {128, 32},
             {160, 32},
             {192, 8},
             {200, 8}}};
}

std::string WriteCustomPal(const std::string& imageName, int version, int second,
                           const PaletteRangePairs& pairs) {
    static const char* const kLabels[10] = {"shaded range", "small ramps", "large ramps", "ramp lengths",
                                            "group 1",      "group 2",     "group 3",     "group 4",
                                            "group 5",      "group 6"};
    // The name goes straight into the string, so its length is not bound by the 96-byte line
    // buffer.
    std::string text = imageName + "\t; palette image\r\n";
    char line[96];
    std::snprintf(line, sizeof line, "%d %d\t; version\r\n", version, second);
    text += line;
    for (size_t i = 0; i < pairs.size(); ++i) {
        std::snprintf(line, sizeof line, "%d %d\t; %s\r\n", pairs[i].first, pairs[i].second, kLabels[i]);
        text += line;
    }
    return text;
}

std::vector<uint8_t> WriteGif(std::span<const uint32_t> colours, int tableBits) {
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0};
    // The low three bits hold the table's exponent less one: tableBits 8 gives 0x87 and 256
    // entries.
    out.push_back(tableBits > 0 ? static_cast<uint8_t>(0x80 | ((tableBits - 1) & 7)) : 0);
    out.push_back(0);
    out.push_back(0);
    if (tableBits > 0) {
        const size_t count = size_t(1) << tableBits;
        for (size_t i = 0; i < count; ++i) {
            // Missing colours become black; those beyond the table's size are dropped.
            const uint32_t c = i < colours.size() ? colours[i] : 0;
            out.push_back(static_cast<uint8_t>(c >> 16));
            out.push_back(static_cast<uint8_t>(c >> 8));
            out.push_back(static_cast<uint8_t>(c));
        }
    }
    // One pixel of colour 0: clear, 0, end of information in 3-bit codes.
    const uint8_t image[] = {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B};
    // The codes 4, 0 and 5, packed lowest bit first, make 4 | 5 << 6 = 0x144, hence the bytes
    // 0x44, 0x01.
    out.insert(out.end(), std::begin(image), std::end(image));
    return out;
}

std::string WriteWbp(int version, const std::vector<WbpEntry>& entries) {
    char line[96];
    std::snprintf(line, sizeof line, "%d %zu\r\n", version, entries.size());
    std::string text = line;
    for (const auto& e : entries) {
        std::snprintf(line, sizeof line, "%u %u %u %u\r\n", e.index, e.r, e.g, e.b);
        text += line;
    }
    return text;
}

}  // namespace writers
