#include "plantools/Compiler1999.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "base/CaseBlind.h"
#include "base/LoadBudget.h"
#include "plantools/Messages1996.h"
#include "plantools/PlanLint.h"
#include "plantools/Scene.h"
#include "plantools/dialects.h"
#include "plantools/numbers.h"

namespace ortex {

std::optional<uint8_t> dialect_from_name(std::string_view text) {
    for (uint8_t d = 0; d <= 3; ++d) {
        if (text == dialect_name(d)) return d;
    }
    return std::nullopt;
}

}  // namespace ortex

namespace ortex::cc {

namespace {

constexpr uint32_t kEndPlan = node_ids::END_PLAN;
constexpr int32_t kNameRow = 32;

bool is_separator(int c) {
    return c == '\t' || c == ' ' || c == '&' || c == ',';
}

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

Hazard depth_hazard() {
    return Hazard{"crash", "blocks or comments nested more than " + std::to_string(kMaxBlockDepth1999) +
                               " deep overflow the original's stack (the braced emitter recurses for each)"};
}

bool is_send_function(std::string_view name) {
    return CompareNoCase(name, "id_ACF_SendMessage") == 0 ||
           CompareNoCase(name, "id_ACF_SendMsgImmediate") == 0;
}

uint32_t widen16(uint16_t value) {
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(value)));
}

const std::unordered_map<std::string, size_t>& special_index() {
    static const std::unordered_map<std::string, size_t> index = [] {
        std::unordered_map<std::string, size_t> map;
        const auto& rows = special_names();
        for (size_t i = 0; i < rows.size(); ++i) map.emplace(to_lower(rows[i].name), i);
        return map;
    }();
    return index;
}

// A message's name as its index knows it: case-blind, up to a zero byte.
std::string message_key(std::string_view name) {
    return to_lower(name.substr(0, name.find('\0')));
}

// A name longer than any token can never be looked up; the run-on through
// further rows is cut there so that a file of long names stays linear.
constexpr size_t kSeenNameCap = 300;

}  // namespace

// ---------------------------------------------------------------------------
// Source reader

SourceReader::SourceReader(bool with_names) {
    if (with_names) names.assign(kNameTableSize1999, 0);
}

bool SourceReader::at_comment() const {
    const int c = current();
    if (c == '(' || c == '#') return true;
    if (c != '/') return false;
    const int next = byte_at(int64_t{position} + 1);
    return next == '/' || next == '*';
}

void SourceReader::skip_separators() {
    while (is_separator(current())) ++position;
}

void SourceReader::skip_line() {
    if (at_end()) return;
    auto advance_to_line_end = [this] {
        for (;;) {
            const int c = current();
            if (c == '\r' || c == '\n') return true;
            if (c < 0) {
                past_end = true;
                return false;
            }
            ++position;
        }
    };
    if (!advance_to_line_end()) return;
    if (current() == '\r') ++position;
    if (!advance_to_line_end()) return;
    if (current() == '\n') ++position;
}

void SourceReader::store_name(int64_t offset, std::string_view name, std::string_view section) {
    if (offset < 0 || offset + static_cast<int64_t>(name.size()) + 1 > kNameTableSize1999 ||
        names.size() != static_cast<size_t>(kNameTableSize1999)) {
        throw Hazard{"corrupt", "the original would write past its name tables into its keyword table: " +
                                    std::string(section)};
    }
    // A name and its zero byte must fit its row. The original ran a longer one
    // into the rows after it, where a later name overwrote its end and every
    // row before read on through the rest; a plan's strings hold at most 31
    // characters anyway, so such a name is refused by name.
    if (name.size() >= static_cast<size_t>(kNameRow)) {
        throw Hazard{"corrupt", "the name \"" + std::string(name) + "\" in the " + std::string(section) +
                                    " is longer than 31 characters: the original runs it into the next " +
                                    "row of its name table"};
    }
    std::memcpy(names.data() + offset, name.data(), name.size());
    names[static_cast<size_t>(offset + static_cast<int64_t>(name.size()))] = 0;
}

void load_source_1999(SourceReader& reader, std::string_view text, const std::string& name,
                      bool symbol_file) {
    if (text.size() > static_cast<size_t>(kSourceLimit1999)) {
        std::string message =
            "This plan file: " + name + " is too large.  Why not break it up into separate plans?\n";
        if (symbol_file) throw std::runtime_error(message);
        throw Thrown{std::move(message)};
    }
    reader.text.assign(text);
    reader.length = static_cast<int32_t>(text.size());
    reader.position = 0;
    reader.past_end = false;
}

