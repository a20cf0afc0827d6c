/*
 * Compiles plan text into a word stream in two passes over one working image. run() loads the
 * source, prescan() gathers behaviour, local-real and interactor names into NameTables,
 * fill_symbol_maps() indexes the symbol rows, and compile_token() then emits words token by token.
 * Counters of tokens since certain keywords decide what a quoted string means. In faithful mode
 * names and token buffers are fixed byte areas whose overruns and leftover bytes are modelled;
 * otherwise names sit in growing vectors. Thrown and Hazard exceptions end in run(), which turns
 * them into a failed result.
 */
#include "plantools/Compiler1996.h"

#include <algorithm>

#include "base/BoundedReader.h"
#include "base/CaseBlind.h"
#include "base/LittleEndian.h"
#include "base/NameSafety.h"
#include "plantools/Messages1996.h"
#include "plantools/PlanLint.h"

namespace ortex::cc {

namespace {

// A 32-bit little-endian value of the image; 0 outside it.
uint32_t image_u32(const OriginalImage& image, int64_t offset) {
    if (offset < 0) return 0;
    BoundedReader reader(image.bytes);
    return reader.U32At(static_cast<uint64_t>(offset));
}

uint8_t image_byte(const OriginalImage& image, int64_t offset) {
    if (offset < 0 || offset >= static_cast<int64_t>(image.bytes.size())) return 0;
    return image.bytes[static_cast<size_t>(offset)];
}

// Whether OriginalImage::string_at(offset) would equal the name, without building the text.
bool text_at_equals(const OriginalImage& image, int64_t offset, std::string_view name) {
    const int64_t size = static_cast<int64_t>(image.bytes.size());
    // An offset outside the image counts as an empty text, so the empty name alone matches there.
    if (offset < 0 || offset >= size) return name.empty();
    const int64_t length = static_cast<int64_t>(name.size());
    for (int64_t i = 0; i < length; ++i) {
        if (offset + i >= size) return false;
        const uint8_t b = image.bytes[static_cast<size_t>(offset + i)];
        if (b == 0 || b != static_cast<uint8_t>(name[static_cast<size_t>(i)])) return false;
    }
    // The text must end where the name ends, at a zero byte or at the end of the image; otherwise
    // "ab" would match a row that holds "abc".
    return offset + length == size || image.bytes[static_cast<size_t>(offset + length)] == 0;
}

// Looks at the first character alone, so "-x" passes too; the callers leave it to parse_number to
// refuse such a token.
bool begins_number(std::string_view token) {
    if (token.empty()) return false;
    const char c = token[0];
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// A character word: underscore stands for a blank; bytes from 0x80 are sign-extended.
uint32_t char_word(uint8_t c) {
    // For example '_' gives 0x00000020, 'a' gives 0x00000061 and the byte 0xE9 gives 0xFFFFFFE9.
    if (c == '_') c = ' ';
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c)));
}

// A compile's own image: the symbols' rows shared until written, and their
// source buffer (the last symbol file's text) copied only where the stale
// bytes of earlier texts stay readable, as in the faithful model.
OriginalImage working_image(const OriginalImage& symbols, bool faithful) {
    if (faithful) return symbols;
    // The fields are copied one by one to leave the source buffer out. A field added to
    // OriginalImage needs a line here as well, or plain compiles would start with its default
    // value.
    OriginalImage image;
    image.bytes = symbols.bytes;
    image.source_length = symbols.source_length;
    image.position = symbols.position;
    image.word_count = symbols.word_count;
    image.words = symbols.words;
    image.size = symbols.size;
    image.symbol_area_end = symbols.symbol_area_end;
    image.symbol_rows_end = symbols.symbol_rows_end;
    image.faithful = symbols.faithful;
    image.read_past_end = symbols.read_past_end;
    return image;
}

}  // namespace

// ---------------------------------------------------------------------------
// Small helpers

std::string token_prefix(std::string_view token) {
    return std::string(token.substr(0, 20));
}

// The test is case-sensitive and goes by prefix alone, so "idle" counts as a symbol and "ID_x"
// does not. "AA_" needs its own test because such a token does not start with "A_".
bool is_symbol_like(std::string_view token) {
    return token.starts_with("id") || token.starts_with("_") || token.starts_with("A_") ||
           token.starts_with("AA_");
}

// Drops the first and last characters without checking that they are quotes. It also changes the
// caller's state: the last character is zeroed in the frame and cut from the token, while the
// opening quote stays. The token "Bob" with its quotes has n = 5, so frame index 4 becomes 0 and
// Bob is returned. A token of one character gives an empty name.
std::string strip_quotes(TokenSink& sink, std::string& token) {
    const size_t n = token.size();
    if (n > 0) sink.put(static_cast<int32_t>(std::min<size_t>(n - 1, INT32_MAX)), 0);
    std::string inner = n < 2 ? std::string() : token.substr(1, n - 2);
    if (n > 0) token.pop_back();
    return inner;
}

