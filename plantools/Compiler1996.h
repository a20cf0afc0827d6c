#pragma once
// The compiler of the 1996 rules (dialects 0 and 1). In dialect 1 it also
// models the faults of the original 1996 compiler: stale bytes picked up by
// unterminated strings, tokens that overrun their buffers, tables that spill
// into their neighbours and output that overruns its buffer.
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
#include "plantools/numbers.h"

namespace ortex::cc {

struct PrescanNote {
    std::string code;
    std::string message;
    int32_t position = 0;
};

struct TokenRecord {
    enum Kind : uint8_t {
        kEmpty = 0,
        kKeyword = 1,
        kSymbol = 2,
        kNumber = 3,
        kString = 4,
        kOther = 5,
        kBrace = 6
    };
    enum StringKind : uint8_t {
        kNotString = 0,
        kCharacters = 1,
        kLocalReal = 2,
        kInteractor = 3,
        kDeclaredBehaviour = 4,
        kPlanName = 5,
        kPlanBehaviour = 6,
        kBehaviour = 7,
        kInteractorParam = 8,
    };
    uint8_t kind = kEmpty;
    uint8_t string_kind = kNotString;
    std::string text;
    int32_t start = 0;
    int32_t end = 0;
    uint32_t node_id = 0;
    uint64_t first_word = 0;
    uint64_t end_word = 0;
    std::string source;
    bool special = false;
    bool stale_string = false;
    bool stale_unknown = false;
};

// The three name tables of one plan. In the faithful model they are the
// image's rows, so that an overlong name or an overfull table spills over its
// neighbours as it did in the original; otherwise plain arrays.
class NameTables {
public:
    enum class Table { kBehaviour, kLocalReal, kInteractor };

    OriginalImage* image = nullptr;
    bool faithful = false;
    std::vector<std::string> behaviour_names;
    std::vector<std::string> local_real_names;
    std::vector<std::string> interactor_names;

    static int32_t offset_of(Table table);
    static std::string_view name_of(Table table);

    void store(Table table, int32_t row, const std::string& name);
    int32_t find(Table table, int32_t row_count, const std::string& name) const;
    uint16_t find_behaviour(const std::string& name) const;

private:
    std::vector<std::string>& array(Table table);
    const std::vector<std::string>& array(Table table) const;
    int32_t first_row(Table table, const std::string& name) const;

    mutable std::array<KeyedNameMap<int32_t>, 3> m_index;
    mutable std::array<bool, 3> m_indexValid{};
};

// Copies a name and its terminating 0 into the image at an offset; a write
// that would leave the modelled object is the heap corruption of the original.
void put_string(OriginalImage& image, int64_t offset, std::string_view name, std::string_view table_name);

// The inner text of a string token, taken the way the original did: the last
// character is dropped whether or not it is a quote, and the sink's copy gets
// a 0 over it.
std::string strip_quotes(TokenSink& sink, std::string& token);

// The first 20 characters of a token, as the original's messages quote it.
std::string token_prefix(std::string_view token);

// Begins with "id", "_", "A_" or "AA_" (case-sensitive).
bool is_symbol_like(std::string_view token);

class Compiler1996 {
public:
    static constexpr size_t kPrescanFrameSize = 56;
    static constexpr size_t kFrameSize = 60;

    // The state of one prescan run and its model of the original's stack frame.
    struct Prescan {
        OriginalImage* image = nullptr;
        NameTables* names = nullptr;
        std::vector<PrescanNote>* notes = nullptr;
        std::array<uint8_t, kPrescanFrameSize> frame{};
        std::array<uint8_t, kPrescanFrameSize> frame_mask{};
        std::string token;
        TokenSink sink{};
        int16_t behaviour_count = 0;
        int16_t message_slot = 0;
        int16_t interactor_count = 0;

        int16_t local_count() const;
        void set_local_count(int32_t value);
    };

    Compiler1996(const OriginalSymbols& symbols, const CompileOptions& options, std::string_view source);
    // The name tables point into the compiler's own image.
    Compiler1996(const Compiler1996&) = delete;
    Compiler1996& operator=(const Compiler1996&) = delete;

    CompileResult run();

    const OriginalSymbols& symbols;
    const CompileOptions& options;
    std::string_view source;
    LineIndex lines;
    bool faithful = false;
    OriginalImage image;
    NameTables names;
    std::array<int16_t, 5> counters{100, 100, 100, 100, 100};
    std::array<uint8_t, kFrameSize> frame{};
    std::array<uint8_t, kFrameSize> frame_known{};
    int32_t chain_word = -1;
    std::string plan_name;
    std::vector<TokenRecord> tokens;
    std::vector<PrescanNote> prescan_notes;
    std::vector<Diagnostic> warnings;
    KeyedNameMap<int32_t> symbol_rows;
    KeyedNameMap<int32_t> special_rows;
    KeyedNameMap<std::optional<std::string>> plan_sources;

    // The first pass: collects the names that strings may refer to later.
    static void prescan(Prescan& state);
    static void init_prescan(Prescan& state, OriginalImage& image, NameTables& names,
                             std::vector<PrescanNote>* notes);

    void fill_symbol_maps();
    int32_t lookup_symbol(const std::string& name) const;
    int32_t lookup_keyword(const std::string& text) const;

    void compile_token();
    void emit(int64_t index, uint32_t value);
    bool emit_string(TokenSink& sink, const std::string& token, TokenRecord& record);
    void resolve_plan_behaviour(TokenSink& sink, std::string& token, TokenRecord& record);

    void note(std::string_view check, std::string message, int32_t position);
    void flush_notes(CompileResult& result);
    CompileResult fail(std::string_view phase, std::string_view code, std::string message);

private:
    enum Counter {
        kDeclareBehaviour = 0,
        kChangeToBehaviour,
        kChangeOfPlan,
        kSetInteractorParam,
        kDeclareLocals
    };
    std::string_view m_phase = "read";
};

}  // namespace ortex::cc
