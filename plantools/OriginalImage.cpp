/*
 * Lays out the byte image of the old compiler's tables and keeps the symbol table that owns such
 * an image. build_original_image fills zeroed bytes with keyword rows and special rows, each list
 * closed by an end row, and the OriginalSymbols constructor takes that image over. Dword, byte and
 * name-clearing access is checked by inside() and fails through corrupt(), while string_at answers
 * a bad offset with an empty text. Symbol names and sources are then looked up from records or, in
 * rows_only mode, from the image rows and two side tables.
 */
#include "plantools/OriginalImage.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <utility>

#include "base/BoundedReader.h"
#include "base/LittleEndian.h"
#include "plantools/keywords.h"
#include "plantools/vocabulary.h"

namespace ortex::cc {

namespace {

[[noreturn]] void corrupt(const std::string& what) {
    throw Hazard{"corrupt", "the original compiler would reach past the end of its object: " + what};
}

// The length is taken from the size, not added to the offset, so a huge offset cannot overflow the
// sum. With 10 bytes, offset 7 and length 4 the test is 7 <= 6 and fails.
bool inside(const SharedBytes& bytes, int64_t offset, int64_t length) {
    return offset >= 0 && length >= 0 && offset <= static_cast<int64_t>(bytes.size()) - length;
}

// A long name is cut to room - 1 bytes so that its NUL stays inside the field: with room 32, a
// 35-character name keeps 31. The caller must pass a room of at least 1 and an offset whose whole
// field lies in the image.
void put_name(SharedBytes& bytes, int64_t offset, const char* name, size_t room) {
    const size_t n = std::min(std::strlen(name), room - 1);
    std::memcpy(bytes.data() + offset, name, n);
    bytes[offset + n] = 0;
}

}  // namespace

std::string OriginalImage::string_at(int64_t offset) const {
    if (offset < 0 || offset >= static_cast<int64_t>(bytes.size())) return {};
    const auto* begin = bytes.data() + offset;
    const auto* end = bytes.data() + bytes.size();
    // With no NUL before the image's end memchr gives null, and the text then runs to the end.
    const auto* stop = static_cast<const uint8_t*>(std::memchr(begin, 0, static_cast<size_t>(end - begin)));
    return std::string(reinterpret_cast<const char*>(begin),
                       static_cast<size_t>((stop != nullptr ? stop : end) - begin));
}

uint8_t OriginalImage::byte_at(int64_t offset) const {
    if (!inside(bytes, offset, 1)) corrupt("byte at " + std::to_string(offset));
    // In a const method this picks the reading operator[], so a shared image is not copied.
    return bytes[offset];
}

uint32_t OriginalImage::word_at(int64_t offset) const {
    if (!inside(bytes, offset, 4)) corrupt("dword at " + std::to_string(offset));
    BoundedReader reader(bytes);
    return reader.U32At(static_cast<uint64_t>(offset));
}

void OriginalImage::set_word_at(int64_t offset, uint32_t value) {
    if (!inside(bytes, offset, 4)) corrupt("dword at " + std::to_string(offset));
    // Asking for writable bytes makes an image that is still shared take its own copy first.
    StoreLe32(bytes, static_cast<uint64_t>(offset), value);
}

// Zeroing the first byte is enough to make string_at return an empty name; the other bytes of the
// old name stay. symbol_area_end must be set beforehand, since the message-interactor rows are
// found from it.
void OriginalImage::clear_name_tables() {
    auto clear = [this](int64_t offset) {
        if (!inside(bytes, offset, 1)) corrupt("name table entry at " + std::to_string(offset));
        // Only a name is written over: a compile shares the symbols' image until it writes.
        if (std::as_const(bytes)[offset] != 0) bytes[offset] = 0;
    };
    for (int64_t i = 0; i < behaviour_name_rows; ++i) clear(behaviour_names_offset + name_entry_size * i);
    for (int64_t i = 0; i < local_real_name_rows; ++i) clear(local_real_names_offset + name_entry_size * i);
    for (int64_t i = 0; i < interactor_name_rows; ++i) clear(interactor_names_offset + name_entry_size * i);
    // With the default symbol_area_end the last entry starts at 103068 + 640 * 59 + 32 * 19 =
    // 141436, and its 32 bytes end exactly at default_image_size.
    for (int64_t row = 0; row < 60; ++row)
        for (int64_t entry = 0; entry < message_interactor_entries; ++entry)
            clear(int64_t{symbol_area_end} + message_interactor_row_size * row + name_entry_size * entry);
}

OriginalImage build_original_image() {
    OriginalImage image;
    image.bytes.assign(default_image_size, 0);
    image.source.assign(source_buffer_size, 0);
    image.size = default_image_size;
    image.symbol_area_end = default_symbol_area_end;
    // No symbols are loaded yet, so the end of the rows is their start.
    image.symbol_rows_end = symbol_rows_offset;
    image.faithful = true;

    // A keyword row is 32 bytes of name, the marker at 32 and the node id at 36. The rows and
    // their end row have (15868 - 8668) / 40 = 180 places before the special rows begin.
    int64_t row = keyword_rows_offset;
    for (const KeywordRow& keyword : keywords_1996()) {
        put_name(image.bytes, row, keyword.name, 32);
        image.set_word_at(row + 32, keyword_marker);
        image.set_word_at(row + 36, keyword.node_id);
        row += row_size;
    }
    // The end row has an empty name and all bits set in both words, where a keyword row has the
    // marker and its id.
    image.bytes[row] = 0;
    image.set_word_at(row + 32, 0xFFFFFFFFu);
    image.set_word_at(row + 36, 0xFFFFFFFFu);

    // Special rows have no marker, so the name may use 36 bytes before the value.
    row = special_rows_offset;
    for (const SpecialName& special : special_names()) {
        put_name(image.bytes, row, special.name.c_str(), 36);
        image.set_word_at(row + 36, static_cast<uint32_t>(special.value));
        row += row_size;
    }
    image.bytes[row] = 0;
    image.set_word_at(row + 36, 0xFFFFFFFFu);
    return image;
}

// The count starts at 1 for the creator. The text is const, so holders on several threads can read
// it without a lock.
struct SymbolSource::Text {
    std::atomic<std::size_t> holders{1};
    const std::string text;
};

// Only the latest text is remembered, so a run of records from one file shares a single Text,
// while the sequence A, B, A makes three.
SymbolSource::SymbolSource(const std::string& text) {
    thread_local SymbolSource last;
    if (last.m_text == nullptr || last.m_text->text != text) {
        SymbolSource made;
        made.m_text = new Text{1, text};
        last = std::move(made);
    }
    *this = last;
}

SymbolSource::SymbolSource(const SymbolSource& other) noexcept : m_text(other.m_text) {
    // Relaxed order is enough here because the source being copied already keeps the text alive.
    if (m_text != nullptr) m_text->holders.fetch_add(1, std::memory_order_relaxed);
}

SymbolSource::~SymbolSource() {
    // fetch_sub returns the count before the subtraction, so 1 means this was the last holder. The
    // acquire-release order makes the other holders' use of the text finish before the delete.
    if (m_text != nullptr && m_text->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete m_text;
}

const std::string& SymbolSource::str() const {
    static const std::string kNone;
    return m_text ? m_text->text : kNone;
}

OriginalSymbols::OriginalSymbols() : image(std::make_unique<SymbolImage>()) {
    // Only the base part is assigned; symbol_load_end and rows_are_original keep their defaults.
    static_cast<OriginalImage&>(*image) = build_original_image();
    for (int i = 0; i < 10; ++i)
        namespace_enums.emplace_back(default_namespace_enum_name(static_cast<uint8_t>(i)));
}

// The copy gets its own SymbolImage, but the bytes inside stay shared until one side writes. A
// moved-from object has no image, hence the null case.
OriginalSymbols::OriginalSymbols(const OriginalSymbols& other)
    : records(other.records),
      rows_only(other.rows_only),
      whole_names(other.whole_names),
      sources(other.sources),
      image(other.image ? std::make_unique<SymbolImage>(*other.image) : nullptr),
      namespace_enums(other.namespace_enums),
      warnings(other.warnings) {}

OriginalSymbols& OriginalSymbols::operator=(const OriginalSymbols& other) {
    if (this != &other) {
        // The copy is finished before anything is swapped, so an exception while copying leaves
        // this object as it was.
        OriginalSymbols copy(other);
        swap(copy);
    }
    return *this;
}

// Copy assignment relies on this, so a new member must be added here and in the copy constructor.
void OriginalSymbols::swap(OriginalSymbols& other) noexcept {
    records.swap(other.records);
    std::swap(rows_only, other.rows_only);
    whole_names.swap(other.whole_names);
    sources.swap(other.sources);
    image.swap(other.image);
    namespace_enums.swap(other.namespace_enums);
    warnings.swap(other.warnings);
}

std::string OriginalSymbols::row_name(std::size_t row, const OriginalImage& rows) const {
    if (!rows_only) return row < records.size() ? records[row].name : std::string();
    // The whole name goes first, because the row may hold only a cut or cleared one.
    if (const auto whole = whole_names.find(row); whole != whole_names.end()) return whole->second;
    return rows.string_at(symbol_rows_offset + int64_t{row_size} * static_cast<int64_t>(row));
}

const SymbolSource* OriginalSymbols::row_source(std::size_t row) const {
    if (!rows_only) return row < records.size() ? &records[row].source : nullptr;
    // sources is sorted by the first row of each run, and the run before the first later one
    // covers the row. With runs from 0 and 500, row 499 gets the first source and row 500 the
    // second.
    const auto after = std::upper_bound(sources.begin(), sources.end(), row,
                                        [](std::size_t r, const auto& run) { return r < run.first; });
    return after == sources.begin() ? nullptr : &std::prev(after)->second;
}

// An index out of range gives an empty name, which PlanLint::check_namespaces takes as nothing to
// compare with.
const std::string& OriginalSymbols::namespace_enum_name(int32_t index) const {
    static const std::string empty;
    if (index < 0 || index >= static_cast<int32_t>(namespace_enums.size())) return empty;
    return namespace_enums[static_cast<size_t>(index)];
}

}  // namespace ortex::cc