// The name and its zero byte must fit both the modelled object size and the bytes really held, and
// nothing is written when they do not. The row width is not checked here, so a name longer than
// its row goes on into the bytes behind it.
void put_string(OriginalImage& image, int64_t offset, std::string_view name, std::string_view table_name) {
    const int64_t length = static_cast<int64_t>(name.size());
    if (offset < 0 || static_cast<int64_t>(image.size) < offset + length + 1 ||
        static_cast<int64_t>(image.bytes.size()) < offset + length + 1) {
        throw Hazard{std::string(msg1996::kCorrupt),
                     std::string(msg1996::kWritePastObject) + std::string(table_name)};
    }
    std::copy(name.begin(), name.end(), image.bytes.begin() + offset);
    image.bytes[static_cast<size_t>(offset + length)] = 0;
}

// ---------------------------------------------------------------------------
// Name tables

int32_t NameTables::offset_of(Table table) {
    switch (table) {
        case Table::kBehaviour:
            return behaviour_names_offset;
        case Table::kLocalReal:
            return local_real_names_offset;
        case Table::kInteractor:
            break;
    }
    return interactor_names_offset;
}

std::string_view NameTables::name_of(Table table) {
    switch (table) {
        case Table::kBehaviour:
            return msg1996::kBehaviourTable;
        case Table::kLocalReal:
            return msg1996::kLocalRealTable;
        case Table::kInteractor:
            break;
    }
    return msg1996::kInteractorTable;
}

std::vector<std::string>& NameTables::array(Table table) {
    switch (table) {
        case Table::kBehaviour:
            return behaviour_names;
        case Table::kLocalReal:
            return local_real_names;
        case Table::kInteractor:
            break;
    }
    return interactor_names;
}

const std::vector<std::string>& NameTables::array(Table table) const {
    // The non-const overload only picks a member and changes nothing, so the cast leaves the
    // tables as they are.
    return const_cast<NameTables*>(this)->array(table);
}

void NameTables::store(Table table, int32_t row, const std::string& name) {
    if (faithful) {
        put_string(*image, static_cast<int64_t>(offset_of(table)) + int64_t{name_entry_size} * row, name,
                   name_of(table));
        return;
    }
    // A negative row is ignored. A row past the end grows the vector, with empty names filling any
    // gap, and a row already in use is replaced. The index is marked stale first, so the next
    // first_row() builds it anew.
    if (row < 0) return;
    m_indexValid[static_cast<size_t>(table)] = false;
    auto& names = array(table);
    if (static_cast<size_t>(row) >= names.size()) names.resize(static_cast<size_t>(row) + 1);
    names[static_cast<size_t>(row)] = name;
}

// The plain tables can hold tens of thousands of names; every string token
// looks them up, so the first row of each name is kept in a map, rebuilt after
// a change.
int32_t NameTables::first_row(Table table, const std::string& name) const {
    const size_t t = static_cast<size_t>(table);
    auto& index = m_index[t];
    if (!m_indexValid[t]) {
        index.clear();
        const auto& names = array(table);
        // emplace keeps an entry that is already there, so a duplicate name keeps its lowest row:
        // with the names a, b, a the result for a is 0, the same row a walk from the top would
        // find.
        for (size_t i = 0; i < names.size(); ++i) index.emplace(names[i], static_cast<int32_t>(i));
        m_indexValid[t] = true;
    }
    const auto it = index.find(name);
    return it == index.end() ? -1 : it->second;
}

// row_count limits the walk in faithful mode. The plain tables are searched whole, and there the
// count matters only for an empty name.
int32_t NameTables::find(Table table, int32_t row_count, const std::string& name) const {
    if (faithful) {
        for (int32_t i = 0; i < row_count; ++i) {
            if (text_at_equals(*image, offset_of(table) + int64_t{name_entry_size} * i, name)) return i;
        }
        return -1;
    }
    const auto& names = array(table);
    if (const int32_t row = first_row(table, name); row >= 0) return row;
    // An empty name that was never stored gets the first unused row, as if the table were a fixed
    // one with empty rows at its end. With 3 names and a row_count of 60 the answer is 3; with 60
    // names it is -1.
    if (name.empty() && static_cast<int64_t>(names.size()) < row_count)
        return static_cast<int32_t>(names.size());
    return -1;
}

// Returns the row of a behaviour or throws; unlike find() it has no -1 result. The faithful walk
// compares each row with the name before it tests the row for being empty, so an empty name finds
// the first empty row instead of failing.
uint16_t NameTables::find_behaviour(const std::string& name) const {
    const auto not_found = [&]() { return Thrown{std::string(msg1996::kNoBehaviour) + name}; };
    if (faithful) {
        if (text_at_equals(*image, behaviour_names_offset, name)) return 0;
        if (image_byte(*image, behaviour_names_offset) == 0) throw not_found();
        // No row limit: past 60 behaviours the walk goes on through the other
        // tables and the rest of the object, as the original's did.
        for (int16_t k = 1;; k = static_cast<int16_t>(k + 1)) {
            // k is 16 bits wide and goes from 32767 to -32768, so the offset is tested at both
            // ends. Leaving the object either way ends the walk with a Hazard.
            const int64_t offset = behaviour_names_offset + int64_t{name_entry_size} * k;
            if (offset >= image->size || offset < 0) {
                throw Hazard{std::string(msg1996::kCorrupt), std::string(msg1996::kBehaviourWalk)};
            }
            if (text_at_equals(*image, offset, name)) return static_cast<uint16_t>(k);
            if (image_byte(*image, offset) == 0) throw not_found();
        }
    }
    // The same answers as the walk above without the fixed area: the first row with that name, or
    // for an unstored empty name the row just behind the last behaviour.
    if (const int32_t row = first_row(Table::kBehaviour, name); row >= 0) return static_cast<uint16_t>(row);
    if (name.empty()) return static_cast<uint16_t>(behaviour_names.size());
    throw not_found();
}

