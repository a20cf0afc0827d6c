#pragma once
// Warnings where the words a 1996 compile produced differ from what the text
// seems to say. Reads the compiler's token records and words; never changes them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plantools/Compiler1996.h"
#include "plantools/Diagnostic.h"

namespace ortex::cc {

class PlanLint {
public:
    struct Node {
        enum Kind : int32_t { kValue = 0, kString = 1, kStatement = 2 };
        int32_t kind = kValue;
        size_t first_word = 0;
        uint32_t node_id = 0;
        uint32_t count_word = 0;
        int64_t count_index = -1;
        std::vector<Node> children;
    };

    PlanLint(std::string_view source, const OriginalSymbols& symbols, const std::vector<TokenRecord>& tokens,
             const std::vector<uint32_t>& words, std::vector<Diagnostic>& diagnostics, bool faithful);

    std::string_view source;
    LineIndex lines;
    const OriginalSymbols& symbols;
    const std::vector<TokenRecord>& tokens;
    const std::vector<uint32_t>& words;
    std::vector<Diagnostic>& diagnostics;
    bool faithful = false;
    // The dialect whose keywords name the statements in the messages.
    uint8_t dialect = 0;
    // Only the checks of the counts against the words, for a compile that keeps
    // no token records.
    bool counts_only = false;
    // Statements nested deeper are not read.
    int max_depth = 200;
    std::vector<int32_t> word_owner;

    void run(const std::vector<PrescanNote>& prescan_notes);

    std::string keyword_name(uint32_t node_id) const;
    int32_t word_position(int64_t word_index) const;
    std::string word_text(const TokenRecord& token) const;
    void note(std::string_view check, std::string message, int32_t position);

    void check_tokens();
    bool check_count_ranges(size_t& index, Node& node, int depth);
    void check_structure();
    void check_operands(const Node& node);
    void check_references(const Node& node);
    void check_counts(const Node& statement);
    void check_namespaces(const Node& statement, size_t operand, int32_t ns, std::string_view role);

private:
    const TokenRecord* owner_of(int64_t word_index) const;
};

void lint(std::string_view source, const OriginalSymbols& symbols, const std::vector<TokenRecord>& tokens,
          const std::vector<uint32_t>& words, const std::vector<PrescanNote>& prescan_notes, bool faithful,
          std::vector<Diagnostic>& diagnostics);

// The lint's checks of the statements' counts alone, for the 1998/1999
// compiler, which keeps no token records: where the game would read a count
// otherwise than the words were written (beyond its low 15 bits, running past
// the end or taking in END_PLAN, leaving operands at the top level). The
// warnings carry no position; they are appended in the order they are found.
void lint_counts(const OriginalSymbols& symbols, uint8_t dialect, const std::vector<uint32_t>& words,
                 std::vector<Diagnostic>& diagnostics);

}  // namespace ortex::cc
