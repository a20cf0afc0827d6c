#pragma once
// The modelled memory of the original 1996 plan compiler: its object image
// (name tables, keyword, special-name and symbol rows), its source buffer and
// the output words behind it, plus the token reader that worked on them.
//
// The model reproduces what the original did wrong, but it never leaves its
// own arrays: every walk over the image stops at the image's end and raises
// the "corrupt" Hazard instead, and offsets are computed 64 bits wide.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace ortex::cc {

// A fault of the original compiler: "hang", "crash", "corrupt" or "undefined".
// Deliberately not a standard exception.
struct Hazard {
    std::string kind;
    std::string message;
};

// An error text the original compiler raised itself, with its exact wording.
struct Thrown {
    std::string message;
};

// Fixed offsets of the original object.
inline constexpr int32_t behaviour_names_offset = 24;
inline constexpr int32_t local_real_names_offset = 1944;
inline constexpr int32_t interactor_names_offset = 3864;
inline constexpr int32_t keyword_rows_offset = 8668;
inline constexpr int32_t special_rows_offset = 15868;
inline constexpr int32_t symbol_rows_offset = 19068;
inline constexpr int32_t behaviour_name_rows = 60;
inline constexpr int32_t local_real_name_rows = 60;
inline constexpr int32_t interactor_name_rows = 150;
inline constexpr int32_t name_entry_size = 32;
inline constexpr int32_t row_size = 40;
inline constexpr int32_t message_interactor_row_size = 640;
inline constexpr int32_t message_interactor_entries = 20;
inline constexpr int32_t default_symbol_area_end = 103068;
inline constexpr int32_t default_image_size = 141468;
// Room for 61 message-interactor rows behind the symbol area after a load.
inline constexpr int32_t message_interactor_area = 39040;
inline constexpr int32_t source_buffer_size = 80000;
// The faithful loader refuses texts of this many bytes or more.
inline constexpr int32_t source_text_limit = 79999;
// The original's 120000-byte output buffer followed the source buffer.
inline constexpr int64_t output_area_end = 200000;
inline constexpr uint32_t keyword_marker = 0xABCDEFFFu;

// The buffer into which the original copied a token, with the memory around
// it, so that the owner can see how far a long token's copy would have run.
// data (and mask, when given) must hold offset + capacity bytes; nothing
// outside them is ever touched.
struct TokenSink {
    uint8_t* data = nullptr;
    int32_t offset = 0;
    int32_t capacity = 0;
    int32_t limit = -1;
    int32_t max_index = -1;
    bool overflow = false;
    uint8_t* mask = nullptr;

    void put(int32_t index, uint8_t byte);
    uint8_t get(int32_t index) const;
};

// The image's bytes, shared by its copies until one of them writes: a compile
// copies the symbols' image to work in, and must not pay for the symbols' rows
// (a long sound list makes megabytes of them) each time, when it only reads
// them. Reads through a const path never copy; a write copies once.
class SharedBytes {
public:
    SharedBytes() : m_bytes(std::make_shared<std::vector<uint8_t>>()) {}

    std::size_t size() const { return m_bytes->size(); }
    std::size_t capacity() const { return m_bytes->capacity(); }
    bool empty() const { return m_bytes->empty(); }
    const uint8_t* data() const { return m_bytes->data(); }
    const uint8_t& operator[](std::size_t i) const { return (*m_bytes)[i]; }
    std::vector<uint8_t>::const_iterator begin() const { return m_bytes->cbegin(); }
    std::vector<uint8_t>::const_iterator end() const { return m_bytes->cend(); }
    operator std::span<const uint8_t>() const { return *m_bytes; }

    // The bytes to write to, this image's own from now on.
    std::vector<uint8_t>& own() {
        if (m_bytes.use_count() > 1) m_bytes = std::make_shared<std::vector<uint8_t>>(*m_bytes);
        return *m_bytes;
    }
    uint8_t* data() { return own().data(); }
    uint8_t& operator[](std::size_t i) { return own()[i]; }
    uint8_t& back() { return own().back(); }
    std::vector<uint8_t>::iterator begin() { return own().begin(); }
    std::vector<uint8_t>::iterator end() { return own().end(); }
    operator std::span<uint8_t>() { return own(); }
    void assign(std::size_t n, uint8_t value) { own().assign(n, value); }
    void resize(std::size_t n, uint8_t value = 0) { own().resize(n, value); }