// ---------------------------------------------------------------------------
// Prescan

int16_t Compiler1996::Prescan::local_count() const {
    // The count lives in the frame, not in a member, because offset 52 lies directly behind the
    // token buffer (12 + 40) and an overlong token can change it in faithful mode. Just the low 16
    // bits are read, as a signed value.
    BoundedReader reader(frame);
    return static_cast<int16_t>(reader.U16At(52));
}

// Writes four bytes although two are read back. A count of 40000 therefore reads as -25536, and
// the loop over the local names does not run.
void Compiler1996::Prescan::set_local_count(int32_t value) {
    StoreLe32(frame, 52, static_cast<uint32_t>(value));
}

// Must run before prescan() on each Prescan. The state keeps plain pointers to the image, names
// and notes, so these have to outlive it; notes may be null, and then nothing is recorded.
void Compiler1996::init_prescan(Prescan& state, OriginalImage& image, NameTables& names,
                                std::vector<PrescanNote>* notes) {
    state.image = &image;
    state.names = &names;
    state.notes = notes;
    state.frame.fill(0);
    state.frame_mask.fill(0);
    // The mask marks frame bytes whose content is known. Bytes 4 to 9 are known from the start
    // because prescan() ends by writing its three 16-bit counts there.
    for (int i = 4; i <= 9; ++i) state.frame_mask[i] = 1;
    // With -1 as the starting count, a DECLARE_LOCAL_REALS whose count is not a number reads no
    // names.
    state.set_local_count(-1);
    state.token.clear();
    state.sink = TokenSink{};
    state.sink.data = state.frame.data();
    state.sink.offset = 12;
    state.sink.max_index = -1;
    state.sink.overflow = false;
    state.sink.mask = state.frame_mask.data();
    // In the faithful model the copy may run on over the local-real count
    // behind the 40-byte buffer; 44 bytes reach the return address.
    state.sink.capacity = image.faithful ? 44 : 40;
    state.sink.limit = image.faithful ? 44 : -1;
    state.behaviour_count = 0;
    state.message_slot = 0;
    state.interactor_count = 0;
}

