/*
 * Collects 32-bit words in one vector through calls that chain, and turns such words into
 * little-endian bytes behind a header count. Counts are written as given, so the caller keeps them
 * in step with the operands.
 */
#include "tools/writers/PlanWords.h"

namespace writers {

PlanWords& PlanWords::Statement(uint32_t id, uint32_t count_word) {
    words.insert(words.end(), {kInstruction, id, count_word});
    return *this;
}

PlanWords& PlanWords::Value(uint32_t word) {
    words.push_back(word);
    return *this;
}

PlanWords& PlanWords::String(std::string_view text) {
    words.push_back(kString);
    // The unsigned cast keeps a character such as 0xE9 from becoming 0xFFFFFFE9 where char is
    // signed.
    for (char c : text) words.push_back(static_cast<unsigned char>(c));
    words.push_back(0);
    return *this;
}

PlanWords& PlanWords::End() {
    words.insert(words.end(), {kInstruction, kEndPlan});
    return *this;
}

std::vector<uint8_t> PbnImage(uint32_t header_count, const std::vector<uint32_t>& words, size_t extra_bytes) {
    std::vector<uint8_t> image;
    auto put = [&](uint32_t w) {
        for (int shift = 0; shift < 32; shift += 8) image.push_back(static_cast<uint8_t>(w >> shift));
    };
    put(header_count);
    for (uint32_t w : words) put(w);
    image.insert(image.end(), extra_bytes, 0);
    return image;
}

}  // namespace writers
