/*
 * Examines a compiled plan and adds warnings to the caller's diagnostics, leaving the plan itself
 * unchanged. run() maps words to the tokens that wrote them, passes on the prescan notes, checks
 * the tokens, parses the words into statement trees, looks at the raw source text and finally
 * sorts. The trees come from check_count_ranges, and check_operands walks them to test counts and
 * the enumerations behind operands. word_owner has to be filled before the structure checks, since
 * it gives them source positions. lint_counts runs the structure part alone on bare words, where
 * no token or position is known.
 */
#include "plantools/PlanLint.h"

#include <algorithm>
#include <cstdio>

#include "plantools/Messages1996.h"
#include "plantools/pbn.h"

namespace ortex::cc {

namespace {

std::string hex_upper(uint32_t v) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%X", v);
    return buffer;
}

// Folds ASCII letters only, so the result does not depend on the locale.
bool lower_equals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace

PlanLint::PlanLint(std::string_view source_in, const OriginalSymbols& symbols_in,
                   const std::vector<TokenRecord>& tokens_in, const std::vector<uint32_t>& words_in,
                   std::vector<Diagnostic>& diagnostics_in, bool faithful_in)
    : source(source_in),
      lines(source_in),
      symbols(symbols_in),
      tokens(tokens_in),
      words(words_in),
      diagnostics(diagnostics_in),
      faithful(faithful_in) {}

// A plan word can hold any number, so an id that the dialect lacks gives "?" and the message can
// still be built.
std::string PlanLint::keyword_name(uint32_t node_id) const {
    for (const auto& row : keywords_for(dialect)) {
        if (row.node_id == node_id) return row.name;
    }
    return "?";
}

// Null means that no token is known for the word: the index lies outside the map, or its entry is
// -1. The pointer leads into tokens and needs no freeing.
const TokenRecord* PlanLint::owner_of(int64_t word_index) const {
    if (word_index < 0 || static_cast<uint64_t>(word_index) >= word_owner.size()) return nullptr;
    const int32_t owner = word_owner[static_cast<size_t>(word_index)];
    return owner < 0 ? nullptr : &tokens[static_cast<size_t>(owner)];
}

int32_t PlanLint::word_position(int64_t word_index) const {
    const TokenRecord* t = owner_of(word_index);
    return t ? t->start : -1;
}

std::string PlanLint::word_text(const TokenRecord& token) const {
    // A token that wrote nothing at the end of the plan can start at words.size(), where there is
    // no word to show.
    if (token.first_word >= words.size()) return "?";
    return "0x" + hex_upper(words[static_cast<size_t>(token.first_word)]);
}

// A negative position means the place is unknown; byte and line then keep their defaults and no
// line lookup is made. The position itself is still stored, and run() sorts by it.
void PlanLint::note(std::string_view check, std::string message, int32_t position) {
    Diagnostic d;
    d.severity = 1;
    d.message = std::move(message);
    d.check = std::string(check);
    d.position = position;
    if (position >= 0) {
        d.byte = position;
        d.line = lines.line_of(position);
    }
    diagnostics.push_back(std::move(d));
}

// The checks are not exclusive: an unknown word of 50 bytes gets both a dropped-word and a
// long-token note.
void PlanLint::check_tokens() {
    for (const TokenRecord& t : tokens) {
        const std::string& w = t.text;
        const int32_t at = t.start;
        const size_t length = w.size();
        if (t.kind == TokenRecord::kOther) {
            std::string keyword;
            // The spelling from the table is kept, so that the message can show the form the
            // compiler accepts.
            for (const auto& row : keywords_1996()) {
                if (lower_equals(w, row.name)) {
                    keyword = row.name;
                    break;
                }
            }
            if (!keyword.empty()) {
                note("keyword-case",
                     "'" + w + "' is not a keyword (keywords are case-sensitive: " + keyword +
                         "); the word is dropped but still shifts the positional counters",
                     at);
            } else if (w.size() >= 2 &&
                       (lower_equals(w.substr(0, 2), "id") || lower_equals(w.substr(0, 2), "a_"))) {
                // Only the first two characters are compared, so 'Id_Foo' and 'a_foo' both come
                // here.
                note("dropped-word",
                     "'" + w + "' is dropped: the identifier prefixes id, _, A_, AA_ are case-sensitive", at);
            } else {
                note("dropped-word",
                     "unknown word '" + w + "' is dropped (emits nothing but shifts the positional counters)",
                     at);
            }
        } else if (t.kind == TokenRecord::kBrace) {
            note("dropped-word", "'" + w + "' has no meaning to the compiler and is dropped", at);
        }
        if (t.kind == TokenRecord::kString) {
            // The warning starts four bytes ahead of the 40 that the message names, so a string
            // close to the limit is reported too.
            if (length >= 36) {
                note("long-string",
                     "string token of " + std::to_string(length) +
                         " bytes; the 1996 compiler crashes on string tokens of 40 bytes or more",
                     at);
            }
            // Strings are finished here; the token length and number checks below are for other
            // kinds.
            continue;
        }
        // In faithful mode lengths 40 to 43 are left out, while 36 to 39 and 44 or more are still
        // reported.
        if (length >= 36 && !(faithful && length >= 40 && length <= 43)) {
            note("long-token",
                 "token of " + std::to_string(length) +
                     " bytes; the 1996 compiler's token buffers are 40 bytes (tokens of 44+ bytes "
                     "crash it)",
                 at);
        }
        if (t.kind == TokenRecord::kNumber) {
            // '0x1F-2' is caught here, and the continue keeps the next check from looking at it
            // again.
            if (length > 1 && (w.starts_with("0x") || w.starts_with("0X")) &&
                w.find_first_of(".+-_") != std::string::npos) {
                note("number",
                     "'" + w + "' mixes hex with other characters; only the leading hex digits count", at);
                continue;
            }
            // '12abc' is reported with the word it became, because 'a' is outside the accepted
            // characters.
            if (w.find_first_not_of("0123456789+-.xX") != std::string::npos) {
                // The hex digits A to F are outside that set as well, so without this line a plain
                // '0x1F' would be reported.
                if (length >= 2 && (w[1] == 'x' || w[1] == 'X')) continue;
                note("number", "'" + w + "' is read as " + word_text(t) + " (trailing characters ignored)",
                     at);
            }
        }
    }
}

// Reads one value, string or statement with all its operands, and moves index past it. The words
// marker, id, 2, value, value make a statement with two children and advance index by 5. False
// means the walk cannot go on, because the words ran out or the nesting is too deep; the node then
// holds what was read so far.
bool PlanLint::check_count_ranges(size_t& index, Node& node, int depth) {
    if (index >= words.size()) return false;
    node.first_word = index;
    const uint32_t word = words[index];
    if (word == kStringMarker) {
        node.kind = Node::kString;
        size_t i = index + 1;
        while (i < words.size() && words[i] != 0) ++i;
        // The closing zero word belongs to the string. If it is missing, i is already
        // words.size(), and the min keeps index from passing the end.
        index = std::min(i + 1, words.size());
        return true;
    }
    if (word != kInstructionMarker) {
        node.kind = Node::kValue;
        ++index;
        return true;
    }
    node.kind = Node::kStatement;
    if (index + 1 >= words.size()) {
        ++index;
        return false;
    }
    node.node_id = words[index + 1];
    index += 2;
    // END_PLAN has no count word, so the next word must not be read as one.
    if (node.node_id == node_ids::END_PLAN) return true;
    if (index >= words.size()) return false;
    node.count_word = words[index];
    node.count_index = static_cast<int64_t>(index);
    ++index;
    // The low 15 bits give the number of operands: 0x18002 yields 2. count_word keeps all the bits
    // for check_counts.
    const uint32_t operands = node.count_word & 0x7FFFu;
    for (uint32_t k = 0; k < operands; ++k) {
        // The statement whose own operands run out makes the note. Its parents return as soon as
        // they see false, so a plan cut short gets one such note, not one for each level.
        if (index >= words.size()) {
            note("count",
                 keyword_name(node.node_id) + " count " + std::to_string(operands) +
                     " runs past the end of the plan",
                 word_position(static_cast<int64_t>(node.first_word)));
            return false;
        }
        // Bounds the recursion. The test sits inside the operand loop, so a statement one level
        // past max_depth is still accepted if it has no operands.
        if (depth > max_depth) return false;
        node.children.emplace_back();
        // The reference to the new child stays valid during the call, which adds only to that
        // child's own children.
        if (!check_count_ranges(index, node.children.back(), depth + 1)) return false;
    }
    return true;
}

// Reads nodes one after another until END_PLAN stands at the top level; words behind it are not
// looked at.
void PlanLint::check_structure() {
    size_t index = 0;
    while (index < words.size()) {
        Node node;
        const bool read = check_count_ranges(index, node, 0);
        // A correct count takes in all operands of its statement, so a value or string left at
        // this level means the count before it was too small. Each leftover gets its own note.
        if (node.kind == Node::kValue || node.kind == Node::kString) {
            std::string message = "stray ";
            message += node.kind == Node::kString ? "string" : "value";
            const TokenRecord* t = owner_of(static_cast<int64_t>(node.first_word));
            if (t) message += " '" + t->text + "'";
            message += " at the top level: a count is too small";
            note("structure", std::move(message), t ? t->start : -1);
        } else {
            if (node.node_id == node_ids::END_PLAN) return;
            // This runs before the result of the read is tested, so the part of a broken statement
            // that could be read is checked as well.
            check_operands(node);
        }
        if (!read) break;
    }
    // Reached only if the walk ended without a top-level END_PLAN. Finding its id among the words
    // tells one swallowed by a large count from one that is absent.
    const bool any_end = std::find(words.begin(), words.end(), node_ids::END_PLAN) != words.end();
    note("end-plan",
         any_end ? "END_PLAN is consumed inside a statement (a count is too large)" : "missing END_PLAN", -1);
}

// Works from the outside in, a statement before its operands. Values and strings return at once,
// so the recursion can be called on any child.
void PlanLint::check_operands(const Node& node) {
    if (node.kind != Node::kStatement) return;
    const std::string keyword = keyword_name(node.node_id);
    if (node.node_id != node_ids::END_PLAN) check_counts(node);
    for (const Node& child : node.children) {
        // An operand that is END_PLAN shows that the count reached beyond the statement's real
        // operands.
        if (child.kind == Node::kStatement && child.node_id == node_ids::END_PLAN) {
            note("count", "END_PLAN is read as a child of " + keyword + ": a count is too large",
                 word_position(static_cast<int64_t>(child.first_word)));
        }
    }
    // The operands' names go by the tokens that wrote them.
    if (!counts_only) check_references(node);
    for (const Node& child : node.children) check_operands(child);
}

// The operand numbers passed to check_namespaces count from 1, while children counts from 0. The
// number after them is an index into the symbols' namespace_enums: SET_TIMEOUTMSG expects its
// second operand from enumeration 0.
void PlanLint::check_references(const Node& node) {
    switch (node.node_id) {
        case node_ids::SET_COLLISION_INTERACTOR:
        case node_ids::SET_LOC_COLLISION_INTERACTOR:
            check_namespaces(node, 1, 1, "collision object");
            check_namespaces(node, 2, 1, "collision object");
            break;
        case node_ids::SET_MESSAGE_INTERACTOR:
        case node_ids::SET_LOC_MESSAGE_INTERACTOR:
            check_namespaces(node, 1, 0, "message id");
            break;
        case node_ids::DECLARE_BEHAVIOR:
            check_namespaces(node, 1, 2, "behaviour type");
            break;
        case node_ids::CHANGE_TO_BEHAVIOR:
            // A resolved name would not be a string node, so the kind alone shows the mistake.
            if (!node.children.empty() && node.children[0].kind == Node::kString) {
                note("beh-ref",
                     "CHANGE_TO_BEHAVIOR's behaviour name was emitted as a string, not resolved: the name "
                     "must be "
                     "the second token after the keyword",
                     word_position(static_cast<int64_t>(node.children[0].first_word)));
            }
            break;
        case node_ids::SET_BEHAVIOR_PARAM:
            check_namespaces(node, 1, 6, "behaviour parameter id");
            break;
        case node_ids::CHANGE_OF_PLAN:
            // The size test comes first because a small count can leave the statement with fewer
            // than two operands.
            if (node.children.size() >= 2 && node.children[1].kind == Node::kString) {
                note("beh-ref",
                     "CHANGE_OF_PLAN's behaviour name was emitted as a string, not resolved: it must be the "
                     "third "
                     "token after the keyword",
                     word_position(static_cast<int64_t>(node.children[1].first_word)));
            }
            break;
        case node_ids::DECIDE_BY_AMONG:
        case node_ids::DECIDE_BY_WITH_AMONG:
            check_namespaces(node, 1, 5, "decision id");
            break;
        case node_ids::DO_ACTION:
        case node_ids::DO_LOCAL_ACTION:
        case node_ids::DO_NET_ACTION:
            check_namespaces(node, 1, 4, "action id");
            break;
        case node_ids::SET_INTERACTOR_PARAM:
            check_namespaces(node, 1, 7, "interactor parameter id");
            break;
        case node_ids::ADD_AGENDA_ITEM:
        case node_ids::REMOVE_AGENDA_ITEM:
            check_namespaces(node, 1, 3, "agenda item id");
            break;
        case node_ids::SET_TIMEOUTMSG:
            check_namespaces(node, 2, 0, "message id");
            break;
        default:
            break;
    }
}

// Gives at most one note a statement: either the count was not written as an integer, or it has
// bits above the low 16. Without a token the first cannot be judged, and the second is reported
// only in counts_only mode.
void PlanLint::check_counts(const Node& statement) {
    const std::string keyword = keyword_name(statement.node_id);
    // The count is shown as a signed number, so 0xFFFFFFFE appears as -2.
    const auto low_bits_only = [&](int32_t position) {
        note("count",
             "the count of " + keyword + " is " + std::to_string(static_cast<int32_t>(statement.count_word)) +
                 ": the game reads only the low 15 bits",
             position);
    };
    const TokenRecord* t = owner_of(statement.count_index);
    if (!t) {
        // Without the token, the word is all there is to go by.
        if (counts_only && (statement.count_word & 0xFFFF0000u)) low_bits_only(-1);
        return;
    }
    // '3' passes and '3.5' does not. A special symbol also passes if it has at least three
    // characters and the second is a digit.
    const bool integer_literal =
        (t->kind == TokenRecord::kNumber && t->text.find('.') == std::string::npos) ||
        (t->kind == TokenRecord::kSymbol && t->special && t->text.size() > 2 && t->text[1] >= '0' &&
         t->text[1] <= '9');
    // The message shows the compiled word, since the text alone does not tell which count the game
    // will see.
    if (!integer_literal) {
        note("count",
             "the count of " + keyword + " is '" + t->text + "', not an integer literal (it compiles to 0x" +
                 hex_upper(statement.count_word) + ")",
             t->start);
        return;
    }
    if (statement.count_word & 0xFFFF0000u) low_bits_only(t->start);
}

// Compares the enumeration a symbol came from with the one the operand's slot expects. operand
// counts from 1, and a statement with fewer operands is passed over, as its count is judged
// elsewhere.
void PlanLint::check_namespaces(const Node& statement, size_t operand, int32_t ns, std::string_view role) {
    if (statement.children.size() < operand) return;
    const Node& child = statement.children[operand - 1];
    const std::string& expected = symbols.namespace_enum_name(ns);
    const TokenRecord* t = owner_of(static_cast<int64_t>(child.first_word));
    std::string actual;
    // Only a value written by an ordinary symbol has a source to compare. For numbers, strings,
    // special symbols and words without a token actual stays empty, and nothing is reported.
    if (child.kind == Node::kValue && t && t->kind == TokenRecord::kSymbol && !t->special) actual = t->source;
    // Symbols from enumeration 8 are accepted in any slot.
    if (expected.empty() || actual.empty() || expected == actual || actual == symbols.namespace_enum_name(8))
        return;
    note("namespace",
         keyword_name(statement.node_id) + ": " + std::string(role) + " slot holds " + (t ? t->text : "?") +
             " from " + actual + " (expected " + expected + "); it compiles to that enum's number",
         word_position(static_cast<int64_t>(child.first_word)));
}

void PlanLint::run(const std::vector<PrescanNote>& prescan_notes) {
    // -1 marks a word that no token wrote.
    word_owner.assign(words.size(), -1);
    for (size_t i = 0; i < tokens.size(); ++i) {
        // end_word is exclusive: a token with first_word 4 and end_word 6 owns words 4 and 5, and
        // one with equal ends owns none. The second test keeps a range that goes past the plan
        // inside the map.
        for (uint64_t j = tokens[i].first_word; j < tokens[i].end_word && j < words.size(); ++j) {
            word_owner[static_cast<size_t>(j)] = static_cast<int32_t>(i);
        }
    }
    // Faithful mode leaves out the two overflow notes and passes on the others.
    for (const PrescanNote& n : prescan_notes) {
        if (faithful && (n.code == msg1996::kNoteNameOverflow || n.code == msg1996::kNoteTableOverflow))
            continue;
        note(n.code, n.message, n.position);
    }
    check_tokens();
    check_structure();

    for (size_t i = 0; i < source.size(); ++i) {
        // A CR as the very last character counts as bare too. In "a\r\nb\rc" the CR at 1 is passed
        // over and the one at 4 is reported.
        if (source[i] == '\r' && (i + 1 == source.size() || source[i + 1] != '\n')) {
            note("bare-cr", "bare CR (not followed by LF): the original skips the rest of the next line",
                 static_cast<int32_t>(i));
            // One note is enough, however many bare CRs follow.
            break;
        }
    }
    // If the source ends in LF the last line is empty, and the comment check below is skipped.
    const size_t last_lf = source.rfind('\n');
    const std::string_view last_line =
        last_lf == std::string_view::npos ? source : source.substr(last_lf + 1);
    if (!last_line.empty() &&
        (last_line.find("//") != std::string_view::npos || last_line.find("/*") != std::string_view::npos ||
         last_line.find_first_of("(#") != std::string_view::npos)) {
        note("eof-comment",
             "the file ends in a comment without a newline: the original reads past the end of the source "
             "looking "
             "for one",
             static_cast<int32_t>(source.size()));
    }

    // Sorts the whole vector, including entries the caller had already put in. Notes without a
    // position carry -1 and come first within their severity. The stable sort keeps notes at the
    // same place in the order in which they were made.
    std::stable_sort(diagnostics.begin(), diagnostics.end(), [](const Diagnostic& a, const Diagnostic& b) {
        if (a.severity != b.severity) return a.severity < b.severity;
        return a.position < b.position;
    });
}

void lint(std::string_view source, const OriginalSymbols& symbols, const std::vector<TokenRecord>& tokens,
          const std::vector<uint32_t>& words, const std::vector<PrescanNote>& prescan_notes, bool faithful,
          std::vector<Diagnostic>& diagnostics) {
    PlanLint(source, symbols, tokens, words, diagnostics, faithful).run(prescan_notes);
}

// For plans known only as words. The source and the token list are empty, so the notes have no
// position, and they stay in the order of the walk because nothing is sorted here.
void lint_counts(const OriginalSymbols& symbols, uint8_t dialect, const std::vector<uint32_t>& words,
                 std::vector<Diagnostic>& diagnostics) {
    const std::vector<TokenRecord> no_tokens;
    PlanLint checks({}, symbols, no_tokens, words, diagnostics, false);
    // These settings must be in place before check_structure: dialect chooses the keyword names,
    // and counts_only turns off the reference checks, which need tokens.
    checks.dialect = dialect;
    checks.counts_only = true;
    // Braced blocks nest as deep as the game's loader reads them.
    checks.max_depth = tools::kMaxPlanDepth;
    // With -1 throughout, owner_of returns null for each word, and the empty token list is never
    // indexed.
    checks.word_owner.assign(words.size(), -1);
    checks.check_structure();
}

}  // namespace ortex::cc
