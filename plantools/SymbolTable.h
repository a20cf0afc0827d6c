#pragma once
// The decompiler's symbol context: every symbol of a game folder's symbol
// files with its value and enumeration, read with the original 1996
// loader's token rules, plus the operand hints.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "plantools/OriginalImage.h"
#include "plantools/vocabulary.h"

namespace ortex {

namespace cc {
struct Scene;
}

// A short action name and an operand position (0 is the action itself).
struct HintKey {
    std::string action;
    int32_t position = 0;
    bool operator<(const HintKey& other) const {
        return action != other.action ? action < other.action : position < other.position;
    }
};

// Records by the lower case of their names: slots of a record's number and
// the name's keyed hash, the names themselves the records' own.
class RecordIndex {
public:
    void reserve(std::size_t names);
    // The record kept for the lower-case name: the one there already, or
    // record, newly taken.
    uint32_t emplace(std::string_view lower, uint32_t record, const cc::SymbolRecords& records,
                     bool& inserted);
    const uint32_t* find(std::string_view lower, const cc::SymbolRecords& records) const;
    std::size_t size() const { return m_count; }

private:
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    struct Slot {
        uint32_t record = kEmpty;
        uint32_t hash = 0;
    };
    std::size_t slot_of(std::string_view lower, uint32_t hash, const cc::SymbolRecords& records) const;
    void rehash(std::size_t slots);

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
};

class SymbolTable {
public:
    SymbolTable();

    void add_symbol(const std::string& name, int32_t value, const std::string& source);
    // The same into the enumeration the source names, found once by the
    // caller: a block of a million members looks its type name up once.
    void add_symbol(const std::string& name, int32_t value, const cc::SymbolSource& source, Enum& target);
    // Enumerations looked up by their type name to add a symbol.
    uint64_t enum_lookups = 0;
    const cc::SymbolRecord* find_symbol(const std::string& name) const;
    std::string name_of(const std::string& enum_spec, int32_t value) const;
    std::string name(uint8_t ns, int32_t value) const;
    uint16_t pronoun_tag(const std::string& name) const;
    bool is_symbol_name(const std::string& name) const;
    bool is_nonempty_symbol_name(const std::string& name) const {
        return !name.empty() && is_symbol_name(name);
    }
    std::string value_text(uint8_t ns, int32_t value) const;
    bool hint_is_message(const std::string& action, int32_t position) const;

    uint8_t dialect = 0;
    std::map<HintKey, std::string> hints;
    std::shared_ptr<Vocabulary> vocabulary;
    cc::SymbolRecords records;
    RecordIndex by_lower_name;

private:
    std::string m_lower;
};

// The read position of the symbol-file reader.
class TokenCursor {
public:
    explicit TokenCursor(const std::string& text, uint64_t position = 0) : text(text), position(position) {}

    std::string next_token();
    void skip_line();
    char peek(uint64_t k = 0) const;
    bool at_comment() const;
    bool at_end() const;
    bool at_separator() const;

    const std::string& text;
    uint64_t position;
};

bool is_line_end(char c);
bool is_prn_name_1996(const std::string& name);

bool parse_hint(SymbolTable& table, const std::string& hint, std::string* error = nullptr);
void add_reserved_ids(SymbolTable& table, const cc::OriginalSymbols& symbols);

// Dialects 2 and 3 read the 1999 symbol files, with a scene's objects when given.
bool load_vocabulary(SymbolTable& table, const std::string& game_dir, std::string* error = nullptr,
                     cc::Scene* scene = nullptr, cc::OriginalSymbols* original = nullptr);
// load_vocabulary's table of a game folder in the default dialect, loaded
// once while the files it reads stay as they are and shared by every reader
// in the program: a header or a symbol list of megabytes is parsed once a
// run, however many parts of the program compile or look up plan words.
// Null, with the reason in error, when it cannot be loaded.
std::shared_ptr<const SymbolTable> shared_vocabulary(const std::string& game_dir,
                                                     std::string* error = nullptr);
bool fill_vocabulary(SymbolTable& table, const std::string& enum_ids, const std::string& anim_assm,
                     const std::string& snd_files, const std::string& info_text, std::string* error = nullptr,
                     const std::string& reserved_ids = {}, cc::Scene* scene = nullptr,
                     cc::OriginalSymbols* original = nullptr);
// Finds a path below a folder whatever the case of its components.
bool find_file_nocase(const std::string& folder, const std::vector<std::string>& components,
                      std::string& path);
bool load_enum_headers(SymbolTable& table, const std::string& folder, std::string* error = nullptr,
                       cc::Scene* scene = nullptr, cc::OriginalSymbols* original = nullptr);
bool load_enum_header(SymbolTable& table, const std::string& path, std::string* error = nullptr);
bool load_list_file(SymbolTable& table, const std::string& type_name, const std::string& path,
                    std::string* error = nullptr);
bool load_scene_file(cc::Scene& scene, const std::string& path, std::string* error = nullptr);

std::string lower_case(std::string text);
std::string upper_stem(const std::string& path);

}  // namespace ortex
