#include "plantools/Decompile.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "base/LoadBudget.h"
#include "plantools/Messages1996.h"
#include "plantools/dialects.h"
#include "plantools/keywords.h"
#include "plantools/pbn.h"

namespace ortex::tools {

namespace {

// Dialects 2 and 3 count as one wherever this is asked: name and string limits, message tracking,
// braced output and the source size limit.
bool is_1999(uint8_t dialect) {
    return dialect == 2 || dialect == 3;
}

// Folds A to Z by hand, without the locale. It has to fold as lower() does in the operand writer,
// because names lowered there are looked up among texts lowered here.
char lower_byte(uint32_t word) {
    char c = static_cast<char>(word & 0xFF);
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    return c;
}

[[noreturn]] void fail(const std::string& message) {
    throw std::runtime_error(message);
}

// Needs both the marker and the id, so a marker in the last word does not count. The operand loops
// ask this before each word, which keeps a count that is too large from swallowing END_PLAN.
bool end_plan_at_cursor(const DecompileState& state) {
    const uint64_t c = state.cursor;
    return c + 1 < state.words.size() && state.words[c] == kInstructionMarker &&
           state.words[c + 1] == node_ids::END_PLAN;
}

// Matches the upper-case keys of PlanBehaviourMap; bytes outside a to z stay as they are.
std::string upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
    }
    return text;
}

}  // namespace

// --- Inline strings ---------------------------------------------------------

void InlineStrings::collect(const std::vector<uint32_t>& words) {
    lowered_.clear();
    spans_.clear();
    short_texts_.clear();
    if (words.size() < 2) return;
    // One character per word keeps character positions equal to word indices, so a span can be
    // used on either.
    lowered_.resize(words.size());
    for (size_t i = 0; i < words.size(); ++i) lowered_[i] = lower_byte(words[i]);
    // Every string ends at the first zero word after its marker, or at the end.
    std::vector<size_t> next_zero(words.size() + 1, words.size());
    // Filled from the back in one pass, so each marker finds its end without a scan. For the words
    // marker, 'A', 'b', 0 the entries 0 to 3 are all 3, and the span from 1 to 3 gives "ab".
    for (size_t i = words.size(); i-- > 0;) next_zero[i] = words[i] == 0 ? i : next_zero[i + 1];
    // A marker in the last word opens no string. Words inside a string are examined too, so a
    // marker there starts a second span with the same end.
    for (size_t i = 0; i + 2 <= words.size(); ++i) {
        if (words[i] != kStringMarker) continue;
        const size_t end = next_zero[i + 1];
        spans_.emplace_back(i + 1, end);
        // The length limit bounds the copying for each marker, even when many spans overlap.
        if (end - (i + 1) <= kShortLength) short_texts_.insert(lowered_.substr(i + 1, end - (i + 1)));
    }
}

std::string InlineStrings::text(size_t i) const {
    return lowered_.substr(spans_[i].first, spans_[i].second - spans_[i].first);
}

// Expects lower-case text. A text over the limit is answered false even if the plan holds it,
// since collect stores none of that length.
bool InlineStrings::contains(const std::string& lower_text) const {
    return lower_text.size() <= kShortLength && short_texts_.count(lower_text) != 0;
}

// Keeps references to all three arguments, so they must outlive the state.
DecompileState::DecompileState(const std::vector<uint32_t>& words, const SymbolTable& symbols,
                               const DecompileOptions& options)
    : words(words),
      symbols(symbols),
      options(options),
      is1999(is_1999(symbols.dialect)),
      current_object(options.object) {}

// --- Word stream ------------------------------------------------------------

uint32_t word_at(const DecompileState& state, uint64_t index) {
    // A read past the last word becomes an exception, so the writers can follow counts taken from
    // the words without testing the size first.
    if (index >= state.words.size()) fail("truncated token stream at dword " + std::to_string(index));
    return state.words[index];
}

