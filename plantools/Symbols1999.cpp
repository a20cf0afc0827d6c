/*
 * Turns the scene's objects and the text of four symbol files into one ordered list of symbol
 * records, as dialects 2 and 3 need it. A single loader takes the sources in a fixed order, and
 * its record list and token buffer are shared by them, so what one file leaves in the buffer can
 * be seen by the next. Tokenizer faults and broken files leave as runtime errors; lesser matters
 * are added to the caller's warnings.
 */
#include "plantools/Symbols1999.h"

#include <algorithm>
#include <stdexcept>

#include "base/CaseBlind.h"
#include "plantools/Compiler1999.h"
#include "plantools/numbers.h"

namespace ortex::cc {

namespace {

bool is_name_byte(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(static_cast<unsigned char>(c)) ||
           c == '_';
}

// The identifier that ends right before the brace at pos, white space between
// them passed over.
std::string name_before(const SourceReader& reader, int64_t pos) {
    // The '{' of "enum COLORS {" gives COLORS. With no name between, "enum {" gives the word enum,
    // and a byte before the brace that cannot be part of a name gives an empty name.
    int64_t end = pos;
    while (end > 0 && is_space(static_cast<unsigned char>(reader.byte_at(end - 1)))) --end;
    int64_t start = end;
    while (start > 0 && is_name_byte(reader.byte_at(start - 1))) --start;
    return reader.text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

class Loader {
public:
    explicit Loader(std::vector<std::string>& warnings) : warnings(warnings) {}

    void add(std::string name, int32_t value, std::string source) {
        // The test comes before the push, so the list never holds more than 17999 records.
        if (records.size() >= kSymbolLimit1999)
            throw std::runtime_error("more than 17999 symbols: the 1999 loader writes past its object");
        records.push_back(SymbolRecord{std::move(name), value, std::move(source)});
    }

    // A fault of the tokenizer names the file and the line it stopped on.
    std::string token(SourceReader& reader, const std::string& file) {
        try {
            return Compiler1999::next_token(reader, buffer);
        } catch (const Hazard& h) {
            // The position may lie outside the text after a fault, so it is clamped before it
            // becomes an iterator.
            const auto end = reader.text.begin() + std::clamp<int64_t>(reader.position, 0, reader.length);
            const auto line = 1 + std::count(reader.text.begin(), end, '\n');
            throw std::runtime_error("symbol files: " + file + ":" + std::to_string(line) + ": " + h.message);
        }
    }

    void header(const SymbolText& text, const std::string& file, bool ids_header) {
        if (!text)
            throw std::runtime_error("no " + file + ": the 1999 loader would scan a stale buffer for it");
        SourceReader reader(false);
        load_source_1999(reader, *text, "enumIDs", true);
        for (;;) {
            if (reader.at_end())
                throw std::runtime_error(file + " has no 'enum': the 1999 loader would hang");
            if (CompareNoCase(token(reader, file), "enum") == 0) break;
        }
        while (reader.current() != '{') {
            if (reader.current() < 0)
                throw std::runtime_error(file + " has no '{': the 1999 loader would read past it");
            ++reader.position;
        }
        std::string enum_name = name_before(reader, reader.position);
        ++reader.position;
        uint16_t counter = 0;
        // The cap on rounds ends the loop even if a token leaves the position where it was.
        const int64_t limit = int64_t{reader.length} + 2;
        for (int64_t round = 0; round < limit && !reader.at_end(); ++round) {
            const std::string member = token(reader, file);
            // In the reserved-ids header "A, B = 7, C" numbers A 0, B 1 and C 2.
            if (buffer[0] == '=') {
                // The explicit value is not read: numbering goes on.
                while (reader.current() != ',' && !reader.at_end()) ++reader.position;
                continue;
            }
            // The first member sets where an ids enum starts: id_MSG_A gets 4 and the next member
            // 5. A name with none of the three marks starts at 0. A '}' may change the counter
            // here too, but the closing step sets it back to 0.
            if (ids_header && counter == 0) {
                // Bytes 3 to 5 may be left over from an earlier, longer token.
                const auto at = [this](char a, char b, char c) {
                    return buffer[3] == a && buffer[4] == b && buffer[5] == c;
                };
                if (at('M', 'S', 'G'))
                    counter = 4;
                else if (at('A', 'G', 'D'))
                    counter = 1;
                else if (at('A', 'C', 'F'))
                    counter = 2;
            }
            if (buffer[0] != '}') {
                // The counter is 16 bits wide and stored signed, so the value after 32767 is
                // -32768.
                add(member, static_cast<int16_t>(counter), enum_name);
                ++counter;
                continue;
            }
            // Between enums the text up to the next '{' is passed over, and the name before that
            // brace labels the members that follow.
            counter = 0;
            while (reader.current() != '{' && !reader.at_end()) ++reader.position;
            if (reader.current() == '{') enum_name = name_before(reader, reader.position);
            if (reader.position < reader.length) ++reader.position;
        }
        if (reader.past_end) warnings.push_back(file + ": the last line has no line end");
    }

    void assembly_list(const std::string& text) {
        SourceReader reader(false);
        load_source_1999(reader, text, "Animassm", true);
        int32_t number = 0;
        const int64_t limit = int64_t{reader.length} + 2;
        for (int64_t round = 0; round < limit; ++round) {
            // A line is skipped before tokens are tried, at the start as after a break. The token
            // that breaks a run is dropped, while the numbering carries on across runs.
            reader.skip_line();
            while (!reader.at_end()) {
                std::string name = token(reader, "Animassm.txt");
                if (name.rfind("AA_", 0) != 0) break;
                add(std::move(name), number++, "Animassm");
            }
            if (reader.at_end()) break;
        }
    }

    void sound_list(const std::string& text) {
        SourceReader reader(false);
        load_source_1999(reader, text, "SndFiles", true);
        for (int64_t i = 0; !reader.at_end() && i <= int64_t{reader.length} + 1; ++i) {
            if (reader.at_comment()) reader.skip_line();
            const std::string name = token(reader, "SndFiles.lst");
            if (name.size() >= 249)
                throw std::runtime_error(
                    "SndFiles.lst: a name of 249 or more bytes overflows the loader's buffer");
            // The value is the entry's place in the list: a third entry DOOR becomes id_SND_DOOR
            // with 2.
            add("id_SND_" + name, static_cast<int16_t>(i), "Sndfiles");
            reader.skip_line();
        }
    }

    std::vector<std::string>& warnings;
    SymbolRecords records;
    // Kept from token to token and from file to file; clearing it would change which start value
    // header picks for a short first name.
    TokenBuffer buffer{};
};

}  // namespace

SymbolRecords parse_symbols_1999(const SymbolFiles& files, const std::vector<SceneObject>* objects,
                                 std::vector<std::string>& warnings) {
    Loader loader(warnings);
    if (objects != nullptr) {
        for (size_t i = 0; i < objects->size(); ++i) {
            const SceneObject& object = (*objects)[i];
            // An unnamed object adds no record but still uses up its index: A, an unnamed one and
            // C give A 0 and C 2.
            if (!object.name.empty()) loader.add(object.name, static_cast<int32_t>(i), "ID_MOD");
            if (object.collision_objects.size() > 8)
                throw std::runtime_error("object " + object.name + " has more than 8 collision objects");
            for (const CollisionObject& c : object.collision_objects)
                loader.add(c.name, c.id, "CollisionObjectID");
        }
    }
    loader.header(files.reserved_ids, "reservedEnumIDs.h", false);
    loader.header(files.enum_ids, "enumIDs.h", true);
    if (files.anim_assm) loader.assembly_list(*files.anim_assm);
    if (files.snd_files) loader.sound_list(*files.snd_files);

    const auto& records = loader.records;
    if (records.size() > kVisibleSymbols1999) {
        warnings.push_back(std::to_string(records.size()) + " symbols: lookups see only the first " +
                           std::to_string(kVisibleSymbols1999) + ", from " +
                           records[kVisibleSymbols1999].name + " on nothing compiles");
    }
    for (const SymbolRecord& r : records) {
        if (r.name.size() > 35)
            warnings.push_back(
                "symbol " + r.name +
                " is 36 characters or longer: the 1999 compiler stores it without a terminator, so "
                "plans cannot name it");
    }
    return loader.records;
}

}  // namespace ortex::cc