// Looks for four keywords and passes over other tokens. Because it finishes before any word is
// emitted, a string in the second pass can refer to a behaviour or interactor that is declared
// further down. Keywords match in any case here but exactly in lookup_keyword(), which is why a
// different spelling is noted.
void Compiler1996::prescan(Prescan& s) {
    OriginalImage& image = *s.image;
    const bool faithful = s.names->faithful;

    const auto record = [&](std::string_view code, std::string message) {
        if (!s.notes) return;
        // In plain mode just the keyword-case and locals-count notes are kept, for the lint step;
        // the overflow notes describe fixed tables that exist in faithful mode alone.
        if (code != msg1996::kNoteKeywordCase && code != msg1996::kNoteLocalsCount && !faithful) return;
        s.notes->push_back(PrescanNote{std::string(code), std::move(message), image.position});
    };
    const auto read = [&]() {
        s.token = image.read_token(s.sink, nullptr);
        return s.token;
    };
    const auto enumerator_like = [](const std::string& t) { return is_symbol_like(t) || begins_number(t); };
    const auto thrown = [](std::string_view text) { return Thrown{std::string(text)}; };

    // The four keyword tests below run in turn on whatever token is current. The operands a block
    // leaves behind start with a quote, a digit, a sign, a point or a symbol prefix, so they
    // cannot be taken for one of the later keywords.
    while (image.position < image.source_length && image.source_byte(image.position) != 0) {
        read();

        if (CompareNoCase(s.token.c_str(), "DECLARE_LOCAL_REALS") == 0) {
            if (s.token != "DECLARE_LOCAL_REALS")
                record(msg1996::kNoteKeywordCase, msg1996::locals_keyword_case(s.token));
            read();
            if (!is_symbol_like(s.token) && !begins_number(s.token))
                throw thrown(msg1996::kExpectedLocalsCount);
            uint32_t value = 0;
            bool bare = false;
            if (parse_number(s.token, value, &bare)) {
                if (faithful && bare) {
                    throw Hazard{std::string(msg1996::kUndefined), msg1996::locals_undefined(s.token)};
                }
                s.set_local_count(static_cast<int32_t>(value));
            } else {
                // A symbolic count is not resolved here: the count set before stays in force, and
                // at the first declaration that is -1.
                record(msg1996::kNoteLocalsCount, msg1996::locals_count(s.token, s.local_count()));
            }
            // The count is read again before every row: a long name can overwrite it.
            for (int32_t row = 0; row < s.local_count(); ++row) {
                read();
                if (s.sink.get(0) != '"') throw thrown(msg1996::kExpectedLocalName);
                const std::string name = strip_quotes(s.sink, s.token);
                // 31 characters and the zero byte make 32 bytes. A longer name is noted but still
                // stored whole, since the bytes it covers are part of the modelled result.
                if (faithful && name.size() > 31) {
                    record(msg1996::kNoteNameOverflow, msg1996::name_overflow("local-real", name));
                }
                // Rows 0 to 59 are the ones compile_token() searches for local reals in faithful
                // mode. Testing for equality gives one note per declaration, not one for each
                // further row.
                if (faithful && row == 60)
                    record(msg1996::kNoteTableOverflow, std::string(msg1996::kLocalsTableOverflow));
                // Rows start at 0 in each declaration, so a second DECLARE_LOCAL_REALS replaces
                // the names of the first from the top.
                s.names->store(NameTables::Table::kLocalReal, row, name);
            }
        }

        if (CompareNoCase(s.token.c_str(), "DECLARE_BEHAVIOR") == 0) {
            if (s.token != "DECLARE_BEHAVIOR") {
                record(msg1996::kNoteKeywordCase, msg1996::behaviour_keyword_case(s.token));
            }
            // Message slots are numbered per behaviour, so a new declaration starts again at 0.
            s.message_slot = 0;
            read();
            if (!enumerator_like(s.token)) throw thrown(msg1996::kExpectedEnumerator);
            read();
            if (!is_symbol_like(s.token)) throw thrown(msg1996::kExpectedBehId);
            read();
            if (s.sink.get(0) != '"') throw thrown(msg1996::kExpectedBehaviourName);
            const std::string name = strip_quotes(s.sink, s.token);
            if (faithful && name.size() > 31)
                record(msg1996::kNoteNameOverflow, msg1996::name_overflow("behaviour", name));
            if (faithful && s.behaviour_count == 60) {
                record(msg1996::kNoteTableOverflow, std::string(msg1996::kBehaviourTableOverflow));
            }
            s.names->store(NameTables::Table::kBehaviour, s.behaviour_count, name);
            s.behaviour_count = static_cast<int16_t>(s.behaviour_count + 1);
        }

        if (CompareNoCase(s.token.c_str(), "SET_MESSAGE_INTERACTOR") == 0) {
            read();
            if (!enumerator_like(s.token)) throw thrown(msg1996::kExpectedEnumerator);
            read();
            if (!enumerator_like(s.token)) throw thrown(msg1996::kExpectedMsgId);
            if (faithful) {
                // Row 0 takes the interactors before the first behaviour; a
                // 21st interactor of a behaviour runs into the next row.
                const int64_t offset =
                    image.symbol_area_end +
                    (int64_t{s.message_slot} + 20 * int64_t{s.behaviour_count}) * name_entry_size;
                // With behaviour_count 2 and message_slot 3 the entry is 3 + 20 x 2 = 43. This
                // table exists in the faithful image alone; plain mode checks the syntax and
                // counts the slot.
                put_string(image, offset, s.token, msg1996::kMessageInteractorTable);
            }
            s.message_slot = static_cast<int16_t>(s.message_slot + 1);
        }

        if (CompareNoCase(s.token.c_str(), "SET_INTERACTOR_PARAM") == 0) {
            read();
            if (!enumerator_like(s.token)) throw thrown(msg1996::kExpectedEnumerator);
            read();
            // Other parameters declare no name, so their remaining operands are left to the main
            // loop, which passes over them.
            if (CompareNoCase(s.token.c_str(), "id_SET_InteractorName") == 0) {
                read();
                if (s.sink.get(0) != '"') throw thrown(msg1996::kExpectedBehaviourName);
                const std::string name = strip_quotes(s.sink, s.token);
                if (faithful && name.size() > 31) {
                    record(msg1996::kNoteNameOverflow, msg1996::name_overflow("interactor", name));
                }
                if (faithful && s.interactor_count == 150) {
                    record(msg1996::kNoteTableOverflow, std::string(msg1996::kInteractorTableOverflow));
                }
                s.names->store(NameTables::Table::kInteractor, s.interactor_count, name);
                s.interactor_count = static_cast<int16_t>(s.interactor_count + 1);
            }
        }
    }

    const auto put16 = [&](size_t at, int16_t v) { StoreLe16(s.frame, at, static_cast<uint16_t>(v)); };
    // These offsets matter beyond this pass. run() copies the first 40 frame bytes into the code
    // generator's frame, whose token buffer starts at 0, so the behaviour count shows up as
    // characters 4 and 5 of a token too short to cover them.
    put16(4, s.behaviour_count);
    put16(6, s.message_slot);
    put16(8, s.interactor_count);
    // Checked only at the end of the pass, so an earlier Thrown wins.
    if (s.sink.overflow)
        throw Hazard{std::string(msg1996::kCrash), std::string(msg1996::kPrescanReturnAddress)};
}

// ---------------------------------------------------------------------------
// Symbol maps and keyword rows

void Compiler1996::fill_symbol_maps() {
    // Runs after the prescan, so it sees row bytes as that pass left them. Each table ends at a
    // row whose value at offset 36 is -1, or at the end of the image if there is none.
    symbol_rows.clear();
    special_rows.clear();
    const bool from_rows = faithful && symbols.image->rows_are_original;
    const int64_t image_size = static_cast<int64_t>(image.bytes.size());
    size_t index = 0;
    for (int64_t r = symbol_rows_offset; r + row_size <= image_size; r += row_size, ++index) {
        if (static_cast<int32_t>(image_u32(image, r + 36)) == -1) break;
        std::string name;
        if (from_rows) {
            name = image.string_at(static_cast<int32_t>(r));
        } else if (symbols.rows_only || index < symbols.records.size()) {
            name = symbols.row_name(index, image);
        } else {
            name = image.string_at(static_cast<int32_t>(r));
        }
        // Symbol names are looked up without case, special names with it. On a duplicate emplace
        // keeps the first row, so id_Foo and id_FOO both lead to whichever stands first in the
        // table.
        symbol_rows.emplace(to_lower(name), static_cast<int32_t>(r));
    }
    for (int64_t r = special_rows_offset; r + row_size <= image_size; r += row_size) {
        if (static_cast<int32_t>(image_u32(image, r + 36)) == -1) break;
        special_rows.emplace(image.string_at(static_cast<int32_t>(r)), static_cast<int32_t>(r));
    }
}