// Expects the cursor on the string marker and leaves it after the closing zero. A string without
// its zero makes word_at throw, where parse_node returns false for the same input.
std::string read_string(DecompileState& state) {
    ++state.cursor;
    std::string text;
    for (;;) {
        const uint32_t w = word_at(state, state.cursor);
        ++state.cursor;
        if (w == 0) break;
        text.push_back(static_cast<char>(w & 0xFF));
    }
    return text;
}

// Builds one node and its subtree without throwing on malformed words. The cursor may already have
// moved when false comes back, so a caller that wants to return to the start passes a copy. The
// depth test bounds the recursion.
bool parse_node(const std::vector<uint32_t>& words, uint64_t& cursor, DecodedNode& node, int depth) {
    if (depth >= kMaxDecompileDepth || cursor >= words.size()) return false;
    const uint32_t w = words[cursor];
    if (w == kStringMarker) {
        node.kind = DecodedNode::kString;
        uint64_t i = cursor + 1;
        std::string text;
        while (i < words.size() && words[i] != 0) text.push_back(static_cast<char>(words[i++] & 0xFF));
        if (i >= words.size()) return false;
        node.text = std::move(text);
        cursor = i + 1;
        return true;
    }
    if (w != kInstructionMarker) {
        node.kind = DecodedNode::kValue;
        node.value = w;
        ++cursor;
        return true;
    }
    // An instruction needs marker, id and count. END_PLAN is refused, which ends the braced loop
    // and leaves it to the flat writer.
    if (cursor + 2 >= words.size() || words[cursor + 1] == node_ids::END_PLAN) return false;
    node.kind = DecodedNode::kInstruction;
    node.node_id = words[cursor + 1];
    // Kept with its upper bits, so that write_braced_statement can compare it with the number of
    // children.
    node.count = words[cursor + 2];
    cursor += 3;
    const uint32_t n = node.count & 0x7FFF;
    // Each child takes at least one word, so the remaining words cap the reservation and a huge
    // count cannot ask for more than the stream could fill.
    node.children.reserve(std::min<uint64_t>(n, words.size() - cursor));
    for (uint32_t k = 0; k < n; ++k) {
        node.children.emplace_back();
        if (!parse_node(words, cursor, node.children.back(), depth + 1)) return false;
    }
    return true;
}

// Looks at every word position instead of following the statement structure. The layout matched is
// marker, id, count, first operand, string marker, so the name starts five words in. A name's
// index in the result is the number that behaviour operands use for it.
std::vector<std::string> collect_behaviour_names(const std::vector<uint32_t>& words, uint8_t dialect) {
    std::vector<std::string> names;
    if (words.size() <= 4) return names;
    for (size_t i = 0; i + 5 <= words.size(); ++i) {
        if (words[i] != kInstructionMarker || words[i + 1] != node_ids::DECLARE_BEHAVIOR) continue;
        if (words[i + 4] != kStringMarker) {
            // In dialects 2 and 3 one declaration without a string in that place empties the whole
            // list, and references to this plan's behaviours are then spelled as numbers.
            // Elsewhere it is skipped and later names move down one index.
            if (is_1999(dialect)) return {};
            continue;
        }
        std::string name;
        for (size_t j = i + 5; j < words.size() && words[j] != 0 && name.size() < kMaxBehaviourNameLength;
             ++j) {
            const char c = static_cast<char>(words[j] & 0xFF);
            name.push_back(c == ' ' ? '_' : c);
        }
        names.push_back(std::move(name));
    }
    return names;
}

// --- Passes -----------------------------------------------------------------

