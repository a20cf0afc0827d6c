#pragma once
// The compiler of the braced 1998/1999 rules (dialects 2 and 3). It keeps the
// fixed buffers of the original 1999 compiler (256-byte tokens, a 70400-byte
// name table, 300000 output words, 399998-byte sources) and raises a Hazard
// wherever the original would have hung, crashed or read stale memory.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/KeyedHash.h"
#include "plantools/Compile.h"
#include "plantools/Diagnostic.h"
#include "plantools/OriginalImage.h"
#include "plantools/keywords.h"

namespace ortex {

// The dialect whose name (exact case) is the text, or nothing.
std::optional<uint8_t> dialect_from_name(std::string_view text);

}  // namespace ortex

namespace ortex::cc {

inline constexpr int32_t kNameTableSize1999 = 70400;
inline constexpr int32_t kLocalRealNamesOffset1999 = 16000;
inline constexpr int32_t kInteractorNamesOffset1999 = 32000;
inline constexpr int32_t kNameRows1999 = 2200;
inline constexpr int32_t kSourceLimit1999 = 399998;
inline constexpr uint32_t kOutputLimit1999 = 300000;
inline constexpr size_t kVisibleSymbols1999 = 5000;
inline constexpr int32_t kMaxBlockDepth1999 = 1200;

using TokenBuffer = std::array<uint8_t, 256>;

// One source text under reading, with the name table of the plan when the
// reader belongs to the compiler.
class SourceReader {
public:
    explicit SourceReader(bool with_names = true);

    std::string text;
    int32_t length = 0;
    int32_t position = 0;
    bool past_end = false;
    std::vector<uint8_t> names;

    // The byte at a position, or -1 outside the text.
    int byte_at(int64_t pos) const {
        return pos >= 0 && pos < length ? static_cast<unsigned char>(text[static_cast<size_t>(pos)]) : -1;
    }
    int current() const { return byte_at(position); }
    // No byte, or a zero byte, at the position.
    bool at_end() const { return current() <= 0; }
    bool at_comment() const;
    void skip_separators();

    void skip_line();
    void store_name(int64_t offset, std::string_view name, std::string_view section);
    // The row text from a byte of the name table up to the next zero byte.
    std::string row_text(int64_t first_byte) const;
};

void load_source_1999(SourceReader& reader, std::string_view text, const std::string& name, bool symbol_file);

std::string strip_quotes_1999(std::string_view token);
bool is_symbol_name(std::string_view token);
bool begins_like_number(std::string_view token);

// A symbol name as the original's 40-byte rows present it: a name of 36
// characters or more runs on into its value bytes and the following rows.
std::string seen_symbol_name(const SymbolRecords& records, size_t i);

int32_t find_name(const std::vector<uint8_t>& table, int32_t first_byte, int32_t rows, std::string_view name);
uint16_t find_behaviour(const std::vector<uint8_t>& table, std::string_view name);

CompileResult compile_1999(std::string_view source, const OriginalSymbols& symbols,
                           const CompileOptions& options);

struct LookedUpSymbol {
    std::string name;
    int32_t value = -1;
};

class Compiler1999 {
public:
    Compiler1999(const OriginalSymbols& symbols, const CompileOptions& options, std::string_view source);

    CompileResult run();

    static std::string next_token(SourceReader& reader, TokenBuffer& buffer);
    static void prescan(SourceReader& reader);

    void emit(uint32_t index, uint32_t value);
    uint32_t reserve_count();
    void emit_word(uint32_t value) { emit(count++, value); }

    // Statements.
    bool compile_block(int32_t depth, int32_t nesting);
    uint16_t compile_children(int32_t depth, int32_t nesting);
    bool compile_token(int32_t nesting);
    void check_inside_block(int32_t nesting) const;

    // Operands.
    LookedUpSymbol lookup_symbol(std::string_view name) const;
    static uint32_t operand_value(const LookedUpSymbol& record);
    static uint32_t number_value(std::string_view token);
    void emit_value_token(std::string_view token);
    void emit_keyword(const KeywordRow& row);
    void emit_string(std::string_view token);
    void load_message_table(int32_t object, bool explicit_object);
    void emit_message_block(const LookedUpSymbol& record);
    uint16_t resolve_plan_behaviour(const std::string& plan, const std::string& behaviour);

    const OriginalSymbols& symbols;
    const CompileOptions& options;
    std::string_view source;
    bool dialect3 = false;
    SourceReader reader;
    std::vector<uint32_t> words;
    uint32_t count = 0;
    bool flat = false;
    std::array<int32_t, 7> counters{100, 100, 100, 100, 100, 100, 100};
    bool pending_message = false;
    std::optional<std::string> last_symbol;
    bool long_symbol = false;
    TokenBuffer flat_buffer{};
    TokenBuffer block_buffer{};
    std::vector<LookedUpSymbol> visible;
    KeyedNameMap<size_t> symbol_index;
    std::vector<LookedUpSymbol> message_table;
    // The lower-case form of each message's name (up to a zero byte, where a
    // case-blind compare stops) to its first place in message_table.
    KeyedNameMap<size_t> message_index;
    // Each scene type's messages likewise, made at the first message block.
    std::vector<KeyedNameMap<size_t>> type_message_index;
    KeyedNameMap<std::optional<std::string>> plan_sources;
    std::vector<Diagnostic> notes;

private:
    enum Counter {
        kDeclareBehaviour = 0,
        kChangeToBehaviour,
        kChangeToNewBehaviour,
        kChangeOfPlan,
        kSetInteractorParam,
        kDeclareLocalReals,
        kSend
    };

    const KeywordRow* find_keyword(std::string_view token) const;
    void handle_comment();
    void compile_call(uint32_t count_index);
    void compile_data(uint32_t count_index);
    void compile_behaviour_operand();
    void compile_change_of_plan();
    void apply_target_rule(uint32_t value, std::string_view token, bool& pending);
    void step_one_byte();
    CompileResult fail(std::string code, std::string message);

    std::string_view phase_ = "read";
};

}  // namespace ortex::cc
