#pragma once
// Binary plan words back to plan source that compiles to the same words.
// The flat text of dialect 0 with a four-space indent and LF line ends is a
// fixed format: shipped plan fixes are diffs against it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/KeyedHash.h"
#include "plantools/Scene.h"
#include "plantools/SymbolTable.h"

namespace ortex {

namespace cc {
class OriginalSymbols;
}

// Upper-case plan name -> that plan's behaviour names in declaration order,
// each with '_' for a space.
using PlanBehaviourMap = std::map<std::string, std::vector<std::string>>;

struct DecompileOptions {
    std::string indent = "    ";
    bool annotate = false;
    bool positions = false;
    bool header = false;
    bool crlf = false;
    std::string plan_name;
    // The binary plan's file name as it is spelt, for the header; NAME.PBN when empty.
    std::string source_file;
    const PlanBehaviourMap* plan_behaviours = nullptr;
    const cc::Scene* scene = nullptr;
    int16_t object = -1;
    bool braced = false;
    // When set, the text is compiled again with these and must give the input back.
    const cc::OriginalSymbols* verify_symbols = nullptr;
};

namespace tools {

constexpr int kMaxDecompileDepth = 1200;

// Every inline string of a stream, lower-cased. Overlapping strings (a marker
// inside another string) are kept as spans of one buffer rather than copies,
// so a run of markers without zero words stays linear in size.
class InlineStrings {
public:
    void collect(const std::vector<uint32_t>& words);
    size_t size() const { return spans_.size(); }
    std::string text(size_t i) const;
    // Only texts up to kShortLength are looked up; generated names are shorter.
    bool contains(const std::string& lower_text) const;

    static constexpr size_t kShortLength = 128;

private:
    std::string lowered_;  // the low byte of every word, lower-cased
    std::vector<std::pair<size_t, size_t>> spans_;
    KeyedNameSet short_texts_;
};

struct DecompileState {
    DecompileState(const std::vector<uint32_t>& words, const SymbolTable& symbols,
                   const DecompileOptions& options);

    const std::vector<uint32_t>& words;
    const SymbolTable& symbols;
    const DecompileOptions& options;
    std::vector<std::string> behaviour_names;
    std::vector<std::string> lines;
    uint64_t cursor = 0;
    std::string change_of_plan_target;
    int32_t behaviour_ordinal = 0;
    bool is1999 = false;
    int32_t token_count = 100;
    int16_t current_object = -1;
    int32_t first_operand_value = -1;
    InlineStrings inline_strings;
    // behaviour_name_usable for every entry of behaviour_names, worked out at
    // the first question so that a plan with many names stays linear.
    mutable std::vector<bool> usable_behaviours;
    mutable bool usable_behaviours_ready = false;
};

struct DecodedNode {
    enum Kind : int32_t { kValue = 0, kString = 1, kInstruction = 2 };
    int32_t kind = kValue;
    uint32_t value = 0;
    std::string text;
    uint32_t node_id = 0;
    uint32_t count = 0;
    std::vector<DecodedNode> children;
};

// --- Entry and word stream --------------------------------------------------

// On success error, when given, holds the warnings, one a line: the game's
// loader cannot read the words, or the text is too long for the original compiler.
bool decompile(const std::vector<uint32_t>& words, const SymbolTable& symbols,
               const DecompileOptions& options, std::string& out, std::string* error = nullptr);
bool decompile_statements(const std::vector<uint32_t>& words, const SymbolTable& symbols,
                          const DecompileOptions& options, std::string& out, std::string* error = nullptr);
// A name is cut after kMaxBehaviourNameLength characters: no longer name can be
// written as a name in any dialect, and a stream of markers without zero words
// must not collect quadratically many characters.
constexpr size_t kMaxBehaviourNameLength = 254;
std::vector<std::string> collect_behaviour_names(const std::vector<uint32_t>& words, uint8_t dialect);
uint32_t word_at(const DecompileState& state, uint64_t index);
std::string read_string(DecompileState& state);
bool parse_node(const std::vector<uint32_t>& words, uint64_t& cursor, DecodedNode& node, int depth);

// --- Statement writers ------------------------------------------------------

void write_flat_statement(DecompileState& state, int32_t depth, uint32_t parent, int32_t position,
                          int64_t action);
std::optional<std::string> write_braced_statement(DecompileState& state, const DecodedNode& node,
                                                  int32_t depth);
bool write_braced_children(DecompileState& state, const std::vector<DecodedNode>& children, size_t first,
                           int32_t depth, std::string& text);
bool is_dialect_keyword(const DecompileState& state, uint32_t node_id);
bool is_value_child(const std::vector<DecodedNode>& children, size_t i);
std::string indentation(const DecompileState& state, int32_t depth);

// --- Round trip -------------------------------------------------------------

// Empty when the text compiles back to exactly the words, else the reason.
std::string verify_round_trip(const std::vector<uint32_t>& words, const SymbolTable& symbols,
                              const DecompileOptions& options, const std::string& text);
// The plan-source callable of that compile: a stand-in source that declares
// the other plan's behaviours, so that a CHANGE_OF_PLAN name resolves.
std::optional<std::string> round_trip_plan_source(const DecompileOptions& options,
                                                  const std::string& plan_name);

// --- Operand spelling -------------------------------------------------------

std::string format_value(uint32_t value);
std::string format_hex(uint32_t value);
std::string format_real(uint32_t value);
std::optional<std::string> special_name(uint32_t value);
bool expressible(const std::string& text, bool rules_1999, std::string* reason = nullptr);
std::string quote_string(const std::string& text);
std::string spell_string(const DecompileState& state, const std::string& text);
bool behaviour_name_usable(const DecompileState& state, const std::vector<std::string>& names,
                           uint32_t index);
std::string generated_name(const DecompileState& state, const std::string& base, uint32_t number);
std::string free_symbol_name(const DecompileState& state, const std::string& base);
const std::vector<std::string>* object_messages(const DecompileState& state, int32_t object);
int32_t message_index_in_object(const DecompileState& state, const std::string& name);
std::string message_name(const DecompileState& state, int32_t id);
std::string object_name(const DecompileState& state, int32_t object);
std::vector<int32_t> messages_per_type(const DecompileState& state, const std::string& name);
std::string broadcast_message_name(const DecompileState& state, const std::vector<int32_t>& ids);
bool is_send_message_symbol(const DecompileState& state, const std::string& name);
void track_token(DecompileState& state, const std::string& token);
std::string spell_operand(DecompileState& state, uint32_t value, uint32_t node_id, int32_t position,
                          int64_t action, std::string* note);
std::string spell_value(DecompileState& state, uint32_t value, uint32_t node_id, int32_t position,
                        int64_t action, std::string* note);
std::string spell_braced_operand(DecompileState& state, uint32_t value, uint32_t node_id, int32_t position);
std::string braced_head_name(DecompileState& state, uint32_t value, uint32_t node_id);

}  // namespace tools
}  // namespace ortex