// Special rows win over symbol rows. A miss gives no error here but returns the last row of the
// symbol area; compile_token() relies on that row holding -1 to report an unknown name.
int32_t Compiler1996::lookup_symbol(const std::string& name) const {
    if (const auto it = special_rows.find(name); it != special_rows.end()) return it->second;
    if (const auto it = symbol_rows.find(to_lower(name)); it != symbol_rows.end()) return it->second;
    return image.symbol_rows_end - row_size;
}

int32_t Compiler1996::lookup_keyword(const std::string& text) const {
    // Walks the rows in order and compares exactly. A miss returns the end row, whose empty name
    // tells compile_token() that the token is no keyword. The loop bound leaves room for two rows
    // because each step also reads the value of the row that follows.
    if (image_u32(image, keyword_rows_offset + 36) == 0xFFFFFFFFu) return keyword_rows_offset;
    const int64_t image_size = static_cast<int64_t>(image.bytes.size());
    for (int64_t r = keyword_rows_offset; r + 2 * row_size <= image_size; r += row_size) {
        if (image.string_at(static_cast<int32_t>(r)) == text) return static_cast<int32_t>(r);
        if (image_u32(image, r + row_size + 36) == 0xFFFFFFFFu) return static_cast<int32_t>(r + row_size);
    }
    // Only an image without an end row gets here; treat its last row as the end.
    return static_cast<int32_t>(image_size - row_size);
}

// ---------------------------------------------------------------------------
// Compiler

Compiler1996::Compiler1996(const OriginalSymbols& symbols_in, const CompileOptions& options_in,
                           std::string_view source_in)
    : symbols(symbols_in),
      options(options_in),
      source(source_in),
      lines(source_in),
      faithful(options_in.dialect == 1),
      image(working_image(*symbols_in.image, options_in.dialect == 1)) {
    image.faithful = faithful;
    // names points into this very object, so a memberwise copy of the compiler would still write
    // to the image of the one it came from.
    names.image = &image;
    names.faithful = faithful;
}

// Stores one word but does not advance word_count; that is left to the caller. Growing adds 64
// spare words, so storing index 100 in a vector of 100 makes its size 164, and run() has to cut
// the result by word_count.
void Compiler1996::emit(int64_t index, uint32_t value) {
    if (faithful && index > 29999)
        throw Hazard{std::string(msg1996::kCorrupt), std::string(msg1996::kTooManyWords)};
    if (index < 0) return;
    if (static_cast<uint64_t>(index) >= image.words.size())
        image.words.resize(static_cast<size_t>(index) + 64, 0);
    image.words[static_cast<size_t>(index)] = value;
}

// Emits the marker, one word per character and a closing 0, and returns false when no closing
// quote is found. word_count moves on success alone, so words written before a failure do not
// count.
bool Compiler1996::emit_string(TokenSink& sink, const std::string& token, TokenRecord& record) {
    const int64_t base = image.word_count;
    if (faithful) {
        emit(base, kStringMarker);
        // The characters come from the frame, not from the token: after the
        // token's terminator it still holds bytes of earlier, longer tokens.
        for (int32_t a = 1; a <= 41; ++a) {
            if (a < 40 && frame_known[static_cast<size_t>(a)] == 0) record.stale_unknown = true;
            const uint8_t c = a < sink.capacity ? frame[static_cast<size_t>(a)] : 0;
            if (c == '"') {
                emit(base + a, 0);
                image.word_count = static_cast<int32_t>(base + a + 1);
                // The token's own terminator stands at index token.size(), so a quote found behind
                // it belongs to an earlier token. For a token of 3 characters, a quote at index 4
                // or higher is such a leftover.
                if (static_cast<size_t>(a) > token.size()) record.stale_string = true;
                return true;
            }
            emit(base + a, char_word(c));
        }
        return false;
    }
    const size_t n = token.size();
    if (n <= 1) return false;
    // For the token "a_b" with its quotes q is 4: the marker goes to base, the words for a, blank
    // and b to base + 1 to 3, the 0 to base + 4, and word_count becomes base + 5.
    const size_t q = token.find('"', 1);
    if (q == std::string::npos) return false;
    emit(base, kStringMarker);
    for (size_t i = 1; i < q; ++i)
        emit(base + static_cast<int64_t>(i), char_word(static_cast<uint8_t>(token[i])));
    emit(base + static_cast<int64_t>(q), 0);
    image.word_count = static_cast<int32_t>(base + static_cast<int64_t>(q) + 1);
    return true;
}

bool plan_name_is_safe(std::string_view name) {
    return NameStaysInFolder(name, false);
}

