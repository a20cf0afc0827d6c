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
    std::vector<int32_t> word_owner;

    void run(const std::vector<PrescanNote>& prescan_notes);

    static std::string keyword_name(uint32_t node_id);
    int32_t word_position(int64_t word_index) const;
    std::string word_text(const TokenRecord& token) const;
    void note(std::string_view check, std::string message, int32_t position);

    void check_tokens();
    bool check_count_ranges(size_t& index, Node& node, int depth);
    void check_structure();
    void check_operands(const Node& node);
    void check_counts(const Node& statement);
    void check_namespaces(const Node& statement, size_t operand, int32_t ns, std::string_view role);

private:
    const TokenRecord* owner_of(int64_t word_index) const;
};

void lint(std::string_view source, const OriginalSymbols& symbols, const std::vector<TokenRecord>& tokens,
          const std::vector<uint32_t>& words, const std::vector<PrescanNote>& prescan_notes, bool faithful,
          std::vector<Diagnostic>& diagnostics);

}  // namespace ortex::cc
