/*
 * Moves binary plans between a little-endian file image, a flat word stream and a tree of
 * statements that prints as indented text. Loading goes from read_pbn to read_plan_nodes, which
 * pulls top-level statements from one PlanNodeReader until END_PLAN arrives. Nested statements
 * come from read_operand calling itself, with the stream position, the error text and the pending
 * plan-name flag shared by all levels. write_pbn turns words back into an image without looking at
 * the tree.
 */
#include "plantools/pbn.h"

#include <algorithm>
#include <charconv>

#include "base/BoundedReader.h"
#include "base/LittleEndian.h"
#include "plantools/keywords.h"

namespace ortex::tools {

namespace {

constexpr const char* kStreamEnds = "token stream ends inside a statement";
// Characters past this length are still consumed, so the stream stays in step, but they are
// dropped from the text.
constexpr std::size_t kMaxStringLength = 31;

// The upper half marks the reference and the lower half carries its number: 0xFEDC0005 matches
// with number 5.
bool is_pronoun_word(std::uint32_t word) {
    const std::uint32_t high = word >> 16;
    return high == 0xFEDC || high == 0xFEDD;
}

// width is a minimum: 0x1A gives 0000001a at width 8 and 1a at width 0.
void append_hex(std::string& out, std::uint32_t v, int width) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v, 16);
    const int digits = static_cast<int>(r.ptr - buf);
    if (digits < width) out.append(static_cast<std::size_t>(width - digits), '0');
    out.append(buf, r.ptr);
}

template <typename T>
void append_decimal(std::string& out, T v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

}  // namespace

bool read_pbn(std::span<const std::uint8_t> image, std::vector<std::uint32_t>& words, std::string* error) {
    if (image.size() < 4) {
        if (error) *error = "Misread binary plan (no header)";
        return false;
    }
    BoundedReader reader(image);
    const std::uint32_t count = reader.U32();
    // In 64 bits: a count near 2^32 must not wrap past the check.
    if (std::uint64_t{count} * 4u > image.size() - 4) {
        if (error) *error = "Misread binary plan (short file)";
        return false;
    }
    // Sized only after the count is checked against the image, so a false header cannot force a
    // huge allocation.
    words.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) words[i] = reader.U32();
    return reader.Ok();
}

bool write_pbn(std::span<const std::uint32_t> words, std::vector<std::uint8_t>& image) {
    image.clear();
    const auto end = std::find(words.begin(), words.end(), node_ids::END_PLAN);
    if (end == words.end()) return false;
    // Includes END_PLAN itself: found at index 6, it gives 7 words and a 32-byte image.
    const std::size_t written = static_cast<std::size_t>(end - words.begin()) + 1;
    image.resize(4 + written * 4);
    // The header counts every word, also those after END_PLAN that are not written.
    StoreLe32(image, 0, static_cast<std::uint32_t>(words.size()));
    for (std::size_t i = 0; i < written; ++i) StoreLe32(image, 4 + i * 4, words[i]);
    return true;
}

PlanNodeReader::PlanNodeReader(std::span<const std::uint32_t> words, const PlanHooks* hooks, PlanTree& tree)
    : words(words), hooks(hooks), tree(tree) {}