bool decompile_statements(const std::vector<uint32_t>& words, const SymbolTable& symbols,
                          const DecompileOptions& options, std::string& out, std::string* error) {
    DecompileState state(words, symbols, options);
    std::vector<std::string> braced_texts;
    try {
        // Both tables must be ready before the first statement: the cache of usable names is built
        // from behaviour_names once, and generated names have to avoid the inline strings.
        state.behaviour_names = collect_behaviour_names(words, symbols.dialect);
        state.inline_strings.collect(words);
        // The braced writer produces no notes, so annotate sends everything through the flat
        // writer.
        if (options.braced && state.is1999 && !options.annotate) {
            while (state.cursor < words.size()) {
                DecodedNode node;
                // Parsing works on a copy. The state's cursor moves after the statement has been
                // written, so a failure leaves it on the statement's first word for the flat loop.
                uint64_t next = state.cursor;
                if (!parse_node(words, next, node, 0)) break;
                const int16_t object = state.current_object;
                std::optional<std::string> text = write_braced_statement(state, node, 0);
                if (!text) {
                    // Children written before the failure may have changed the tracked object.
                    // Without this the flat writer would look up message names in the wrong
                    // object.
                    state.current_object = object;
                    break;
                }
                braced_texts.push_back(std::move(*text));
                state.cursor = next;
            }
        }
        // Starts where the braced loop stopped, or at word 0 if it did not run. The load budget is
        // tested once per top-level statement, not inside nested ones.
        while (state.cursor < words.size()) {
            if (LoadBudgetSpent()) throw std::runtime_error(std::string(cc::msg1996::kOverBudget));
            write_flat_statement(state, 0, 0, 0, -1);
        }
    } catch (const std::exception& e) {
        // out is still untouched here, so a failed pass leaves the caller's text as it was.
        if (error != nullptr) *error = e.what();
        return false;
    }
    if (error != nullptr) error->clear();
    out.clear();
    const char* line_end = options.crlf ? "\r\n" : "\n";
    // A braced statement is one text with line feeds inside, which are translated here; flat
    // output is already one entry per line.
    for (const std::string& text : braced_texts) {
        for (char c : text) {
            if (c == '\n')
                out += line_end;
            else
                out.push_back(c);
        }
        out += line_end;
    }
    for (const std::string& line : state.lines) {
        out += line;
        out += line_end;
    }
    return true;
}

bool decompile(const std::vector<uint32_t>& words, const SymbolTable& symbols,
               const DecompileOptions& options, std::string& out, std::string* error) {
    DecompileOptions pass = options;
    // The header is put on after the check, so the text compiled again consists of the bare
    // statements.
    pass.header = false;
    std::string text;
    if (!decompile_statements(words, symbols, pass, text, error)) return false;
    if (options.verify_symbols != nullptr) {
        std::string reason = verify_round_trip(words, symbols, pass, text);
        // Braced text that does not compile back gets a second chance: the same words are written
        // flat and checked again, and the flat text replaces the braced one if it passes. The
        // preset reason stands when the flat pass itself fails.
        if (!reason.empty() && options.braced) {
            DecompileOptions flat = pass;
            flat.braced = false;
            std::string flat_reason = "the flat form fails to decompile";
            std::string flat_text;
            if (decompile_statements(words, symbols, flat, flat_text, nullptr))
                flat_reason = verify_round_trip(words, symbols, pass, flat_text);
            if (flat_reason.empty()) {
                text = std::move(flat_text);
                reason.clear();
            } else {
                reason = "braced: " + reason + "; flat: " + flat_reason;
            }
        }
        if (!reason.empty()) {
            if (error != nullptr)
                *error =
                    "not expressible: the plan holds a construct its compiler's source cannot say again; the "
                    "source written for it: " +
                    reason;
            // Unlike a failed pass, a failed check empties out.
            out.clear();
            return false;
        }
    }
    if (error != nullptr) error->clear();
    if (options.header) {
        // With neither name set, the header speaks of plan.txt and plan.PBN.
        const std::string name = options.plan_name.empty() ? "plan" : options.plan_name;
        const std::string e = options.crlf ? "\r\n" : "\n";
        const std::string from = options.source_file.empty() ? name + ".PBN" : options.source_file;
        text = "// " + name + ".txt -- ORTEX compiler source decompiled from " + from +
               " by `ortex decompile`." + e +
               "// Layout and symbol spelling are reconstructions; the token stream recompiles" + e +
               "// byte-identically (docs/tools.md)." + e + e + text;
    }
    // The warnings need a place to go, so a caller without error skips reading the tree as well.
    if (error != nullptr) {
        // The text says again what the words say, so a plan the game's loader
        // would misread (a count that runs past the end or takes in END_PLAN)
        // still decompiles, which is where mending it starts; the loader's
        // verdict comes with it.
        PlanTree tree;
        std::string reading;
        if (!read_plan_nodes(words, nullptr, tree, &reading))
            *error = "warning: the game cannot read this plan: " + reading;
        // The size compared includes the header, the annotations and both bytes of a CRLF. Text of
        // exactly the limit passes, and going over it does not make the call fail.
        const size_t limit = is_1999(symbols.dialect) ? 399998 : 79998;
        if (text.size() > limit) {
            if (!error->empty()) *error += '\n';
            *error += "warning: " + std::to_string(text.size()) +
                      " bytes exceeds the original compiler's source limit (" + std::to_string(limit) +
                      "); drop --annotate/--crlf or split the plan";
        }
    }
    out = std::move(text);
    return true;
}