std::string strip_quotes_1999(std::string_view token) {
    if (token.empty())
        throw Hazard{"undefined",
                     "an empty token is stripped of its quotes; the original writes before its buffer"};
    if (token.size() == 1) return {};
    return std::string(token.substr(1, token.size() - 2));
}

bool is_symbol_name(std::string_view token) {
    return starts_with(token, "id") || starts_with(token, "_") || starts_with(token, "A_") ||
           starts_with(token, "AA_") || starts_with(token, "BC_");
}

bool begins_like_number(std::string_view token) {
    if (token.empty()) return false;
    const char c = token[0];
    return c == '+' || c == '-' || c == '.' || is_digit(static_cast<unsigned char>(c));
}

std::string seen_symbol_name(const SymbolRecords& records, size_t i) {
    std::string out;
    for (size_t k = i; k < records.size() && out.size() < kSeenNameCap; ++k) {
        const std::string& name = records[k].name;
        if (name.size() < 36) {
            out += name;
            break;
        }
        out.append(name, 0, 36);
        const auto value = static_cast<uint32_t>(records[k].value);
        bool zero = false;
        for (int b = 0; b < 4 && !zero; ++b) {
            const auto byte = static_cast<char>((value >> (8 * b)) & 0xFF);
            if (byte == 0)
                zero = true;
            else
                out.push_back(byte);
        }
        if (zero) break;
    }
    return out;
}

namespace {

std::string table_row(const std::vector<uint8_t>& table, int64_t first_byte) {
    std::string out;
    if (first_byte < 0) return out;
    for (int64_t i = first_byte; i < static_cast<int64_t>(table.size()) && table[static_cast<size_t>(i)] != 0;
         ++i)
        out.push_back(static_cast<char>(table[static_cast<size_t>(i)]));
    return out;
}

}  // namespace

std::string SourceReader::row_text(int64_t first_byte) const {
    return table_row(names, first_byte);
}

namespace {

// Whether the row reads as the name, case-blind, compared where it lies: a
// look-up reads a byte or two of most rows rather than copying each.
bool row_is(const std::vector<uint8_t>& table, int64_t first_byte, std::string_view name) {
    name = name.substr(0, name.find('\0'));
    if (first_byte < 0) return name.empty();
    size_t at = static_cast<size_t>(first_byte);
    for (const char c : name) {
        if (at >= table.size() || table[at] == 0 ||
            FoldAscii(table[at]) != FoldAscii(static_cast<unsigned char>(c)))
            return false;
        ++at;
    }
    return at >= table.size() || table[at] == 0;
}

}  // namespace

int32_t find_name(const std::vector<uint8_t>& table, int32_t first_byte, int32_t rows,
                  std::string_view name) {
    for (int32_t i = 0; i < rows; ++i) {
        if (row_is(table, int64_t{first_byte} + int64_t{kNameRow} * i, name)) return i;
    }
    return -1;
}

uint16_t find_behaviour(const std::vector<uint8_t>& table, std::string_view name) {
    for (int32_t i = 0; i < kNameRows1999; ++i) {
        const int64_t first = int64_t{kNameRow} * i;
        if (row_is(table, first, name)) return static_cast<uint16_t>(i);
        if (first >= static_cast<int64_t>(table.size()) || table[static_cast<size_t>(first)] == 0) {
            if (name.size() <= 32) throw Thrown{"Could not find behavior named: " + std::string(name)};
            throw Hazard{"corrupt", "the original builds \"Could not find behavior named: " +
                                        std::string(name) + "\" in a 64-byte stack buffer"};
        }
    }
    throw Hazard{"crash", "behaviour lookup runs past the original's name tables"};
}

// ---------------------------------------------------------------------------
// Tokenizer and prescan

std::string Compiler1999::next_token(SourceReader& reader, TokenBuffer& buffer) {
    // A step of the load's budget a token.
    if (LoadBudgetSpent()) throw Thrown{std::string(msg1996::kOverBudget)};
    static const Hazard kLongToken{
        "crash", "a token of 256 or more bytes overflows the original's 256-byte token buffer"};
    reader.skip_separators();
    std::string token;
    int64_t retries = 0;
    for (;;) {
        for (;;) {
            const int c = reader.current();
            if (is_separator(c)) {
                reader.skip_separators();
                break;
            }
            if (c == '\r' || c == '\n' || reader.at_comment()) {
                reader.skip_line();
                break;
            }
            if (c == '{') {
                ++reader.position;
                break;
            }
            if (c == '}') {
                if (!token.empty()) break;
                buffer[0] = '}';
                buffer[1] = 0;
                ++reader.position;
                return "}";
            }
            if (c <= 0) break;
            if (token.size() >= buffer.size()) throw kLongToken;
            buffer[token.size()] = static_cast<uint8_t>(c);
            token.push_back(static_cast<char>(c));
            ++reader.position;
        }
        if (token.empty() && !reader.at_end()) {
            if (++retries > int64_t{reader.length} + 2) throw Hazard{"hang", "tokenizer made no progress"};
            continue;
        }
        if (token.size() >= buffer.size()) throw kLongToken;
        buffer[token.size()] = 0;
        return token;
    }
}