    friend bool operator==(const SharedBytes& a, const SharedBytes& b) {
        return a.m_bytes == b.m_bytes || *a.m_bytes == *b.m_bytes;
    }

private:
    std::shared_ptr<std::vector<uint8_t>> m_bytes;
};

struct OriginalImage {
    SharedBytes bytes;
    std::vector<char> source;
    int32_t source_length = 0;
    int32_t position = 0;
    int32_t word_count = 0;
    std::vector<uint32_t> words;
    int32_t size = 0;
    int32_t symbol_area_end = 0;
    int32_t symbol_rows_end = 0;
    bool faithful = false;
    bool read_past_end = false;

    // The NUL-terminated text at an offset, cut at the image's end.
    std::string string_at(int64_t offset) const;
    void clear_name_tables();

    // Bounded access to the little-endian dwords of the image; an offset
    // whose four bytes are not all inside the image raises "corrupt".
    uint32_t word_at(int64_t offset) const;
    void set_word_at(int64_t offset, uint32_t value);
    // The image byte at an offset; "corrupt" outside the image.
    uint8_t byte_at(int64_t offset) const;

    // The reader.
    char source_byte(int64_t pos) const;
    char current_byte() const;
    bool at_separator() const;
    bool at_comment() const;
    char skip_separators();
    void skip_line();
    std::string read_token(TokenSink& sink, int32_t* start = nullptr);
};

// The image that the symbols own: the loaded rows plus where loading stopped.
struct SymbolImage : OriginalImage {
    int32_t symbol_load_end = 0;
    bool rows_are_original = true;
};

// Where a symbol came from (its file or enumeration): a few texts for a
// million records, each held once. A source equal to the last one made on
// the same thread shares its text.
// One pointer wide, its text counted by its holders: a record of a short name
// is 48 bytes.
class SymbolSource {
public:
    SymbolSource() = default;
    SymbolSource(const std::string& text);
    SymbolSource(const char* text) : SymbolSource(std::string(text)) {}
    SymbolSource(const SymbolSource& other) noexcept;
    SymbolSource(SymbolSource&& other) noexcept : m_text(std::exchange(other.m_text, nullptr)) {}
    SymbolSource& operator=(SymbolSource other) noexcept {
        std::swap(m_text, other.m_text);
        return *this;
    }
    ~SymbolSource();

    const std::string& str() const;
    operator const std::string&() const { return str(); }
    friend bool operator==(const SymbolSource& a, const SymbolSource& b) { return a.str() == b.str(); }

private:
    struct Text;
    Text* m_text = nullptr;
};

struct SymbolRecord {
    std::string name;
    int32_t value = 0;
    SymbolSource source;
};
// Symbol files of a million names make a million records: kept in blocks, so
// that adding one never moves the others and never holds the list twice.
using SymbolRecords = std::deque<SymbolRecord>;

class OriginalSymbols {
public:
    OriginalSymbols();
    OriginalSymbols(const OriginalSymbols& other);
    OriginalSymbols& operator=(const OriginalSymbols& other);
    OriginalSymbols(OriginalSymbols&& other) noexcept = default;
    OriginalSymbols& operator=(OriginalSymbols&& other) noexcept = default;
    ~OriginalSymbols() = default;

    void swap(OriginalSymbols& other) noexcept;
    const std::string& namespace_enum_name(int32_t index) const;
    // The name and source of the symbol of a row (from 0), from its record
    // or, with rows_only, from the row itself.
    std::string row_name(std::size_t row, const OriginalImage& rows) const;
    const SymbolSource* row_source(std::size_t row) const;

    SymbolRecords records;
    // No record a row: the rows hold the names, and beside them are kept the
    // whole names that a row cannot give back (longer than the row, or where
    // a later file's load clears bytes) and each source once, from its first row.
    bool rows_only = false;
    std::map<std::size_t, std::string> whole_names;
    std::vector<std::pair<std::size_t, SymbolSource>> sources;
    std::unique_ptr<SymbolImage> image;
    std::vector<std::string> namespace_enums;
    std::vector<std::string> warnings;
};

OriginalImage build_original_image();

// Puts a text into the source buffer and resets the reader. The faithful
// mode keeps the original's fixed buffer and throws Thrown for texts of
// 79999 bytes or more.
void load_plan_source(OriginalImage& image, const std::string& text);

}  // namespace ortex::cc
