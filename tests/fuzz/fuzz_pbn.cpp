// Binary plan images are outside input: read, build the tree and print it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "plantools/pbn.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint32_t> words;
    std::string error;
    if (!ortex::tools::read_pbn(std::span<const uint8_t>(data, size), words, &error)) {
        // Still exercise the tree reader on whatever whole words there are.
        words.clear();
        for (size_t i = 0; i + 4 <= size; i += 4) {
            words.push_back(uint32_t{data[i]} | uint32_t{data[i + 1]} << 8 | uint32_t{data[i + 2]} << 16 |
                            uint32_t{data[i + 3]} << 24);
        }
    }
    ortex::tools::PlanHooks hooks;
    hooks.pronoun = [](uint16_t low, uint32_t word) { return word ^ low; };
    hooks.plan_index = [](const std::string& name) { return static_cast<int16_t>(name.size()); };
    ortex::tools::PlanTree tree;
    ortex::tools::read_plan_nodes(words, (size & 1) ? &hooks : nullptr, tree, &error);
    std::string listing;
    for (const auto& node : tree.nodes) ortex::tools::print_plan_tree(listing, *node, 0);
    std::vector<uint8_t> image;
    ortex::tools::write_pbn(words, image);
    return 0;
}