// Handles the string after a plan name: finds that plan's source, prescans it and emits the index
// of the named behaviour. plan_name must already hold the plan, which the string before this one
// has set.
void Compiler1996::resolve_plan_behaviour(TokenSink& sink, std::string& token, TokenRecord& record) {
    const std::string plan = plan_name;
    const std::string key = to_lower(plan);
    const std::string* text = nullptr;
    auto it = plan_sources.find(key);
    // Answers are kept under the lower-case name, including the answer that there is no such plan,
    // so the callable is asked at most once for each name.
    if (it == plan_sources.end()) {
        std::optional<std::string> answer;
        // A name that could leave the plans folder is never handed to the
        // caller's callable; it is a plan that cannot be opened.
        if (options.plan_source && plan_name_is_safe(plan)) answer = options.plan_source(plan);
        it = plan_sources.emplace(key, std::move(answer)).first;
    }
    if (!it->second) throw Thrown{std::string(msg1996::kPlanNotOpened)};
    text = &*it->second;

    // The other plan gets a fresh image and tables of its own; using this compile's would
    // overwrite the names gathered for the current source.
    OriginalImage other = working_image(*symbols.image, faithful);
    other.faithful = faithful;
    NameTables other_names;
    other_names.image = &other;
    other_names.faithful = faithful;
    load_plan_source(other, *text);
    Prescan state;
    init_prescan(state, other, other_names, nullptr);
    try {
        prescan(state);
    } catch (const Hazard& hazard) {
        // The plan name is added because the position reported later belongs to the outer source,
        // not to the plan in which the trouble arose.
        throw Hazard{hazard.kind, msg1996::in_plan(plan, hazard.message)};
    }
    const std::string name = strip_quotes(sink, token);
    const uint16_t index = other_names.find_behaviour(name);
    // The index is widened as a signed 16-bit value: 5 stays 5, while 0x8000 would become
    // 0xFFFF8000.
    emit(image.word_count, static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(index))));
    image.word_count += 1;
    record.source = plan;
}

