/*
 * Turns a game folder's symbol lists into numbered symbols, kept as rows in a modelled memory
 * image and, unless only rows are asked for, as records too. The load functions read what files
 * they find and hand them to a parser, which sends each name through one row writer: one add per
 * symbol, then a single finish that closes the table and sets the image's sizes. Dialects 2 and 3
 * go to the 1999 parser instead and fill records without the row writer. A vocabulary already in
 * memory can be written out through the same rows. Each 1996 file is parsed under a budget taken
 * from its size, so a damaged file ends in an error naming it.
 */
#include "plantools/Symbols1996.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "base/CaseBlind.h"
#include "base/DecodeDeadline.h"
#include "base/InstallDoor.h"
#include "base/LoadBudget.h"
#include "base/WholeFile.h"
#include "plantools/Messages1996.h"
#include "plantools/Symbols1999.h"
#include "plantools/numbers.h"
#include "plantools/vocabulary.h"

namespace ortex::cc {

namespace fs = std::filesystem;

namespace {

// Judges by the first character alone, so "-5", ".5" and "3door" all count as numbers.
bool is_number_start(char c) {
    return c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9');
}

bool starts_with(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

// The writer works directly on the owner's image and lists, so the owner has to stay in place
// until finish has run.
SymbolRowWriter::SymbolRowWriter(OriginalSymbols& owner) : image(*owner.image), symbols(owner) {}

void SymbolRowWriter::add(const std::string& name, int32_t value, const SymbolSource& source) {
    const int64_t row = symbol_rows_offset + int64_t{row_size} * count;
    // The 41 bytes beyond the name cover its closing zero and, even for an empty name, the value
    // word at bytes 36 to 39 of the row.
    const int64_t needed = row + static_cast<int64_t>(name.size()) + 41;
    // The image is addressed with 32-bit offsets; symbol files that would not
    // fit are refused rather than wrapped.
    if (needed + 65536 > std::numeric_limits<int32_t>::max())
        throw std::runtime_error("symbol files too large for the modelled compiler image");
    if (static_cast<int64_t>(image.bytes.size()) < needed) {
        // A larger block is made while the old one is still held: a load
        // that cannot afford both ends before it makes it.
        const size_t wanted = static_cast<size_t>(needed + 65536);
        // A vector that outgrows its capacity may take twice its size rather than just what was
        // asked, so the budget is asked for the larger of the two. Growth within the capacity
        // needs no new block and is not checked.
        ScopedLoadBudget* budget = CurrentLoadBudget();
        if (budget != nullptr && wanted > image.bytes.capacity() &&
            !budget->Afford(std::max(wanted, 2 * image.bytes.size())))
            throw Thrown{std::string(msg1996::kOverBudget)};
        // The 65536 spare bytes let many later rows be added without another resize; finish sets
        // the exact size.
        image.bytes.resize(wanted, 0);
    }
    // The closing zero is copied too. A name longer than a row runs on into the next one, whose
    // own add then writes over that tail.
    std::memcpy(image.bytes.data() + row, name.c_str(), name.size() + 1);
    // The value lands over bytes 36 to 39 of a long name, as in the original.
    image.set_word_at(row + 36, static_cast<uint32_t>(value));
    // With rows only, a name is read back from its row later, so just the names a row cannot give
    // back are kept whole.
    if (symbols.rows_only) {
        const auto index = static_cast<std::size_t>(count);
        // The next file's load clears bytes from the symbol area's end on.
        const int64_t cleared = image.symbol_area_end;
        const int64_t cleared_end = cleared + int64_t{message_interactor_row_size} * 60;
        // The closing zero is left out of the range: clearing a byte that is already zero loses
        // nothing.
        const int64_t end = row + static_cast<int64_t>(name.size());
        // A name of 35 characters has its zero at byte 35 and survives; one of 36 has it at byte
        // 36, where the value lands. A shorter name is still kept when its bytes overlap the area
        // to be cleared.
        if (name.size() > 35 || (row < cleared_end && end > cleared))
            symbols.whole_names.emplace(index, name);
        // Sources are stored as runs, each entry holding the first row it applies to. Five symbols
        // from one source and then three from another give two entries, at 0 and at 5.
        if (symbols.sources.empty() || !(symbols.sources.back().second == source))
            symbols.sources.emplace_back(index, source);
    } else {
        // A record's index equals its row number, which finish relies on to find the row of a long
        // name.
        symbols.records.push_back(SymbolRecord{name, value, source});
    }
    ++count;
}

// Call once, after the last add. It writes the closing row, fixes the end of the symbol area and
// then deals with names too long for their rows.
void SymbolRowWriter::finish(bool faithful, std::vector<std::string>* warnings) {
    const int64_t end_row = symbol_rows_offset + int64_t{row_size} * count;
    if (static_cast<int64_t>(image.bytes.size()) < end_row + row_size)
        image.bytes.resize(static_cast<size_t>(end_row + row_size), 0);
    // The closing row has an empty name and the value -1. It is written even when no symbol was
    // added.
    image.bytes[static_cast<size_t>(end_row)] = 0;
    image.set_word_at(end_row + 36, 0xFFFFFFFFu);

    const int64_t rows_end = end_row + row_size;
    // Rows that fit leave the area's end at its default. Otherwise it is rounded up to a multiple
    // of 32: rows ending at 1001 give 1024, and rows ending at 1024 stay there.
    const int64_t area_end =
        rows_end <= default_symbol_area_end ? default_symbol_area_end : (rows_end + 31) / 32 * 32;
    const int64_t new_size = area_end + message_interactor_area;
    // Tested in 64 bits before the casts below, which would otherwise cut the sizes short without
    // notice.
    if (new_size > std::numeric_limits<int32_t>::max())
        throw std::runtime_error("symbol files too large for the modelled compiler image");
    image.symbol_rows_end = static_cast<int32_t>(rows_end);
    image.symbol_area_end = static_cast<int32_t>(area_end);
    image.size = static_cast<int32_t>(new_size);
    // This can shrink the block as well as grow it, dropping the spare bytes that add left; new
    // bytes are zero.
    image.bytes.resize(static_cast<size_t>(new_size), 0);

    // The length is tested again because whole_names also holds short names that were kept only
    // for lying in the cleared area.
    if (symbols.rows_only) {
        if (warnings != nullptr)
            for (const auto& [index, name] : symbols.whole_names)
                if (name.size() > 35)
                    warnings->push_back(
                        "symbol " + name +
                        " is longer than 35 characters: the original compiler could not have looked it up");
        return;
    }
    for (size_t i = 0; i < symbols.records.size(); ++i) {
        SymbolRecord& record = symbols.records[i];
        if (record.name.size() <= 35) continue;
        if (faithful) {
            // The name becomes what the image really holds, with the value's bytes written into
            // it. This has to wait until all rows are in, since the next row may overwrite the end
            // of a long name.
            record.name = image.string_at(symbol_rows_offset + int64_t{row_size} * static_cast<int64_t>(i));
        } else if (warnings != nullptr) {
            warnings->push_back(
                "symbol " + record.name +
                " is longer than 35 characters: the original compiler could not have looked it up");
        }
    }
}

// The Thrown becomes a runtime_error, which parse_under_budget lets pass. load_symbols_1996
// catches only OverBudget, so this error reaches its caller even when an error string was given.
void load_symbol_text(OriginalImage& image, const std::string& text) {
    try {
        load_plan_source(image, text);
    } catch (const Thrown&) {
        throw std::runtime_error(
            "symbol file of 79999 bytes or more: the original throws \"This plan file is too large\" while "
            "loading "
            "symbols");
    }
}

std::string read_symbol_token(OriginalImage& image, TokenSink& sink, bool faithful,
                              std::vector<std::string>* warnings) {
    std::string token = image.read_token(sink);
    // A token of 39 bytes passes. From 40 on, a faithful load stops, while any other load notes a
    // warning and still uses the token.
    if (token.size() >= 40) {
        std::string message =
            "symbol file token '" + token +
            "' is 40 bytes or longer: the original compiler's LoadSymbols would overwrite its "
            "counters";
        if (faithful) throw std::runtime_error(message);
        if (warnings != nullptr) warnings->push_back(std::move(message));
    }
    return token;
}

// Walks back from end over spaces, then over letters, digits and underscores. For "enum Foo_1 {"
// with end at the brace it returns "Foo_1"; with no such character there it returns an empty
// string. An end outside the text is clamped into it.
std::string trailing_identifier(const std::string& text, int64_t end) {
    int64_t i = std::clamp<int64_t>(end, 0, static_cast<int64_t>(text.size()));
    while (i > 0 && std::isspace(static_cast<unsigned char>(text[i - 1]))) --i;
    const int64_t last = i;
    while (i > 0 && (std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_')) --i;
    return text.substr(static_cast<size_t>(i), static_cast<size_t>(last - i));
}

namespace {

// A symbol file past its load's budget: refused by name.
struct OverBudget : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Each file's parse runs under its own bytes' budget, a step a token.
template <class Parse>
void parse_under_budget(const char* file, std::size_t bytes, Parse&& parse) {
    ScopedLoadBudget budget(bytes);
    try {
        parse();
    } catch (const Thrown&) {
        // A Thrown while the budget still holds is a real parse error and goes on. Otherwise it is
        // only the sign that the load was cut off, and the test below decides what to report.
        if (budget.End() == LoadEnd::kWithin) throw;
    }
    // A requested stop is not damage, so the symbols read so far are kept without an error.
    if (budget.End() != LoadEnd::kWithin && budget.End() != LoadEnd::kStopped)
        throw OverBudget(std::string(file) + " is damaged: " + budget.Reason());
}

}  // namespace

// Files are taken in a fixed order, and that order is the order of the rows; a file that is absent
// is passed over. Values restart at 0 for each file, and for each enumeration within enumIDs.h.
OriginalSymbols parse_symbols_1996(const SymbolFiles& files, bool faithful, bool rows_only) {
    OriginalSymbols symbols;
    // A faithful load needs the records, because finish rewrites their long names from the rows.
    symbols.rows_only = rows_only && !faithful;
    SymbolImage& image = *symbols.image;
    image.rows_are_original = faithful;
    image.faithful = faithful;
    SymbolRowWriter writer(symbols);
    std::array<uint8_t, 64> buffer{};
    TokenSink sink;
    sink.data = buffer.data();
    sink.capacity = static_cast<int32_t>(buffer.size());
    std::vector<std::string>* warnings = &symbols.warnings;

    auto token = [&] { return read_symbol_token(image, sink, faithful, warnings); };
    // A program asked to stop reads no more of a symbol file.
    auto more = [&] {
        // A zero byte ends the text, as does a position past its length.
        return image.position <= image.source_length && image.current_byte() != 0 && !StopRequested();
    };
    // The original numbered symbols with a 16-bit counter.
    int16_t counter = 0;
    auto add = [&](const std::string& name, const std::string& source) {
        writer.add(name, counter, source);
        // The count wraps at 16 bits: the symbol after 32767 gets -32768.
        counter = static_cast<int16_t>(counter + 1);
    };

    if (files.enum_ids)
        parse_under_budget("enumIDs.h", files.enum_ids->size(), [&] {
            const std::string& text = *files.enum_ids;
            load_symbol_text(image, text);
            image.position = 0;
            while (image.position <= image.source_length && image.current_byte() != '{') ++image.position;
            std::string enum_name;
            // Running past the end means no brace was found. A faithful load fails here; any other
            // warns, and the loop below then finds nothing to read.
            if (image.position > image.source_length) {
                if (faithful)
                    throw std::runtime_error(
                        "enumIDs.h has no '{': the original LoadSymbols would scan past its buffer");
                warnings->push_back(
                    "enumIDs.h has no '{' (no enum): the original LoadSymbols would scan past its buffer");
            } else if (image.position < image.source_length) {
                enum_name = trailing_identifier(text, image.position);
            }
            ++image.position;
            counter = 0;
            // A member's value is its place in the list, as each token other than "}" becomes a
            // symbol. The tokens X, Y and } of one enumeration and then Z of the next give X 0, Y
            // 1 and Z 0.
            while (more()) {
                const std::string t = token();
                if (t == "}") {
                    // Whatever stands between a closing brace and the next opening one is skipped,
                    // so it cannot become a symbol; the next enumeration's name is picked up by
                    // looking back from its brace.
                    while (image.position <= image.source_length && image.current_byte() != 0 &&
                           image.current_byte() != '{')
                        ++image.position;
                    counter = 0;
                    if (image.position < image.source_length && image.current_byte() == '{')
                        enum_name = trailing_identifier(text, image.position);
                    ++image.position;
                } else {
                    add(t, enum_name);
                }
            }
        });

    if (files.anim_assm)
        parse_under_budget("Animassm.txt", files.anim_assm->size(), [&] {
            load_symbol_text(image, *files.anim_assm);
            // The first line is passed over unread.
            image.skip_line();
            counter = 0;
            while (more()) {
                const std::string t = token();
                // Only tokens starting with AA_ are added and counted; the first other token drops
                // the rest of its line. "AA_WALK 12 AA_RUN" therefore gives AA_WALK alone.
                if (t.size() >= 3 && starts_with(t, "AA_"))
                    add(t, "Animassm");
                else
                    image.skip_line();
            }
        });

    if (files.snd_files)
        parse_under_budget("Sndfiles.lst", files.snd_files->size(), [&] {
            load_symbol_text(image, *files.snd_files);
            counter = 0;
            while (more()) {
                if (image.at_comment()) image.skip_line();
                const std::string t = token();
                // A number ends the useful part of a line: "door 12 x" gives id_SND_door, and the
                // 12 drops what follows.
                if (!t.empty() && is_number_start(t[0]))
                    image.skip_line();
                else
                    add("id_SND_" + t, "Sndfiles");
            }
        });

    if (files.info_text)
        parse_under_budget("Infobtxt.lst", files.info_text->size(), [&] {
            load_symbol_text(image, *files.info_text);
            counter = 0;
            while (more()) {
                if (image.at_comment()) {
                    image.skip_line();
                } else {
                    // Only the first token of a line makes a symbol; the rest of the line is
                    // dropped.
                    add("id_TXT_" + token(), "Infobtxt");
                    image.skip_line();
                }
            }
        });

    writer.finish(faithful, warnings);
    // This is where reading stopped in the last file parsed.
    image.symbol_load_end = image.position;
    // The faithful flag follows the caller's choice only during the load and is set for whoever
    // uses the image next; rows_are_original still tells which way the rows were made.
    image.faithful = true;
    return symbols;
}

// A missing enumIDs.h sets error, but the other files are still parsed and their symbols returned,
// so a message does not mean an empty result. The string is not cleared here, so pass in an empty
// one.
OriginalSymbols load_symbols_1996(const std::string& game_dir, std::string* error, bool faithful,
                                  bool rows_only) {
    SymbolFiles files;
    SymbolText text;
    std::string refused;
    if (read_game_file(game_dir, "enumIDs.h", text, &refused))
        files.enum_ids = std::move(text);
    else if (error != nullptr)
        *error = refused.empty() ? "no enumIDs.h in " + game_dir : refused;
    if (read_game_file(game_dir, "AnimData/Animassm.txt", text, &refused)) files.anim_assm = std::move(text);
    if (read_game_file(game_dir, "Sndfiles.lst", text, &refused)) files.snd_files = std::move(text);
    if (read_game_file(game_dir, "Infobtxt.lst", text, &refused)) files.info_text = std::move(text);
    // A symbol file that is there but refused is an error, not a missing file.
    if (error != nullptr && error->empty() && !refused.empty()) *error = refused;
    try {
        return parse_symbols_1996(files, faithful, rows_only);
    } catch (const OverBudget& over) {
        // Without an error string the caller gets the exception; with one, it gets the message and
        // no symbols at all.
        if (error == nullptr) throw;
        *error = over.what();
        return OriginalSymbols();
    }
}

OriginalSymbols load_symbols_1999(const std::string& game_dir, uint8_t dialect, std::string* error,
                                  const Scene* scene) {
    // Every other dialect uses the 1996 reader, and dialect 1 makes that load faithful.
    if (dialect != 2 && dialect != 3) return load_symbols_1996(game_dir, error, dialect == 1);
    SymbolFiles files;
    SymbolText text;
    std::string refused;
    // The second name is tried whenever the first cannot be read. If the first was refused rather
    // than missing, the refusal stays noted and the load fails below.
    if (read_game_file(game_dir, "reservedEnumIDs.h", text, &refused) ||
        read_game_file(game_dir, "RENUMIDS.H", text, &refused))
        files.reserved_ids = std::move(text);
    if (read_game_file(game_dir, "enumIDs.h", text, &refused)) files.enum_ids = std::move(text);
    if (read_game_file(game_dir, "AnimData/Animassm.txt", text, &refused)) files.anim_assm = std::move(text);
    if (read_game_file(game_dir, "SndFiles.lst", text, &refused)) files.snd_files = std::move(text);
    // Both headers are required, while the animation and sound lists may be missing. A refusal of
    // any of the files fails the whole load.
    if (refused.empty() && files.reserved_ids && files.enum_ids) {
        if (error != nullptr) error->clear();
        return parse_symbol_file(files, dialect, scene);
    }
    if (!refused.empty()) {
        if (error == nullptr) throw std::runtime_error(refused);
        *error = refused;
        return OriginalSymbols();
    }
    const std::string message = "no reservedEnumIDs.h and enumIDs.h in " + game_dir;
    if (error == nullptr) throw std::runtime_error(message);
    *error = message;
    return OriginalSymbols();
}

OriginalSymbols parse_symbol_file(const SymbolFiles& files, uint8_t dialect, const Scene* scene) {
    if (dialect == 2 || dialect == 3) {
        OriginalSymbols symbols;
        symbols.image->rows_are_original = false;
        // Only the records are filled here, so the image is marked as not holding original rows.
        // Without a scene the parser gets a null object list.
        symbols.records =
            parse_symbols_1999(files, scene != nullptr ? &scene->objects : nullptr, symbols.warnings);
        return symbols;
    }
    return parse_symbols_1996(files, dialect == 1);
}

// Takes a single path component, so a name with a slash, "." or ".." gives an empty result, as
// does an entry that does not exist. Otherwise the name comes back spelled as in the resolved
// path.
std::string find_entry_nocase(const std::string& folder, const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return {};
    const std::string found = door::Resolve(folder + "/" + name);
    if (door::Lookup(found) == door::PathKind::kMissing) return {};
    return found.substr(found.rfind('/') + 1);
}

// True only when the file was read. A missing file leaves refused as it was; any other failure is
// described there unless an earlier one already is, so one string can serve a series of reads and
// keep the first refusal.
bool read_game_file(const std::string& game_dir, const std::string& relative, SymbolText& text,
                    std::string* refused) {
    const std::string path = door::Resolve(game_dir + "/" + relative);
    // The symbol files are read together and parsed after: their bytes are
    // kept, not copied.
    const ReadStatus status =
        door::Load(path, kMaxInstallFileBytes, [&](const door::LoadedFile& file) { text = file.Share(); });
    if (status == ReadStatus::kOk) return true;
    // Callers reuse one text variable for several files, so a refused file must not leave earlier
    // bytes in it.
    if (status != ReadStatus::kMissing) text = std::nullopt;
    // A folder of the name on the way stands for a missing file.
    if (refused != nullptr && refused->empty() && status != ReadStatus::kMissing)
        *refused = path + " " + DescribeReadStatus(status, kMaxInstallFileBytes);
    return false;
}

OriginalSymbols symbols_from_vocabulary(const Vocabulary& vocabulary) {
    OriginalSymbols symbols;
    symbols.image->rows_are_original = false;
    SymbolRowWriter writer(symbols);
    // A step a symbol: past the load's budget, the rest are left out and the
    // load that holds the budget refuses its file.
    bool over = false;
    for (const auto& e : vocabulary.enums) {
        // Its type name is held once for all its members, not compared again for each.
        const SymbolSource source(e->type_name);
        e->for_each_member([&](int32_t v, std::string_view n) {
            // Once over is set, the remaining members of every enumeration return at once.
            if (over || (over = LoadBudgetSpent())) return;
            try {
                writer.add(std::string(n), v, source);
            } catch (const Thrown&) {
                over = true;  // the rows could not grow within the budget
            }
        });
    }
    // The closing row is still needed when symbols were left out, so the shorter table is complete
    // in form.
    writer.finish(false, &symbols.warnings);
    symbols.namespace_enums.assign(vocabulary.namespace_enum_names.begin(),
                                   vocabulary.namespace_enum_names.end());
    return symbols;
}

// Cuts at the last slash of either kind: "a\b/c.txt" gives "c.txt", and a path ending in a slash
// gives an empty name.
std::string path_file_name(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Returns the first match, pointing into the list itself, so the pointer holds only while the list
// is unchanged; null when there is none.
const std::string* find_nocase_in(const std::vector<std::string>& list, const std::string& name) {
    for (const std::string& entry : list)
        if (CompareNoCase(entry, name) == 0) return &entry;
    return nullptr;
}

}  // namespace ortex::cc