// --- Flat writer ------------------------------------------------------------

std::string indentation(const DecompileState& state, int32_t depth) {
    std::string text;
    for (int32_t i = 0; i < std::min(depth, 32); ++i) text += state.options.indent;
    return text;
}

bool is_dialect_keyword(const DecompileState& state, uint32_t node_id) {
    for (const cc::KeywordRow& row : cc::keywords_for(state.symbols.dialect)) {
        if (row.node_id == node_id) return true;
    }
    return false;
}

// Writes the statement at the cursor as one or more lines and recurses for nested ones. parent and
// position tell which operand slot a bare value fills, and action is the first operand of the
// enclosing action statement, or -1; spell_value uses them to choose a name table.
void write_flat_statement(DecompileState& state, int32_t depth, uint32_t parent, int32_t position,
                          int64_t action) {
    if (depth > kMaxDecompileDepth) {
        fail("statements nested more than " + std::to_string(kMaxDecompileDepth) + " deep at dword " +
             std::to_string(state.cursor));
    }
    const std::string indent = indentation(state, depth);
    const uint64_t start = state.cursor;
    const uint32_t first = word_at(state, start);
    if (first == kStringMarker) {
        const std::string text = read_string(state);
        state.lines.push_back(indent + spell_string(state, text));
        // Counted as one token by a bare quote mark: tracking needs to know that a string stood
        // here, not what it said.
        track_token(state, "\"");
        return;
    }
    if (first != kInstructionMarker) {
        // spell_value looks at the word after the cursor and at the token count before this token,
        // so the cursor moves and the token is tracked afterwards.
        const std::string text = spell_value(state, first, parent, position, action, nullptr);
        ++state.cursor;
        track_token(state, text);
        state.lines.push_back(indent + text);
        return;
    }

    const uint32_t id = word_at(state, start + 1);
    // END_PLAN is marker and id alone. Reading a count for it would take a word of whatever
    // follows or run past the end.
    state.cursor = start + 2;
    if (id == node_ids::END_PLAN) {
        track_token(state, "END_PLAN");
        state.lines.push_back(indent + "END_PLAN");
        return;
    }
    const char* name = node_id_name(id);
    if (name == nullptr) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08x", id);
        fail("unknown node id " + std::string(hex) + " at dword " + std::to_string(start));
    }
    if (!is_dialect_keyword(state, id)) {
        fail(std::string(name) + " at dword " + std::to_string(start) + " is not a keyword of " +
             dialect_name(state.symbols.dialect));
    }
    const uint32_t count = word_at(state, state.cursor);
    ++state.cursor;
    // Cleared for each instruction, so the SET_INTERACTOR_PARAM rule in spell_operand cannot match
    // an operand of an earlier statement.
    state.first_operand_value = -1;
    track_token(state, name);
    track_token(state, std::to_string(count));
    int64_t statement_action = -1;
    // Peeks at the first operand without moving the cursor; the later operands and nested values
    // find their hints through it. SET_INTERACTOR_PARAM is left out because its first operand
    // comes from another name table.
    if ((id & 0xFFFF0000u) == 0x180000u && id != node_ids::SET_INTERACTOR_PARAM)
        statement_action = static_cast<int32_t>(word_at(state, state.cursor));
    // Puts a blank line before a top-level behaviour, but not at the start of the text or after an
    // existing blank.
    if (depth == 0 && id == node_ids::DECLARE_BEHAVIOR && !state.lines.empty() && !state.lines.back().empty())
        state.lines.emplace_back();

    // The count is printed with all its bits while the low 15 drive the loops: 0x8003 prints as
    // 32771 and takes three operands.
    std::string line = indent + name + " " + std::to_string(count);
    const uint32_t n = count & 0x7FFF;
    const bool annotate = state.options.annotate;
    std::vector<std::string> notes;
    uint32_t k = 0;
    // Operands stay on the statement's line up to the first nested instruction. k carries over to
    // the second loop, so a value after a nested instruction keeps its true position.
    for (; k < n; ++k) {
        if (end_plan_at_cursor(state)) break;
        const uint32_t w = word_at(state, state.cursor);
        if (w == kInstructionMarker) break;
        if (w == kStringMarker) {
            const std::string text = read_string(state);
            line += " " + spell_string(state, text);
            track_token(state, "\"");
            // The next operand is a behaviour index in that other plan, and spell_operand finds
            // the plan's names through this text.
            if (id == node_ids::CHANGE_OF_PLAN && k == 0) state.change_of_plan_target = upper(text);
            continue;
        }
        if (k == 0) state.first_operand_value = static_cast<int32_t>(w);
        std::string note;
        const std::string text =
            spell_value(state, w, id, static_cast<int32_t>(k), statement_action, annotate ? &note : nullptr);
        track_token(state, text);
        line += " " + text;
        if (!note.empty()) notes.push_back(std::move(note));
        ++state.cursor;
    }
    if (annotate) {
        // The ordinal goes in front of the other notes and counts from 0.
        if (id == node_ids::DECLARE_BEHAVIOR)
            notes.insert(notes.begin(), "#" + std::to_string(state.behaviour_ordinal++));
        if (count & 0x8000) notes.emplace_back("count has bit 15 set");
        // The position is that of the id word: a statement whose marker is word 0 is shown as @1.
        if (state.options.positions) notes.push_back("@" + std::to_string(start + 1));
        if (!notes.empty()) {
            line += "  // ";
            for (size_t i = 0; i < notes.size(); ++i) line += (i ? "; " : "") + notes[i];
        }
    } else if (id == node_ids::DECLARE_BEHAVIOR) {
        ++state.behaviour_ordinal;
    }
    // Pushed before the recursion, so the parent's line stands above its children's.
    state.lines.push_back(std::move(line));

    for (; k < n; ++k) {
        if (end_plan_at_cursor(state)) break;
        const size_t before = state.lines.size();
        write_flat_statement(state, depth + 1, id, static_cast<int32_t>(k), statement_action);
        // The operands before the first choice get no mark. Child k=3 of DECIDE_BY_AMONG is marked
        // =2 on the first line it wrote, joined with a semicolon if a note is already there.
        const bool choice =
            (id == node_ids::DECIDE_BY_AMONG && k >= 1) || (id == node_ids::DECIDE_BY_WITH_AMONG && k >= 2);
        if (annotate && choice && state.lines.size() > before) {
            std::string& first_line = state.lines[before];
            first_line += first_line.find("  // ") == std::string::npos ? "  // " : "; ";
            first_line += "=" + std::to_string(k - 1);
        }
    }
}