// Reads one token and emits its words. Symbols and numbers emit their value first, then a token
// that is not a string is also looked up as a keyword, and strings are resolved by name or by
// their place after a keyword.
void Compiler1996::compile_token() {
    // The chain word sits at frame offset 40, directly behind the 40-byte token buffer. It is
    // written before the read and fetched back at the end, so in faithful mode a token of 40
    // characters or more changes it for the tokens that follow.
    StoreLe32(frame, 40, static_cast<uint32_t>(chain_word));
    TokenSink sink{};
    sink.data = frame.data();
    sink.offset = 0;
    sink.capacity = faithful ? 60 : 40;
    sink.limit = -1;
    sink.max_index = -1;
    sink.overflow = false;
    sink.mask = frame_known.data();

    int32_t start = 0;
    std::string token = image.read_token(sink, &start);
    TokenRecord rec;
    rec.text = token;
    rec.start = start;
    rec.end = image.position;
    rec.first_word = static_cast<uint64_t>(std::max(image.word_count, 0));
    // Counted before the token is classified, and a keyword sets its own counter to 0, so its
    // operands see 1, 2, 3. After CHANGE_OF_PLAN the plan name comes at 2 and the behaviour name
    // at 3.
    for (auto& c : counters) c = static_cast<int16_t>(c + 1);

    const auto emit_next = [&](uint32_t value) {
        emit(image.word_count, value);
        image.word_count += 1;
    };

    if (is_symbol_like(token)) {
        rec.kind = TokenRecord::kSymbol;
        const int32_t row = lookup_symbol(token);
        uint32_t value = image_u32(image, int64_t{row} + 36);
        if (static_cast<int32_t>(value) == -1)
            throw Thrown{std::string(msg1996::kBadPlanId) + token_prefix(token)};
        if (image_byte(image, int64_t{row} + 3) == 'P' && image_byte(image, int64_t{row} + 4) == 'R' &&
            image_byte(image, int64_t{row} + 5) == 'N') {
            // Names with PRN as their fourth to sixth characters get a marked upper half: a value
            // of 5 is emitted as 0xFEDC0005.
            value |= 0xFEDC0000u;
        }
        // The prescan lets a symbolic count pass with a note; here it stops the compile unless
        // parse_number accepts the token.
        if (counters[kDeclareLocals] == 1) {
            uint32_t unused = 0;
            if (!parse_number(token, unused, nullptr)) throw Thrown{std::string(msg1996::kLocalsNotNumber)};
        }
        emit_next(value);
        // Special rows lie in front of the symbol rows, so a row offset below the start of the
        // symbol rows identifies one. It has no index into the symbol sources.
        rec.special = row < symbol_rows_offset;
        if (row >= symbol_rows_offset) {
            const size_t index = static_cast<size_t>((row - symbol_rows_offset) / row_size);
            if (const SymbolSource* source = symbols.row_source(index)) rec.source = *source;
        }
    } else if (begins_number(token)) {
        rec.kind = TokenRecord::kNumber;
        uint32_t value = 0;
        bool bare = false;
        if (!parse_number(token, value, &bare))
            throw Thrown{std::string(msg1996::kBadNumber) + token_prefix(token)};
        if (bare) {
            if (faithful) throw Hazard{std::string(msg1996::kUndefined), msg1996::hex_undefined(token)};
            value = 0;
        }
        emit_next(value);
    }

    const bool is_string = frame[0] == '"';
    // With its zero byte a token of 40 to 43 characters ends within bytes 40 to 43, which hold the
    // chain word, so it is reported.
    if (faithful && token.size() >= 40 && token.size() <= 43 && !is_string) {
        note(msg1996::kCheckLongToken, msg1996::long_token(static_cast<int64_t>(token.size())), start);
    }

    if (!is_string) {
        const int32_t row = lookup_keyword(token);
        const std::string name = image.string_at(row);
        const uint32_t marker = image_u32(image, int64_t{row} + 32);
        const uint32_t node_id = image_u32(image, int64_t{row} + 36);
        plan_name = name;
        switch (node_id) {
            case node_ids::DECLARE_BEHAVIOR:
                counters[kDeclareBehaviour] = 0;
                break;
            case node_ids::CHANGE_TO_BEHAVIOR:
                counters[kChangeToBehaviour] = 0;
                break;
            case node_ids::CHANGE_OF_PLAN:
                counters[kChangeOfPlan] = 0;
                break;
            case node_ids::SET_INTERACTOR_PARAM:
                counters[kSetInteractorParam] = 0;
                break;
            case node_ids::DECLARE_LOCAL_REALS:
                counters[kDeclareLocals] = 0;
                break;
            default:
                break;
        }
        // A keyword emits two words, its marker and its node id. An empty name means the end row
        // was reached; braces and unknown tokens then emit nothing and are just recorded.
        if (!name.empty()) {
            emit_next(marker);
            emit_next(node_id);
            rec.kind = TokenRecord::kKeyword;
            rec.node_id = node_id;
        } else if (rec.kind != TokenRecord::kSymbol && rec.kind != TokenRecord::kNumber) {
            if (token == "}" || token == "{") {
                rec.kind = TokenRecord::kBrace;
            } else {
                rec.kind = token.empty() ? TokenRecord::kEmpty : TokenRecord::kOther;
            }
        }
    } else {
        rec.kind = TokenRecord::kString;
        const size_t n = token.size();
        // n includes both quotes, so the longest string that passes in faithful mode has 39
        // characters, 37 of them between the quotes.
        if (faithful && n >= 40)
            throw Hazard{std::string(msg1996::kCrash), msg1996::string_crash(static_cast<int64_t>(n))};
        const std::string inner = n < 2 ? std::string() : token.substr(1, n - 2);
        const auto unreadable = [&]() { return Thrown{std::string(msg1996::kUnreadableString) + token}; };
        // Names are tried before positions, so a string equal to a local-real name becomes that
        // reference wherever it stands, and a name in both tables counts as a local real. Local
        // real 2 is emitted as 0xEDCB0002, interactor 3 as 0xDCBA0003.
        if (const int32_t i = names.find(NameTables::Table::kLocalReal, 60, inner); i >= 0) {
            emit_next(0xEDCB0000u | (static_cast<uint32_t>(i) & 0xFFFFu));
            rec.string_kind = TokenRecord::kLocalReal;
        } else if (const int32_t j = names.find(NameTables::Table::kInteractor, 150, inner); j >= 0) {
            emit_next(0xDCBA0000u | (static_cast<uint32_t>(j) & 0xFFFFu));
            rec.string_kind = TokenRecord::kInteractor;
        } else if (counters[kDeclareBehaviour] == 3) {
            if (!emit_string(sink, token, rec)) throw unreadable();
            rec.string_kind = TokenRecord::kDeclaredBehaviour;
        } else if (counters[kChangeOfPlan] == 2) {
            // The string must be emitted before strip_quotes() runs, because that call zeroes the
            // closing quote for which emit_string() searches.
            if (!emit_string(sink, token, rec)) throw unreadable();
            plan_name = strip_quotes(sink, token);
            rec.string_kind = TokenRecord::kPlanName;
        } else if (counters[kChangeOfPlan] == 3) {
            resolve_plan_behaviour(sink, token, rec);
            rec.string_kind = TokenRecord::kPlanBehaviour;
        } else if (counters[kChangeToBehaviour] == 2) {
            const std::string name = strip_quotes(sink, token);
            const uint16_t index = names.find_behaviour(name);
            emit_next(static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(index))));
            rec.string_kind = TokenRecord::kBehaviour;
        } else if (counters[kSetInteractorParam] == 3) {
            const std::string name = strip_quotes(sink, token);
            const int32_t i = names.find(NameTables::Table::kInteractor, 150, name);
            if (i == -1) throw Thrown{std::string(msg1996::kNoInteractor) + name};
            emit_next(static_cast<uint32_t>(i));
            rec.string_kind = TokenRecord::kInteractorParam;
        } else {
            if (!emit_string(sink, token, rec)) throw unreadable();
            rec.string_kind = TokenRecord::kCharacters;
        }
        // The notes quote rec.text, since strip_quotes() may have shortened the token by now.
        if (rec.stale_string) note(msg1996::kCheckStaleString, msg1996::stale_string(rec.text), start);
        if (rec.stale_unknown) note(msg1996::kCheckStaleUnknown, msg1996::stale_unknown(rec.text), start);
    }

    BoundedReader chain(frame);
    chain_word = static_cast<int32_t>(chain.U32At(40));
    rec.end_word = static_cast<uint64_t>(std::max(image.word_count, 0));
    tokens.push_back(std::move(rec));
}

// ---------------------------------------------------------------------------
// Warnings, errors and the driver