void Compiler1999::prescan(SourceReader& reader) {
    TokenBuffer buffer{};
    int32_t behaviours = 0;
    int32_t message_interactors = 0;
    int32_t interactors = 0;
    int16_t local_count = 0;
    bool have_local_count = false;
    const int64_t round_limit = int64_t{reader.length} + 2;

    auto read_until = [&](auto&& matches, const char* what) {
        for (;;) {
            if (reader.at_end())
                throw Hazard{"hang", std::string("the source ends while the prescan looks for ") + what};
            std::string token = next_token(reader, buffer);
            if (matches(token)) return token;
        }
    };

    for (int64_t round = 0; !reader.at_end(); ++round) {
        if (round >= round_limit) throw Hazard{"hang", "prescan made no progress"};
        std::string token = next_token(reader, buffer);

        if (CompareNoCase(token, "DECLARE_LOCAL_REALS") == 0) {
            token = next_token(reader, buffer);
            if (is_symbol_name(token) || begins_like_number(token)) {
                uint32_t value = 0;
                bool bare = false;
                if (parse_number(token, value, &bare)) {
                    if (bare)
                        throw Hazard{"undefined",
                                     "local-real count '" + token + "': the original reads a stack address"};
                    local_count = static_cast<int16_t>(value & 0xFFFF);
                    have_local_count = true;
                } else if (!have_local_count) {
                    throw Hazard{"undefined",
                                 "local-real count '" + token +
                                     "' is not a number: the original reads an uninitialised count"};
                }
            } else {
                throw Thrown{"Expected an argument enumerator.  First two args are id and string name.\n"};
            }
            for (int32_t i = 0; i < local_count; ++i) {
                token = next_token(reader, buffer);
                if (token.empty() || token[0] != '"')
                    throw Thrown{"Expected a string name in LocalVar Declaration.\n"};
                reader.store_name(int64_t{kNameRow} * (500 + i), strip_quotes_1999(token),
                                  "local-real names");
            }
        }
        if (CompareNoCase(token, "DECLARE_BEHAVIOR") == 0) {
            token = read_until([](const std::string& t) { return !t.empty() && t[0] == '"'; },
                               "a behaviour's quoted name");
            reader.store_name(int64_t{kNameRow} * behaviours, strip_quotes_1999(token), "behaviour names");
            ++behaviours;
            message_interactors = 0;
        }
        if (CompareNoCase(token, "SET_MESSAGE_INTERACTOR") == 0) {
            token =
                read_until([](const std::string& t) { return starts_with(t, "id_MSG_"); }, "an id_MSG_ name");
            const int64_t end = static_cast<int64_t>(token.size()) + 1 +
                                int64_t{kNameRow} * (20 * int64_t{behaviours} + message_interactors);
            if (end > 320000)
                throw Hazard{"corrupt", "the original writes past its object recording message interactors"};
            ++message_interactors;
        }
        if (CompareNoCase(token, "SET_INTERACTOR_PARAM") == 0) {
            token = next_token(reader, buffer);
            if (!is_symbol_name(token) && !begins_like_number(token))
                throw Thrown{"Expected an argument enumerator."};
            token = next_token(reader, buffer);
            if (CompareNoCase(token, "id_SET_InteractorName") == 0) {
                token = next_token(reader, buffer);
                if (token.empty() || token[0] != '"')
                    throw Thrown{"Expected a string name in Behavior Declaration.\n"};
                reader.store_name(int64_t{kNameRow} * (1000 + int64_t{interactors}), strip_quotes_1999(token),
                                  "interactor names");
                ++interactors;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Driver

Compiler1999::Compiler1999(const OriginalSymbols& symbols, const CompileOptions& options,
                           std::string_view source)
    : symbols(symbols), options(options), source(source), dialect3(options.dialect == 3), reader(true) {}

void Compiler1999::emit(uint32_t index, uint32_t value) {
    if (index >= kOutputLimit1999)
        throw Hazard{"corrupt",
                     "the plan emits more than 300000 dwords; the original writes past its output buffer"};
    if (index >= words.size()) words.resize(size_t{index} + 256, 0);
    words[index] = value;
}

uint32_t Compiler1999::reserve_count() {
    const uint32_t index = count;
    emit_word(0);
    return index;
}

CompileResult Compiler1999::fail(std::string code, std::string message) {
    CompileResult result;
    Diagnostic d;
    d.severity = 0;
    d.phase = std::string(phase_);
    d.code = std::move(code);
    d.message = std::move(message);
    d.byte = reader.position;
    d.line = line_of(source, reader.position);
    result.diagnostics.push_back(std::move(d));
    return result;
}

CompileResult Compiler1999::run() {
    const auto& records = symbols.records;
    for (size_t i = 0; i < records.size() && visible.size() < kVisibleSymbols1999; ++i) {
        if (records[i].value == -1) break;
        visible.push_back(LookedUpSymbol{seen_symbol_name(records, i), records[i].value});
        symbol_index.emplace(to_lower(visible.back().name), visible.size() - 1);
    }

    bool prescan_past_end = false;
    try {
        phase_ = "read";
        load_source_1999(reader, source, options.source_name, false);
        phase_ = "compile";
        if (options.scene != nullptr && options.object < 0) {
            throw Hazard{
                "crash",
                "the plan belongs to no object of the scene (the original's message table would come from "
                "a null object): list it in the scene or name its object"};
        }
        load_message_table(options.object, false);
        prescan(reader);
        prescan_past_end = reader.past_end;
        reader.position = 0;
        reader.past_end = false;
        const int64_t round_limit = int64_t{reader.length} + 2;
        for (int64_t round = 0; !reader.at_end(); ++round) {
            if (round >= round_limit) throw Hazard{"hang", "the compile made no progress"};
            if (!compile_block(0, 0)) throw Thrown{"Aborting Plan Parse.\n"};
        }
    } catch (const Thrown& t) {
        if (reader.past_end) {
            return fail("undefined",
                        t.message +
                            " (after the cursor ran past the end of the source on a line with no line "
                            "end: the original's position comes from stale buffer bytes)");
        }
        return fail("throw", t.message);
    } catch (const Hazard& h) {
        std::string message = h.message;
        if (message.find("original") == std::string::npos)
            message += " (the original compiler would " + h.kind + ")";
        return fail(h.kind, std::move(message));
    } catch (const std::exception& e) {
        return fail("callback", e.what());
    }

    phase_ = "write";
    CompileResult result;
    result.words.assign(words.begin(), words.begin() + count);
    if (prescan_past_end || reader.past_end) {
        Diagnostic d;
        d.severity = 1;
        d.check = "ortex1999-read-past-end";
        d.message =
            "the last line has no line end (a comment or bare CR on it): the original reads past the end of "
            "the "
            "source into its buffer's stale contents (output unaffected)";
        d.byte = reader.length;
        notes.push_back(std::move(d));
    }
    const auto end = std::find(result.words.begin(), result.words.end(), kEndPlan);
    if (end != result.words.end() && end + 1 != result.words.end()) {
        Diagnostic d;
        d.severity = 1;
        d.check = "ortex1999-after-end";
        d.message = std::to_string(result.words.end() - end - 1) +
                    " dwords after END_PLAN are counted in the PBN header but not written: the game's loader "
                    "would read past the end of the file";
        notes.push_back(std::move(d));
    }
    // A flat statement's count is the writer's own, and the game may read it
    // otherwise than the text meant.
    if (options.lint) lint_counts(symbols, options.dialect, result.words, notes);
    result.diagnostics = std::move(notes);
    if (end == result.words.end()) {
        Diagnostic d;
        d.severity = 0;
        d.phase = "write";
        d.code = "no-end";
        d.message = "no END_PLAN (0xFFFF0000) in output; the original WritePbn would overrun its buffer";
        result.diagnostics.insert(result.diagnostics.begin(), std::move(d));
        result.ok = false;
        return result;
    }
    auto put = [&result](uint32_t w) {
        for (int b = 0; b < 4; ++b) result.pbn.push_back(static_cast<uint8_t>(w >> (8 * b)));
    };
    result.pbn.reserve(4 * (static_cast<size_t>(end - result.words.begin()) + 2));
    put(count);
    for (auto it = result.words.begin(); it <= end; ++it) put(*it);
    const bool warned = std::any_of(result.diagnostics.begin(), result.diagnostics.end(),
                                    [](const Diagnostic& d) { return d.severity == 1; });
    result.ok = !(options.warnings_fail && warned);
    return result;
}

CompileResult compile_1999(std::string_view source, const OriginalSymbols& symbols,
                           const CompileOptions& options) {
    Compiler1999 compiler(symbols, options, source);
    return compiler.run();
}

// ---------------------------------------------------------------------------
// Blocks

const KeywordRow* Compiler1999::find_keyword(std::string_view token) const {
    for (const KeywordRow& row : keywords_for(dialect3 ? 3 : 2)) {
        if (CompareNoCase(token, row.name) == 0) return &row;
    }
    return nullptr;
}

void Compiler1999::check_inside_block(int32_t nesting) const {
    if (nesting <= 0) return;
    if (reader.past_end)
        throw Hazard{
            "undefined",
            "the source ends inside a block, on a line with no line end: the original reads on into stale "
            "buffer contents"};
    if (reader.at_end()) throw Hazard{"hang", "the source ends inside a block"};
}

void Compiler1999::handle_comment() {
    const int32_t p = reader.position;
    const int c = reader.byte_at(p);
    const int next = reader.byte_at(int64_t{p} + 1);
    if (c == '/' && next == '/') {
        reader.skip_line();
        return;
    }
    if (c == '(') {
        if (reader.byte_at(int64_t{p} - 1) == ')') return;
        for (;;) {
            const int b = reader.current();
            if (b < 0)
                throw Hazard{
                    "undefined",
                    "a '(' comment between blocks has no ')': the original scans on past the source"};
            ++reader.position;
            if (b == ')') return;
        }
    }
    // "/*" and "#"
    if (next != '*') return;
    for (int32_t k = 0; k <= 3; ++k) {
        if (reader.byte_at(int64_t{p} + k - 2) == '*' || reader.byte_at(int64_t{p} + k - 1) == '/') {
            reader.position = p + k;
            return;
        }
    }
    reader.position = p + 4;
}

bool Compiler1999::compile_block(int32_t depth, int32_t nesting) {
    if (depth > kMaxBlockDepth1999) throw depth_hazard();
    int32_t saved = reader.position;
    for (;;) {
        if (flat) return compile_token(nesting);
        if (reader.past_end)
            throw Hazard{
                "undefined",
                "a line at the end of the source has no line end, and the original reads on into stale "
                "buffer contents looking for the next block"};
        saved = reader.position;
        const int c = reader.current();
        if (c == '\r' || c == '\n') reader.skip_line();
        reader.skip_separators();
        if (reader.past_end) {
            if (++depth > kMaxBlockDepth1999) throw depth_hazard();
            continue;
        }
        if (reader.at_comment()) {
            handle_comment();
            if (++depth > kMaxBlockDepth1999) throw depth_hazard();
            continue;
        }
        break;
    }

    for (;;) {
        const int c = reader.current();
        if (c == '{') break;
        if (c == '}') {
            ++reader.position;
            return false;
        }
        if (c <= 0) {
            reader.position = saved;
            flat = true;
            return compile_token(nesting);
        }
        ++reader.position;
    }

    const std::string keyword = next_token(reader, block_buffer);
    const KeywordRow* row = find_keyword(keyword);
    if (row == nullptr) return false;
    const uint32_t id = row->node_id;
    auto next = [this] { return next_token(reader, block_buffer); };

    switch (id) {
        case node_ids::SET_COLLISION_INTERACTOR: {
            emit_keyword(*row);
            const uint32_t at = reserve_count();
            emit_value_token(next());
            emit_value_token(next());
            emit(at, uint32_t{compile_children(depth, nesting)} + 2);
            return true;
        }
        case node_ids::SET_MESSAGE_INTERACTOR:
        case node_ids::DECIDE_BY_AMONG: {
            emit_keyword(*row);
            const uint32_t at = reserve_count();
            emit_word(static_cast<uint32_t>(lookup_symbol(next()).value));
            emit(at, uint32_t{compile_children(depth, nesting)} + 1);
            return true;
        }
        case node_ids::DECLARE_BEHAVIOR: {
            emit_keyword(*row);
            const uint32_t at = reserve_count();
            emit_word(static_cast<uint32_t>(lookup_symbol(next()).value));
            emit_string(next());
            emit(at, uint32_t{compile_children(depth, nesting)} + 2);
            return true;
        }
        case node_ids::GLOBAL_INTERACTORS:
        case node_ids::Block:
        case node_ids::Enable: {
            emit_keyword(*row);
            const uint32_t at = reserve_count();
            emit(at, compile_children(depth, nesting));
            return true;
        }
        case node_ids::DO_ACTION:
        case node_ids::ADD_AGENDA_ITEM:
        case node_ids::REMOVE_AGENDA_ITEM:
        case node_ids::SET_AGENDA_ITEM_PARAM:
        case node_ids::SET_BEHAVIOR_PARAM: {
            emit_keyword(*row);
            compile_call(reserve_count());
            return true;
        }
        case node_ids::SET_TIMEOUTMSG:
        case node_ids::DataBlock: {
            emit_keyword(*row);
            compile_data(reserve_count());
            return true;
        }
        case node_ids::CHANGE_TO_BEHAVIOR:
        case node_ids::CHANGE_TO_NEW_BEHAVIOR:
            emit_keyword(*row);
            emit_word(1);
            compile_behaviour_operand();
            return true;
        case node_ids::CHANGE_OF_PLAN:
            emit_keyword(*row);
            emit_word(2);
            compile_change_of_plan();
            return true;
        case node_ids::END_PLAN:
            return false;
        default:
            // SET_DEBUG, SET_TRACE, DECLARE_LOCAL_REALS, SET_INTERACTOR_PARAM:
            // nothing is emitted and the rest of the block stays in the text.
            return true;
    }
}

uint16_t Compiler1999::compile_children(int32_t depth, int32_t nesting) {
    uint16_t n = 0;
    while (compile_block(depth + 1, nesting + 1)) ++n;
    return n;
}

void Compiler1999::compile_call(uint32_t count_index) {
    const LookedUpSymbol function = lookup_symbol(next_token(reader, block_buffer));
    emit_word(static_cast<uint32_t>(function.value));
    const bool send = is_send_function(function.name);
    bool pending = false;
    for (uint32_t i = 0;; ++i) {
        if (reader.current() == '}') {
            ++reader.position;
            emit(count_index, i + 1);
            return;
        }
        check_inside_block(1);
        const std::string token = next_token(reader, block_buffer);
        if (is_symbol_name(token)) {
            const LookedUpSymbol record = lookup_symbol(token);
            const uint32_t value = operand_value(record);
            if (pending)
                emit_message_block(record);
            else
                emit_word(value);
            if (send && i == 0) {
                apply_target_rule(value, token, pending);
            } else if (send && i == 1) {
                load_message_table(options.object, false);
                pending = false;
            }
        } else if (begins_like_number(token)) {
            emit_word(number_value(token));
        }
    }
}

void Compiler1999::compile_data(uint32_t count_index) {
    for (uint32_t n = 0;; ++n) {
        if (reader.current() == '}') {
            ++reader.position;
            emit(count_index, n);
            return;
        }
        check_inside_block(1);
        emit_value_token(next_token(reader, block_buffer));
    }
}

void Compiler1999::step_one_byte() {
    if (reader.position < reader.length) ++reader.position;
}

void Compiler1999::compile_behaviour_operand() {
    const std::string token = next_token(reader, block_buffer);
    if (!token.empty() && token[0] == '"') {
        emit_word(widen16(find_behaviour(reader.names, strip_quotes_1999(token))));
    } else if (begins_like_number(token)) {
        emit_word(number_value(token));
    } else {
        emit_word(static_cast<uint32_t>(lookup_symbol(token).value));
    }
    step_one_byte();
}

void Compiler1999::compile_change_of_plan() {
    const std::string plan_token = next_token(reader, block_buffer);
    emit_string(plan_token);
    const std::string behaviour_token = next_token(reader, block_buffer);
    // The original copies the plan token into a 172-byte buffer that the
    // behaviour token follows.
    std::string plan = plan_token.size() >= 172 ? plan_token.substr(0, 172) + behaviour_token : plan_token;
    if (begins_like_number(behaviour_token)) {
        uint32_t value = 0;
        bool bare = false;
        if (!parse_number(behaviour_token, value, &bare) || bare)
            throw Hazard{"undefined", "CHANGE_OF_PLAN's behaviour number '" + behaviour_token +
                                          "' does not parse; the original emits a stale stack value"};
        emit_word(value);
    } else {
        const std::string behaviour = strip_quotes_1999(behaviour_token);
        const std::string plan_name = strip_quotes_1999(plan);
        emit_word(widen16(resolve_plan_behaviour(plan_name, behaviour)));
    }
    step_one_byte();
}

// ---------------------------------------------------------------------------
// Flat statements

bool Compiler1999::compile_token(int32_t nesting) {
    check_inside_block(nesting);
    const std::string token = next_token(reader, flat_buffer);
    for (int32_t& c : counters) ++c;

    if (!token.empty() && token[0] == '"') {
        const std::string s = strip_quotes_1999(token);
        if (const int32_t i = find_name(reader.names, kLocalRealNamesOffset1999, 500, s); i >= 0) {
            emit_word(0xEDCB0000u + static_cast<uint32_t>(i));
        } else if (const int32_t j = find_name(reader.names, kInteractorNamesOffset1999, 1200, s); j >= 0) {
            emit_word(0xDCBA0000u + static_cast<uint32_t>(j));
        } else if (counters[kDeclareBehaviour] == 3) {
            emit_string(token);
        } else if (counters[kChangeOfPlan] == 2) {
            emit_string(token);
            last_symbol = s;
            long_symbol = false;
        } else if (counters[kChangeOfPlan] == 3) {
            if (!last_symbol)
                throw Hazard{"undefined",
                             "CHANGE_OF_PLAN names no plan; the original reads a stale stack buffer"};
            if (long_symbol)
                throw Hazard{
                    "undefined",
                    "CHANGE_OF_PLAN's plan name comes from a symbol of 36+ characters, stored without a "
                    "terminator: the original reads on into its stack"};
            std::string plan = *last_symbol;
            if (plan.size() >= 40) plan = plan.substr(0, 40) + token;
            emit_word(widen16(resolve_plan_behaviour(plan, s)));
        } else if (counters[kChangeToBehaviour] == 2 || counters[kChangeToNewBehaviour] == 2) {
            emit_word(widen16(find_behaviour(reader.names, s)));
        } else if (counters[kSetInteractorParam] == 3) {
            if (s.size() > 30)
                throw Hazard{"corrupt", "the original builds \"Could not find interactor named: " + s +
                                            "\" in a 64-byte stack buffer"};
            throw Thrown{"Could not find interactor named: " + s};
        } else {
            emit_string(token);
        }
        return true;
    }

    if (is_symbol_name(token)) {
        const LookedUpSymbol record = lookup_symbol(token);
        last_symbol = record.name;
        long_symbol = record.name.size() >= 36;
        if (record.value == -1 && !starts_with(token, "id_MSG_")) return true;
        if (is_send_function(record.name)) counters[kSend] = 0;
        if (counters[kDeclareLocalReals] == 1) {
            uint32_t ignored = 0;
            if (!parse_number(token, ignored)) throw Thrown{"expected arg enumeration of localvars."};
        }
        if (pending_message)
            emit_message_block(record);
        else
            emit_word(operand_value(record));
        if (counters[kSend] == 1) {
            apply_target_rule(static_cast<uint32_t>(record.value), token, pending_message);
        } else if (counters[kSend] == 2) {
            load_message_table(options.object, false);
            pending_message = false;
        }
    }
    if (begins_like_number(token)) emit_word(number_value(token));
    if (const KeywordRow* row = find_keyword(token)) {
        switch (row->node_id) {
            case node_ids::DECLARE_BEHAVIOR:
                counters[kDeclareBehaviour] = 0;
                break;
            case node_ids::CHANGE_TO_BEHAVIOR:
                counters[kChangeToBehaviour] = 0;
                break;
            case node_ids::CHANGE_TO_NEW_BEHAVIOR:
                counters[kChangeToNewBehaviour] = 0;
                break;
            case node_ids::CHANGE_OF_PLAN:
                counters[kChangeOfPlan] = 0;
                break;
            case node_ids::DECLARE_LOCAL_REALS:
                counters[kDeclareLocalReals] = 0;
                break;
            case node_ids::SET_INTERACTOR_PARAM:
                counters[kSetInteractorParam] = 0;
                break;
            default:
                break;
        }
        emit_keyword(*row);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Operands

LookedUpSymbol Compiler1999::lookup_symbol(std::string_view name) const {
    const std::string lower = to_lower(name);
    const auto& specials = special_index();
    if (auto it = specials.find(lower); it != specials.end()) {
        const SpecialName& row = special_names()[it->second];
        return {row.name, static_cast<int32_t>(row.value)};
    }
    if (auto it = symbol_index.find(lower); it != symbol_index.end()) return visible[it->second];
    if (auto it = message_index.find(message_key(name)); it != message_index.end())
        return message_table[it->second];
    return {};
}

uint32_t Compiler1999::operand_value(const LookedUpSymbol& record) {
    const auto value = static_cast<uint32_t>(record.value);
    if (starts_with(record.name, "id_PRN_")) return value | 0xFEDD0000u;
    if (starts_with(record.name, "id_PRT_")) return value | 0xFEDC0000u;
    return value;
}

uint32_t Compiler1999::number_value(std::string_view token) {
    uint32_t value = 0;
    bool bare = false;
    if (!parse_number(token, value, &bare)) throw Thrown{"Bad number in plan: "};
    if (bare)
        throw Hazard{"undefined",
                     "'" + std::string(token) +
                         "': sscanf(\"%x\") finds no digits and the original emits a stack address"};
    return value;
}

void Compiler1999::emit_value_token(std::string_view token) {
    if (is_symbol_name(token))
        emit_word(operand_value(lookup_symbol(token)));
    else if (begins_like_number(token))
        emit_word(number_value(token));
}

void Compiler1999::emit_keyword(const KeywordRow& row) {
    emit_word(kInstructionMarker);
    emit_word(row.node_id);
}

void Compiler1999::emit_string(std::string_view token) {
    const size_t q = token.size() < 2 ? std::string_view::npos : token.find('"', 1);
    if (q == std::string_view::npos)
        throw Hazard{"undefined", "string " + std::string(token) +
                                      " has no closing quote; the original reads on into stale stack bytes"};
    emit_word(kStringMarker);
    for (size_t i = 1; i < q; ++i) {
        const char c = token[i];
        emit_word(c == '_' ? 0x20u
                           : static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c))));
    }
    emit_word(0);
}

void Compiler1999::load_message_table(int32_t object, bool explicit_object) {
    message_table.clear();
    message_index.clear();
    const Scene* scene = options.scene;
    if (scene == nullptr) return;
    if (!explicit_object && object < 0) return;
    const int32_t i = static_cast<int16_t>(static_cast<uint32_t>(object) & 0xFFFF);
    if (i < 0 || static_cast<size_t>(i) >= scene->objects.size())
        throw Hazard{"crash",
                     "no object " + std::to_string(i) + " in the scene: the original reads a null object"};
    const int32_t t = scene->objects[static_cast<size_t>(i)].type;
    if (t < 0 || static_cast<size_t>(t) >= scene->types.size())
        throw Hazard{"crash", "object " + std::to_string(i) + " has no type in the scene"};
    const auto& messages = scene->types[static_cast<size_t>(t)].message_names;
    for (size_t j = 0; j < messages.size(); ++j) {
        const auto value = static_cast<int32_t>(j + 4);
        std::string name = messages[j];
        if (name.size() >= 36) {
            name.resize(36);
            for (int b = 0; b < 4; ++b) {
                const auto byte = static_cast<char>((static_cast<uint32_t>(value) >> (8 * b)) & 0xFF);
                if (byte == 0) break;
                name.push_back(byte);
            }
        }
        message_index.emplace(message_key(name), message_table.size());
        message_table.push_back({std::move(name), value});
    }
}

void Compiler1999::emit_message_block(const LookedUpSymbol& record) {
    const Scene* scene = options.scene;
    emit_word(kInstructionMarker);
    emit_word(node_ids::DataBlock);
    emit_word(scene == nullptr ? 0u : static_cast<uint32_t>(scene->types.size()));
    if (scene == nullptr) return;
    if (type_message_index.size() != scene->types.size()) {
        type_message_index.assign(scene->types.size(), {});
        for (size_t t = 0; t < scene->types.size(); ++t) {
            const auto& names = scene->types[t].message_names;
            for (size_t j = 0; j < names.size(); ++j) type_message_index[t].emplace(message_key(names[j]), j);
        }
    }
    const std::string key = message_key(record.name);
    for (const KeyedNameMap<size_t>& messages : type_message_index) {
        uint32_t word = 0xFFFFFFFFu;
        if (!record.name.empty()) {
            if (const auto it = messages.find(key); it != messages.end())
                word = static_cast<uint32_t>(it->second + 4);
        }
        emit_word(word);
    }
}

void Compiler1999::apply_target_rule(uint32_t value, std::string_view token, bool& pending) {
    if (value == 0xFFFFu || value == 0xABCDABCEu || starts_with(token, "id_PRN_") ||
        starts_with(token, "id_PRT_"))
        pending = true;
    else
        load_message_table(static_cast<int32_t>(value), true);
}

uint16_t Compiler1999::resolve_plan_behaviour(const std::string& plan, const std::string& behaviour) {
    const std::string key = to_lower(plan);
    auto it = plan_sources.find(key);
    if (it == plan_sources.end()) {
        std::optional<std::string> answer;
        // A name that could leave the plans folder is never handed to the
        // caller's callable; it is a plan that cannot be opened.
        if (options.plan_source && plan_name_is_safe(plan)) answer = options.plan_source(plan);
        it = plan_sources.emplace(key, std::move(answer)).first;
    }
    if (!it->second) throw Thrown{"This Plan file could not be opened: Data\\Plans\\" + plan + ".txt"};
    SourceReader other(true);
    load_source_1999(other, *it->second, plan, false);
    try {
        prescan(other);
    } catch (const Hazard& h) {
        throw Hazard{h.kind, "in plan " + plan + ": " + h.message};
    }
    return find_behaviour(other.names, behaviour);
}

}  // namespace ortex::cc