// --- Braced writer ----------------------------------------------------------

bool is_value_child(const std::vector<DecodedNode>& children, size_t i) {
    return i < children.size() && children[i].kind == DecodedNode::kValue;
}

// On false the text may be half filled and has to be dropped. A bare value or string among the
// children fails too, since write_braced_statement accepts instructions alone.
bool write_braced_children(DecompileState& state, const std::vector<DecodedNode>& children, size_t first,
                           int32_t depth, std::string& text) {
    for (size_t i = first; i < children.size(); ++i) {
        std::optional<std::string> child = write_braced_statement(state, children[i], depth + 1);
        if (!child) return false;
        text += "\n" + *child;
    }
    return true;
}

namespace {

bool is_instruction(const DecodedNode& node, uint32_t id) {
    return node.kind == DecodedNode::kInstruction && node.node_id == id;
}

// The operands after the head name of an action-like statement.
bool write_action_operands(DecompileState& state, const DecodedNode& node, const std::string& head,
                           std::string& text) {
    const auto& children = node.children;
    size_t i = 1;
    // A SendMessage action spells target and message in relation to each other; other actions go
    // straight to the loop at the end.
    if (is_send_message_symbol(state, head) && children.size() > 1) {
        if (!is_value_child(children, 1)) return false;
        const uint32_t target = children[1].value;
        // The block holds one message id per scene type, so a single name has to stand for the
        // whole list.
        if (children.size() > 2 && is_instruction(children[2], node_ids::DataBlock)) {
            const uint32_t high = target >> 16;
            // Such a list goes with a fixed name or a tagged word as target, for example
            // 0xFEDC0002, whose upper half is 0xFEDC. A plain object number is refused.
            if (target != 0xFFFF && target != 0xABCDABCE && high != 0xFEDC && high != 0xFEDD) return false;
            const std::string who = spell_operand(state, target, node.node_id, 1, -1, nullptr);
            if (!state.symbols.is_nonempty_symbol_name(who)) return false;
            std::vector<int32_t> ids;
            for (const DecodedNode& data : children[2].children) {
                if (data.kind != DecodedNode::kValue) return false;
                ids.push_back(static_cast<int32_t>(data.value));
            }
            const std::string message = broadcast_message_name(state, ids);
            if (message.empty()) return false;
            text += " " + who + " " + message;
            state.current_object = state.options.object;
            i = 3;
        } else {
            const int16_t object = state.current_object;
            std::string who = object_name(state, static_cast<int32_t>(target));
            if (!who.empty()) {
                if (is_value_child(children, 2)) {
                    // Message names depend on the current object, so the target is made current
                    // before asking. If the message has no name there, the target is written as a
                    // number and the previous object stays current.
                    state.current_object = static_cast<int16_t>(target);
                    if (message_name(state, static_cast<int32_t>(children[2].value)).empty()) {
                        state.current_object = object;
                        who.clear();
                    }
                } else {
                    who.clear();
                }
            }
            text += " " + (who.empty() ? format_value(target) : who);
            i = 2;
            if (children.size() > 2) {
                if (!is_value_child(children, 2)) return false;
                const uint32_t m = children[2].value;
                const std::string message = message_name(state, static_cast<int32_t>(m));
                if (!message.empty()) {
                    text += " " + message;
                    state.current_object = state.options.object;
                } else {
                    text += " " + format_value(m);
                }
                i = 3;
            }
        }
    }
    for (; i < children.size(); ++i) {
        if (!is_value_child(children, i)) return false;
        text += " " + spell_braced_operand(state, children[i].value, node.node_id, static_cast<int32_t>(i));
    }
    return true;
}

}  // namespace

