#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace writers {

// Builds a binary plan word stream statement by statement.
class PlanWords {
public:
    static constexpr uint32_t kInstruction = 0xABCDEFFF;
    static constexpr uint32_t kString = 0xABCDEFFE;
    static constexpr uint32_t kEndPlan = 0xFFFF0000;

    // Marker, node id and count word; the operands follow with the calls below.
    PlanWords& Statement(uint32_t id, uint32_t count_word);
    PlanWords& Value(uint32_t word);
    // One word per character, then a 0 word.
    PlanWords& String(std::string_view text);
    PlanWords& End();

    std::vector<uint32_t> words;
};

// A .pbn file image: the given header count, the words, then extra zero bytes.
std::vector<uint8_t> PbnImage(uint32_t header_count, const std::vector<uint32_t>& words,
                              size_t extra_bytes = 0);

}  // namespace writers
