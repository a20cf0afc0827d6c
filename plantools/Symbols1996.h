#pragma once
// The symbol files of the original game folder, read the way the original
// 1996 compiler's LoadSymbols read them, into OriginalSymbols.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plantools/OriginalImage.h"

namespace ortex {
class Vocabulary;
}

namespace ortex::cc {

struct Scene;

// A symbol file's text, or none. The text read from the installation is the
// door's own bytes, shared rather than copied: a list of megabytes is held
// once however many parses read it.
class SymbolText {
public:
    SymbolText() = default;
    SymbolText(std::nullopt_t) {}
    SymbolText(std::string text) : m_text(std::make_shared<const std::string>(std::move(text))) {}
    SymbolText(const char* text) : SymbolText(std::string(text)) {}
    SymbolText(std::shared_ptr<const std::string> text) : m_text(std::move(text)) {}
    SymbolText(std::optional<std::string> text) {
        if (text) m_text = std::make_shared<const std::string>(std::move(*text));
    }

    explicit operator bool() const { return m_text != nullptr; }
    bool has_value() const { return m_text != nullptr; }
    const std::string& operator*() const { return *m_text; }
    const std::string* operator->() const { return m_text.get(); }

private:
    std::shared_ptr<const std::string> m_text;
};

struct SymbolFiles {
    SymbolText reserved_ids;
    SymbolText enum_ids;
    SymbolText anim_assm;
    SymbolText snd_files;
    SymbolText info_text;
};

// Writes symbol rows into the image at the original's positions and keeps
// the records beside them.
class SymbolRowWriter {
public:
    explicit SymbolRowWriter(OriginalSymbols& symbols);

    void add(const std::string& name, int32_t value, const SymbolSource& source);
    void finish(bool faithful, std::vector<std::string>* warnings);

    SymbolImage& image;
    OriginalSymbols& symbols;
    int32_t count = 0;
};

// rows_only (not faithful): no record a row, as OriginalSymbols::rows_only.
OriginalSymbols load_symbols_1996(const std::string& game_dir, std::string* error, bool faithful,
                                  bool rows_only = false);
// Dialects 2 and 3 read their files with the 1999 symbol-file model; every
// other dialect loads the 1996 files.
OriginalSymbols load_symbols_1999(const std::string& game_dir, uint8_t dialect, std::string* error,
                                  const Scene* scene = nullptr);
OriginalSymbols parse_symbol_file(const SymbolFiles& files, uint8_t dialect, const Scene* scene = nullptr);
OriginalSymbols parse_symbols_1996(const SymbolFiles& files, bool faithful, bool rows_only = false);

// Reads a symbol file of the game folder, every name found whatever its case.
// False when there is none; when one is there but refused (a folder, a pipe, a
// device, a runaway file), *refused also receives the first such reason.
bool read_game_file(const std::string& game_dir, const std::string& relative, SymbolText& text,
                    std::string* refused = nullptr);
std::string find_entry_nocase(const std::string& folder, const std::string& name);

void load_symbol_text(OriginalImage& image, const std::string& text);
// Reads one token through the sink and applies the 40-byte check: faithful,
// a long token ends the load; otherwise it becomes a warning.
std::string read_symbol_token(OriginalImage& image, TokenSink& sink, bool faithful,
                              std::vector<std::string>* warnings);
std::string trailing_identifier(const std::string& text, int64_t end);

OriginalSymbols symbols_from_vocabulary(const Vocabulary& vocabulary);

// The part of a path after its last '/' or '\'.
std::string path_file_name(const std::string& path);
// The first text of the list equal to the name ignoring ASCII case, or null.
const std::string* find_nocase_in(const std::vector<std::string>& list, const std::string& name);

}  // namespace ortex::cc