// An empty result means that the statement cannot be said in braces. It passes up through the
// parents, so the whole top-level statement goes to the flat writer.
std::optional<std::string> write_braced_statement(DecompileState& state, const DecodedNode& node,
                                                  int32_t depth) {
    using namespace node_ids;
    if (node.kind != DecodedNode::kInstruction) return std::nullopt;
    const char* name = node_id_name(node.node_id);
    if (name == nullptr || !is_dialect_keyword(state, node.node_id)) return std::nullopt;
    const auto& children = node.children;
    // Braced text carries no count, so extra bits would be lost: 0x8002 with two children is 32770
    // against 2 and is refused.
    if (node.count != children.size()) return std::nullopt;
    const std::string indent = indentation(state, depth);
    std::string text = indent + "{" + name;
    // Appends to the shared text, so the leading operands must be in place before block is called.
    const auto block = [&](size_t first) {
        if (!write_braced_children(state, children, first, depth, text)) return false;
        text += "\n" + indent + "}";
        return true;
    };
    const auto sb = [&](size_t i) {
        return spell_braced_operand(state, children[i].value, node.node_id, static_cast<int32_t>(i));
    };
    // Empty for a missing or non-value first child as well as for a value without a usable name;
    // each case below that asks refuses the statement then.
    const auto head_name = [&]() -> std::string {
        if (!is_value_child(children, 0)) return {};
        return braced_head_name(state, children[0].value, node.node_id);
    };

    switch (node.node_id) {
        case SET_COLLISION_INTERACTOR:
            if (!is_value_child(children, 0) || !is_value_child(children, 1)) return std::nullopt;
            text += " " + sb(0) + " " + sb(1);
            if (!block(2)) return std::nullopt;
            return text;
        case SET_MESSAGE_INTERACTOR:
        case DECIDE_BY_AMONG: {
            const std::string head = head_name();
            if (head.empty()) return std::nullopt;
            text += " " + head;
            if (!block(1)) return std::nullopt;
            return text;
        }
        case DECLARE_BEHAVIOR: {
            const std::string head = head_name();
            if (head.empty() || children.size() < 2 || children[1].kind != DecodedNode::kString ||
                !expressible(children[1].text, true))
                return std::nullopt;
            text += " " + head + " " + quote_string(children[1].text);
            if (!block(2)) return std::nullopt;
            return text;
        }
        case CHANGE_TO_BEHAVIOR:
        case CHANGE_TO_NEW_BEHAVIOR: {
            if (children.size() != 1 || !is_value_child(children, 0)) return std::nullopt;
            const uint32_t v = children[0].value;
            std::string x;
            // A fixed name comes first, then the quoted behaviour name, and a number if that name
            // would not lead back to this index.
            if (auto special = special_name(v))
                x = *special;
            else if (behaviour_name_usable(state, state.behaviour_names, v))
                x = "\"" + state.behaviour_names[v] + "\"";
            else
                x = format_value(v);
            return text + " " + x + "}";
        }
        case CHANGE_OF_PLAN: {
            if (children.size() != 2 || children[0].kind != DecodedNode::kString ||
                !expressible(children[0].text, true) || !is_value_child(children, 1))
                return std::nullopt;
            const std::string plan = quote_string(children[0].text);
            const uint32_t v = children[1].value;
            std::string x = format_value(v);
            if (const PlanBehaviourMap* map = state.options.plan_behaviours;
                map != nullptr && plan.size() < 172) {
                // The size tested above counts the two quotes, so plan names of up to 169
                // characters are looked up. The key is the raw text, with its spaces.
                const auto it = map->find(upper(children[0].text));
                if (it != map->end() && behaviour_name_usable(state, it->second, v))
                    x = "\"" + it->second[v] + "\"";
            }
            return text + " " + plan + " " + x + "}";
        }
        case GLOBAL_INTERACTORS:
        case Block:
        case Enable:
            if (!block(0)) return std::nullopt;
            return text;
        case SET_TIMEOUTMSG:
        case DataBlock:
            for (size_t i = 0; i < children.size(); ++i) {
                if (!is_value_child(children, i)) return std::nullopt;
                text += " " + sb(i);
            }
            return text + "}";
        case DO_ACTION:
        case SET_BEHAVIOR_PARAM:
        case ADD_AGENDA_ITEM:
        case REMOVE_AGENDA_ITEM:
        case SET_AGENDA_ITEM_PARAM: {
            const int16_t object = state.current_object;
            const std::string head = head_name();
            if (head.empty()) return std::nullopt;
            text += " " + head;
            if (!write_action_operands(state, node, head, text)) {
                state.current_object = object;
                return std::nullopt;
            }
            return text + "}";
        }
        default:
            // Keywords without a case here, such as DECIDE_BY_WITH_AMONG, end up in flat text.
            return std::nullopt;
    }
}

}  // namespace ortex::tools