void Compiler1996::note(std::string_view check, std::string message, int32_t position) {
    // Warnings gather in a list of their own and reach a result through flush_notes(). A position
    // of -1 stands for a warning without a place in the source.
    Diagnostic d;
    d.severity = 1;
    d.message = std::move(message);
    d.byte = position;
    d.line = lines.line_of(position);
    d.check = std::string(check);
    d.position = position;
    warnings.push_back(std::move(d));
}

// To be called once per compile: the warnings are cleared afterwards, but the prescan notes are
// not, and a second call would add them again. The keyword-case and locals-count notes are skipped
// here and go to lint().
void Compiler1996::flush_notes(CompileResult& result) {
    if (!faithful) return;
    for (const auto& n : prescan_notes) {
        if (n.code == msg1996::kNoteNameOverflow || n.code == msg1996::kNoteTableOverflow) {
            note(std::string(msg1996::kCheckPrefix) + n.code, n.message, n.position);
        }
    }
    if (image.read_past_end) {
        note(msg1996::kCheckReadPastEnd, std::string(msg1996::kReadPastEnd),
             static_cast<int32_t>(source.size()));
    }
    result.diagnostics.insert(result.diagnostics.end(), warnings.begin(), warnings.end());
    warnings.clear();
}

// Builds a new result, so words emitted up to the failure are not handed out. Warnings come first
// and the error last. The byte and line give the reading position at the time, which can lie
// behind the token at fault.
CompileResult Compiler1996::fail(std::string_view phase, std::string_view code, std::string message) {
    CompileResult result;
    flush_notes(result);
    Diagnostic d;
    d.severity = 0;
    d.phase = std::string(phase);
    d.code = std::string(code);
    d.message = std::move(message);
    d.byte = image.position;
    d.line = lines.line_of(image.position);
    d.position = -1;
    result.diagnostics.push_back(std::move(d));
    result.ok = false;
    return result;
}

CompileResult Compiler1996::run() {
    try {
        // m_phase is set ahead of each stage so that the handlers below can name the stage in
        // which an exception arose.
        m_phase = msg1996::kPhaseRead;
        image.position = symbols.image->symbol_load_end;
        load_plan_source(image, std::string(source));

        m_phase = msg1996::kPhaseCompile;
        Prescan state;
        init_prescan(state, image, names, &prescan_notes);
        prescan(state);
        fill_symbol_maps();

        // The code generator's frame shares the stack the prescan left behind.
        std::copy_n(state.frame.begin(), 40, frame.begin());
        // The mask travels with the bytes, so emit_string() can tell leftovers with known content
        // from bytes nobody has set.
        std::copy_n(state.frame_mask.begin(), 40, frame_known.begin());

        // The prescan has moved the position to the end of the source; the second pass reads the
        // same text again from the start.
        image.position = 0;
        while (image.position >= 0 && image.position < image.source_length &&
               image.source_byte(image.position) != 0) {
            compile_token();
        }
    } catch (const Thrown& thrown) {
        return fail(m_phase, msg1996::kThrow, thrown.message);
    } catch (const Hazard& hazard) {
        std::string message = hazard.message;
        // A message that already contains this word goes out as it is; others get the suffix.
        if (message.find("original") == std::string::npos) message += msg1996::kCrashSuffix;
        return fail(m_phase, hazard.kind, std::move(message));
    }

    CompileResult result;
    // image.words may be longer than what was emitted, as emit() grows it with spare words, so
    // word_count sets the length, held between 0 and the vector's size.
    const size_t count =
        std::min<size_t>(static_cast<size_t>(std::max(image.word_count, 0)), image.words.size());
    result.words.assign(image.words.begin(), image.words.begin() + static_cast<std::ptrdiff_t>(count));
    const auto end = std::find(result.words.begin(), result.words.end(), node_ids::END_PLAN);
    if (faithful && end != result.words.end() && end + 1 != result.words.end()) {
        // With 10 words and the end word at index 7 the count reported is 10 - 7 - 1 = 2.
        note(msg1996::kCheckAfterEnd, msg1996::after_end(result.words.end() - end - 1), -1);
    }
    flush_notes(result);
    if (options.lint)
        lint(source, symbols, tokens, result.words, prescan_notes, faithful, result.diagnostics);

    // Without an end word no binary is built: pbn stays empty, though the words remain in the
    // result. The error goes to the front, ahead of the warnings already added.
    if (end == result.words.end()) {
        Diagnostic d;
        d.severity = 0;
        d.phase = std::string(msg1996::kPhaseWrite);
        d.code = std::string(msg1996::kNoEnd);
        d.message = std::string(msg1996::kNoEndText);
        d.position = -1;
        result.diagnostics.insert(result.diagnostics.begin(), std::move(d));
        result.ok = false;
        return result;
    }
    const auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) result.pbn.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // The leading count covers the whole word list, while the loop stops after the end word. With
    // 10 words and the end word at index 7, the count is 10 and 8 words follow, 36 bytes in total.
    // Bytes go out lowest first.
    put32(static_cast<uint32_t>(result.words.size()));
    for (auto it = result.words.begin(); it <= end; ++it) put32(*it);
    result.ok = true;
    // Checked last so that lint warnings count as well. Just ok is cleared; the words and the
    // binary stay in the result.
    if (options.warnings_fail) {
        for (const auto& d : result.diagnostics) {
            if (d.severity == 1) result.ok = false;
        }
    }
    return result;
}

}  // namespace ortex::cc