bool PlanNodeReader::read_operand(PlanOperand& out, int depth) {
    if (position >= words.size()) {
        error = kStreamEnds;
        return false;
    }
    const std::uint32_t first = words[position];
    // The marker is not consumed yet; it is skipped together with the id once both are known to be
    // there.
    if (first != kInstructionMarker) {
        ++position;
        if (first == kStringMarker) {
            std::string text;
            for (;;) {
                if (position >= words.size()) {
                    error = kStreamEnds;
                    return false;
                }
                // Each word carries one character in its low byte, and a zero word ends the
                // string.
                const std::uint32_t c = words[position++];
                if (c == 0) break;
                if (text.size() < kMaxStringLength) text += static_cast<char>(c & 0xFF);
            }
            // A string in plan-name position becomes a Value holding the plan's index, or -1
            // without a hook. The name stays in text for the printer.
            if (expect_plan_name) {
                out.kind = PlanOperand::Value;
                out.value =
                    (hooks && hooks->plan_index) ? static_cast<std::int32_t>(hooks->plan_index(text)) : -1;
                out.text = std::move(text);
                expect_plan_name = false;
            } else {
                out.kind = PlanOperand::String;
                out.text = std::move(text);
            }
            return true;
        }
        // A plain word also uses up the flag, so a later string is not taken for a plan name.
        expect_plan_name = false;
        out.kind = PlanOperand::Value;
        std::uint32_t v = first;
        // Without a hook the raw word is stored, and the printer can still recognise it as a
        // pronoun.
        if (is_pronoun_word(first) && hooks && hooks->pronoun) {
            v = hooks->pronoun(static_cast<std::uint16_t>(first & 0xFFFF), first);
        }
        out.value = static_cast<std::int32_t>(v);
        return true;
    }

    // position is below the size here, so the subtraction cannot wrap. Marker and id must both be
    // present.
    if (words.size() - position < 2) {
        error = kStreamEnds;
        return false;
    }
    if (depth >= kMaxPlanDepth) {
        error = "statements nested deeper than " + std::to_string(kMaxPlanDepth) + " levels";
        return false;
    }
    auto node = std::make_unique<PlanNode>();
    node->id = words[position + 1];
    position += 2;
    // END_PLAN has no count word, so reading one would run past the end of a well-formed stream.
    if (node->id != node_ids::END_PLAN) {
        if (position >= words.size()) {
            error = kStreamEnds;
            return false;
        }
        // Bit 15 is kept in count but masked off for the loop: 0x8003 is stored whole and reads 3
        // operands.
        node->count = static_cast<std::uint16_t>(words[position++] & 0xFFFF);
        const std::size_t operand_count = node->count & 0x7FFF;
        // Every operand takes at least one word, so this bounds the allocation.
        node->operands.reserve(std::min(operand_count, words.size() - position));
        for (std::size_t i = 0; i < operand_count; ++i) {
            if (node->id == node_ids::CHANGE_OF_PLAN) expect_plan_name = true;
            // The i == 0 test must come first, since operands is still empty then. With four
            // operands this adds 4 if the first one's value is 0, otherwise 1. String and
            // statement operands leave value at 0.
            if (node->id == node_ids::SET_INTERACTOR_PARAM && (i == 0 || node->operands[0].value == 0)) {
                ++tree.interactor_param_count;
            }
            if (node->id == node_ids::CHANGE_OF_PLAN) tree.has_change_of_plan = true;
            // The recursive call fills only this operand and vectors of its own child nodes, so
            // the reference stays valid until the next emplace_back.
            PlanOperand& operand = node->operands.emplace_back();
            if (!read_operand(operand, depth + 1)) return false;
        }
    }
    out.kind = PlanOperand::Statement;
    out.node = std::move(node);
    return true;
}

bool read_plan_nodes(std::span<const std::uint32_t> words, const PlanHooks* hooks, PlanTree& tree,
                     std::string* error) {
    // has_change_of_plan is not reset, so a reused tree keeps an earlier true.
    tree.nodes.clear();
    tree.interactor_param_count = 0;
    PlanNodeReader reader(words, hooks, tree);
    for (;;) {
        PlanOperand item;
        if (!reader.read_operand(item)) {
            if (error) *error = reader.error;
            return false;
        }
        if (item.kind != PlanOperand::Statement) {
            if (error) *error = "ERROR: No Instruction returned from plan node reader";
            return false;
        }
        const bool end = item.node->id == node_ids::END_PLAN;
        tree.nodes.push_back(std::move(item.node));
        if (end) break;
    }
    // This sets the error text yet still succeeds, so callers must judge failure by the return
    // value.
    if (reader.position < words.size() && error) *error = "trailing data after END_PLAN";
    return true;
}

namespace {

// level counts the statements above this one in the printed tree, whatever the indent.
void print_node(std::string& out, const PlanNode& node, int depth, int level) {
    const auto indent = [&](int d) { out.append(static_cast<std::size_t>(std::max(0, d)) * 2, ' '); };
    indent(depth);
    // Tests level, not depth, because the caller picks the starting indent and could shift the
    // limit with it.
    if (level >= kMaxPlanDepth) {
        out += "<statements nested deeper than " + std::to_string(kMaxPlanDepth) + " levels>\n";
        return;
    }
    if (const char* keyword = node_id_name(node.id)) {
        out += keyword;
    } else {
        out += "NODE_";
        append_hex(out, node.id, 8);
    }
    if (node.id == node_ids::END_PLAN) {
        out += '\n';
        return;
    }
    out += '(';
    // Prints the operands actually held, not count, which may have bit 15 set.
    append_decimal(out, node.operands.size());
    out += ")\n";
    for (const PlanOperand& operand : node.operands) {
        if (operand.kind == PlanOperand::Statement && operand.node) {
            print_node(out, *operand.node, depth + 1, level + 1);
            continue;
        }
        indent(depth + 1);
        if (operand.kind == PlanOperand::String) {
            out += '"';
            out += operand.text;
            out += '"';
        } else {
            const auto v = static_cast<std::uint32_t>(operand.value);
            if (is_pronoun_word(v)) {
                out += "PRN:";
                append_decimal(out, v & 0xFFFF);
            } else {
                out += "0x";
                append_hex(out, v, 0);
                // Only a Value resolved from a plan name has text here; an unresolved one prints
                // as 0xffffffff followed by its name.
                if (!operand.text.empty()) {
                    out += " /*plan ";
                    out += operand.text;
                    out += "*/";
                }
            }
        }
        out += '\n';
    }
}

}  // namespace

void print_plan_tree(std::string& out, const PlanNode& node, int depth) {
    print_node(out, node, depth, 0);
}

std::string plan_tree_text(const PlanNode& node, int depth) {
    std::string out;
    print_plan_tree(out, node, depth);
    return out;
}

}  // namespace ortex::tools
