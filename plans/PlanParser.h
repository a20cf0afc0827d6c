#pragma once
// The game's own reader of plan symbols: the enumerations, animation
// assembly names, sounds and HUD texts, each numbered as the plan compiler
// numbers it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct PlanSymbolRow {
    std::string name;
    int32_t value = -1;
};

class PlanParser {
public:
    static constexpr std::size_t kTextCapacity = 80000;
    static constexpr std::size_t kMaxSymbols = 2099;
    static constexpr std::size_t kMaxToken = 39;
    static constexpr std::size_t kMaxName = 35;

    PlanParser();

    // Replaces the text; throws when it does not fit the text buffer.
    void SetText(std::string_view text);
    void SkipSeparators();
    void SkipLine();
    // The next token; empty at the end of the text.
    std::string ReadToken();
    bool AtEnd() const { return m_cursor >= m_text.size(); }

    // The four symbol files in order; a missing one (nullopt) leaves the
    // text and cursor of the one before.
    void LoadSymbolTexts(const std::array<std::optional<std::string>, 4>& files);

    PlanSymbolRow LookupSymbol(std::string_view name) const;
    const PlanSymbolRow* FindSymbolByValue(int32_t value, std::string_view prefix) const;
    const std::vector<PlanSymbolRow>& Symbols() const { return m_symbols; }

private:
    bool AtCommentStart() const;
    bool IsSeparator(std::size_t at) const;
    void AddSymbol(std::string name, int32_t value);

    std::string m_text;
    std::size_t m_cursor = 0;
    std::vector<PlanSymbolRow> m_special;
    std::vector<PlanSymbolRow> m_symbols;
};

// Reads "Data\enumIDs.h", "Data\AnimData\Animassm.txt", "Data\Sndfiles.lst"
// and "Data\Infobtxt.lst" through the file layer. Throws a text when one is
// too large.
void LoadPlanSymbols(PlanParser& parser);
