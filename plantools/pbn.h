#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

// The binary plan file: a uint32 word count, then the words through the first
// END_PLAN id, all little-endian.
namespace ortex::tools {

// Statements nested deeper than this are refused by the reader and cut by the
// printer, so that a hostile stream cannot exhaust the stack.
constexpr int kMaxPlanDepth = 1200;

struct PlanNode;

struct PlanOperand {
    enum Kind : std::uint8_t { Value = 0, Statement = 1, String = 2 };
    std::uint8_t kind = Value;
    std::int32_t value = 0;
    std::unique_ptr<PlanNode> node;  // kind 1
    std::string text;                // kind 2; for kind 0 the plan name it was resolved from
};

struct PlanNode {
    std::uint32_t id = 0;
    std::uint16_t count = 0;  // low half of the count word, bit 15 included; 0 for END_PLAN
    std::vector<PlanOperand> operands;
};

struct PlanTree {
    std::vector<std::unique_ptr<PlanNode>> nodes;  // END_PLAN last
    std::uint16_t interactor_param_count = 0;
    bool has_change_of_plan = false;  // only ever set by the reader
};

struct PlanHooks {
    // (lower half, whole word) of a pronoun reference -> the value to store.
    std::function<std::uint32_t(std::uint16_t, std::uint32_t)> pronoun;
    // A CHANGE_OF_PLAN target's name -> its plan index.
    std::function<std::int16_t(const std::string&)> plan_index;
};

class PlanNodeReader {
public:
    PlanNodeReader(std::span<const std::uint32_t> words, const PlanHooks* hooks, PlanTree& tree);
    bool read_operand(PlanOperand& out, int depth = 0);

    std::span<const std::uint32_t> words;
    const PlanHooks* hooks;
    PlanTree& tree;
    std::size_t position = 0;
    std::string error;
    bool expect_plan_name = false;
};

// Refuses an image whose header counts more words than it holds (the game's
// loader would go on with zeros).
bool read_pbn(std::span<const std::uint8_t> image, std::vector<std::uint32_t>& words,
              std::string* error = nullptr);
bool read_plan_nodes(std::span<const std::uint32_t> words, const PlanHooks* hooks, PlanTree& tree,
                     std::string* error = nullptr);
void print_plan_tree(std::string& out, const PlanNode& node, int depth);
std::string plan_tree_text(const PlanNode& node, int depth);

// The file image of emitted words: the count of all of them, then the words
// through the first END_PLAN. False with an empty image when there is no END_PLAN.
bool write_pbn(std::span<const std::uint32_t> words, std::vector<std::uint8_t>& image);

}  // namespace ortex::tools
