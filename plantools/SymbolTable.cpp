/*
 * Loads symbol names from headers and list files into a SymbolTable and translates between names
 * and values. add_symbol feeds two structures together: the records, searched by lower-case name
 * through RecordIndex, and the vocabulary's enumerations, searched by value. load_vocabulary
 * locates a game folder's files; for dialects 2 and 3 it takes ready-made symbols through
 * add_reserved_ids, otherwise fill_vocabulary reads the files with TokenCursor. The dialect
 * chooses the loader and the naming rules, so it has to be set before loading. The order of
 * loading matters as well, because the first of several names that differ in letter case is the
 * one found.
 */
#include "plantools/SymbolTable.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "base/DecodeDeadline.h"
#include "base/InstallDoor.h"
#include "base/KeyedHash.h"
#include "base/LoadBudget.h"
#include "plantools/Messages1996.h"
#include "plantools/ProbedSlots.h"
#include "plantools/SceneCompile.h"
#include "plantools/Symbols1996.h"
#include "plantools/numbers.h"

namespace ortex {

namespace fs = std::filesystem;

namespace {

// Line ends are left out on purpose: next_token treats them apart, because it moves on with
// skip_line there.
bool is_separator(char c) {
    return c == '\t' || c == ' ' || c == '&' || c == ',';
}
// Signs and the point count too, so "-1" and ".5" are taken for numbers.
bool is_number_start(char c) {
    return c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9');
}
bool starts_with(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}
// Dialects 2 and 3 follow the 1999 rules; any other value gets the 1996 ones.
bool is_1999(uint8_t dialect) {
    return dialect == 2 || dialect == 3;
}

// Adds in unsigned arithmetic because signed overflow is undefined: 2147483647 is followed by
// -2147483648.
int32_t next_value(int32_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) + 1);
}

// Places the cursor after the next '{'; false when there is none.
bool enter_block(TokenCursor& cursor) {
    while (!cursor.at_end() && cursor.peek() != '{') ++cursor.position;
    // at_end is also true once a stop is requested, so the caller's loop over the blocks ends then
    // too.
    if (cursor.at_end()) return false;
    ++cursor.position;
    return true;
}

}  // namespace

// --- Record index -----------------------------------------------------------

namespace {

// Folds only name; lower has to be in lower case already. Just A to Z are folded, as in
// lower_case, so the hash and this comparison agree on which names are equal.
bool equals_lower(std::string_view name, std::string_view lower) {
    if (name.size() != lower.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lower[i]) return false;
    }
    return true;
}

}  // namespace

// Gives the slot that holds the name, or the empty slot where it belongs. The loop has no other
// end, so the table needs at least one empty slot; emplace sees to that by growing before it
// probes, and find turns away a table without slots.
std::size_t RecordIndex::slot_of(std::string_view lower, uint32_t hash,
                                 const cc::SymbolRecords& records) const {
    const std::size_t n = m_slots.size();
    for (std::size_t i = probed_slots::Home(hash, n);; i = probed_slots::Next(i, n)) {
        const Slot& slot = m_slots[i];
        if (slot.record == kEmpty) return i;
        // A record whose push was refused after its slot was taken is no match.
        if (slot.hash == hash && slot.record < records.size() &&
            equals_lower(records[slot.record].name, lower))
            return i;
    }
}

// Entries move by their stored hash, so no name is read or hashed again. slots has to exceed the
// number of entries, or the probing would find no free place.
void RecordIndex::rehash(std::size_t slots) {
    probed_slots::Rehash(m_slots, slots, [](const Slot& slot) { return slot.record == kEmpty; });
}

// Grows but does not shrink. For 30 names it asks for 30 + 10 + 1 = 41 slots. kEmpty marks a free
// slot, so a count that reaches it is not acted on.
void RecordIndex::reserve(std::size_t names) {
    const std::size_t wanted = probed_slots::ForNames(names);
    if (wanted > m_slots.size() && names < kEmpty) rehash(wanted);
}

// Returns the record number already stored for the name, or stores and returns the one given. The
// index keeps numbers, not names, so the caller has to append the record at that very position.
uint32_t RecordIndex::emplace(std::string_view lower, uint32_t record, const cc::SymbolRecords& records,
                              bool& inserted) {
    inserted = false;
    // Done before the probe, since growth moves the slots and would spoil the reference taken
    // below. A table without slots gets 16; with 12 names in 16 slots, 4 * 13 = 52 exceeds 48 and
    // the table grows to 24.
    if (const std::size_t grown = probed_slots::GrowthFor(m_count, m_slots.size())) rehash(grown);
    const auto hash = static_cast<uint32_t>(keyed_hash::Hash(lower));
    Slot& slot = m_slots[slot_of(lower, hash, records)];
    if (slot.record != kEmpty) return slot.record;
    slot.record = record;
    slot.hash = hash;
    ++m_count;
    inserted = true;
    return record;
}

const uint32_t* RecordIndex::find(std::string_view lower, const cc::SymbolRecords& records) const {
    // With no slots there is nothing to index, not even an empty slot to end the probe.
    if (m_slots.empty()) return nullptr;
    const Slot& slot = m_slots[slot_of(lower, static_cast<uint32_t>(keyed_hash::Hash(lower)), records)];
    return slot.record == kEmpty ? nullptr : &slot.record;
}

// --- Symbol table ---------------------------------------------------------

SymbolTable::SymbolTable() : vocabulary(std::make_shared<Vocabulary>()) {
    // A leading "@" means that the rest names a namespace rather than an enumeration, as name_of
    // reads it. parse_hint can replace this entry by giving the same action and position.
    hints[{"SendMessage", 2}] = "@Message";
}

// Looks up the enumeration on each call. Loaders of many names look it up once and call the other
// overload.
void SymbolTable::add_symbol(const std::string& name, int32_t value, const std::string& source) {
    if (name.empty()) return;
    ++enum_lookups;
    add_symbol(name, value, cc::SymbolSource(source), vocabulary->ensure_enum(source));
}

void SymbolTable::add_symbol(const std::string& name, int32_t value, const cc::SymbolSource& source,
                             Enum& target) {
    if (name.empty()) return;
    // The same name given again keeps its first record: a list of one name
    // repeated costs one record, not one a line.
    // One probe finds the lower-case name or takes it for the new record.
    bool inserted = false;
    // One buffer for every name's lower case, not a string made a name.
    m_lower.assign(name);
    for (char& c : m_lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // The index offers the position the next record will have. A name that differs only in case
    // from an earlier one still gets a record, but the index stays with the first: after id_Foo =
    // 1 and id_foo = 2, looking up ID_FOO gives 1.
    const uint32_t first =
        by_lower_name.emplace(m_lower, static_cast<uint32_t>(records.size()), records, inserted);
    // The size is tested before records[first] is read, since a slot can name a record that was
    // never appended.
    if (inserted || first >= records.size() || records[first].name != name)
        records.push_back(cc::SymbolRecord{name, value, source});
    // Runs for repeated names too, so an enumeration is told of a value even when no new record
    // was made.
    target.add(name, value);
}

const cc::SymbolRecord* SymbolTable::find_symbol(const std::string& name) const {
    const uint32_t* index = by_lower_name.find(lower_case(name), records);
    return index && *index < records.size() ? &records[*index] : nullptr;
}

// enum_spec is an enumeration's name, or "@" and a namespace's name. An empty result means that
// the value has no name fit to be written in a plan.
std::string SymbolTable::name_of(const std::string& enum_spec, int32_t value) const {
    std::string type_name = enum_spec;
    if (!enum_spec.empty() && enum_spec[0] == '@') {
        const std::string wanted = enum_spec.substr(1);
        uint8_t ns = 0;
        while (ns < kNamespaceCount && wanted != namespace_name(ns)) ++ns;
        if (ns == kNamespaceCount) return {};
        type_name = vocabulary->namespace_enum_name(ns);
    }
    const Enum* e = vocabulary->find_enum(type_name);
    if (e == nullptr) return {};
    const std::string member(e->name(value));
    if (member.empty()) return {};
    // Pronouns have a tag of their own, so a member that would be read as one cannot stand for its
    // plain value.
    if (!is_symbol_name(member) || pronoun_tag(member) != 0) return {};
    // In the 1999 dialects 35 bytes is the longest name given out.
    if (is_1999(dialect) && member.size() >= 36) return {};
    // Only a name that a compiler resolves back to this very value.
    const cc::SymbolRecord* record = find_symbol(member);
    // With id_Foo = 1 and id_foo = 2, the value 2 yields id_foo, but the lookup finds id_Foo with
    // 1, so no name is returned rather than one that reads back as another number.
    if (record == nullptr || record->value != value) return {};
    return member;
}

std::string SymbolTable::name(uint8_t ns, int32_t value) const {
    // Tested first, so that namespace_enum_name is not asked about a namespace out of range.
    if (ns >= kNamespaceCount) return {};
    return name_of(vocabulary->namespace_enum_name(ns), value);
}

bool is_prn_name_1996(const std::string& name) {
    // The first three characters may be anything. The size test has to come first, because compare
    // throws when its start lies beyond the end of the name.
    return name.size() >= 6 && name.compare(3, 3, "PRN") == 0;
}

// 0 means the name is no pronoun. The same spelling has different tags by dialect: id_PRN_X is
// 0xFEDC under the 1996 rules and 0xFEDD under the 1999 ones, where 0xFEDC belongs to id_PRT_.
uint16_t SymbolTable::pronoun_tag(const std::string& name) const {
    if (!is_1999(dialect)) return is_prn_name_1996(name) ? 0xFEDC : 0;
    if (starts_with(name, "id_PRN_")) return 0xFEDD;
    if (starts_with(name, "id_PRT_")) return 0xFEDC;
    return 0;
}

// Tests prefixes in exact letter case. "id" needs no underscore, so idle passes as well; "BC_"
// counts only in the 1999 dialects.
bool SymbolTable::is_symbol_name(const std::string& name) const {
    return starts_with(name, "id") || starts_with(name, "_") || starts_with(name, "A_") ||
           starts_with(name, "AA_") || (is_1999(dialect) && starts_with(name, "BC_"));
}

// Text for reading, not for compiling: unlike name, it does not check that the result leads back
// to the value. An unknown namespace, a missing enumeration or member, and an empty short name all
// fall through to the decimal number.
std::string SymbolTable::value_text(uint8_t ns, int32_t value) const {
    if (ns < kNamespaceCount) {
        if (const Enum* e = vocabulary->namespace_enum(ns)) {
            if (const std::string_view member = e->name(value); !member.empty()) {
                std::string s = short_name(member);
                if (!s.empty()) return s;
            }
        }
    }
    return std::to_string(value);
}

bool SymbolTable::hint_is_message(const std::string& action, int32_t position) const {
    const auto it = hints.find(HintKey{action, position});
    // Compared as exact text, so a hint that gives the message enumeration by its type name does
    // not count.
    return it != hints.end() && it->second == "@Message";
}

// "SendMessage:2=@Message" has its colon at 11 and its equals sign at 13, so the position is the 1
// character between them. An equals sign before the colon is refused, which also keeps that length
// from going below zero. A later hint for the same action and position replaces the earlier one.
bool parse_hint(SymbolTable& table, const std::string& hint, std::string* error) {
    const size_t colon = hint.find(':');
    const size_t equals = hint.find('=');
    if (colon == std::string::npos || equals == std::string::npos || equals < colon) {
        if (error != nullptr) *error = "bad hint (want Action:index=Namespace): " + hint;
        return false;
    }
    HintKey key{short_name(hint.substr(0, colon)),
                cc::read_decimal(hint.substr(colon + 1, equals - colon - 1))};
    table.hints[key] = hint.substr(equals + 1);
    return true;
}

// Copies symbols into the table, at most 5000 of them, and then gives three namespaces the names
// of their reserved enumerations.
void add_reserved_ids(SymbolTable& table, const cc::OriginalSymbols& symbols) {
    const size_t count = std::min<size_t>(symbols.records.size(), 5000);
    // Compares addresses, not contents, so it spots a run of records that share one source text. A
    // source that returns after another is simply looked up again.
    const std::string* last_source = nullptr;
    Enum* target = nullptr;
    for (size_t i = 0; i < count; ++i) {
        const cc::SymbolRecord& r = symbols.records[i];
        // A value of -1 ends the list, as it does in compile_scene; it is not itself a symbol to
        // add.
        if (r.value == -1) break;
        // Records of one source share its text: its enumeration is found once.
        if (&r.source.str() != last_source) {
            last_source = &r.source.str();
            target = &table.vocabulary->ensure_enum(r.source);
            ++table.enum_lookups;
        }
        table.add_symbol(r.name, r.value, r.source, *target);
    }
    const std::pair<const char*, uint8_t> reserved[] = {
        {"reservedACFIDs", 4}, {"reservedAgdIDs", 3}, {"reservedMsgIDs", 0}};
    for (const auto& [type_name, ns] : reserved) {
        const Enum* source = table.vocabulary->find_enum(type_name);
        if (source == nullptr) continue;
        // The members are copied out first, so that no enumeration changes while it is being
        // walked, even if source and target are the same one.
        std::vector<std::pair<int32_t, std::string>> members;
        source->for_each_member([&](int32_t v, std::string_view n) { members.emplace_back(v, n); });
        Enum& target = table.vocabulary->ensure_enum(table.vocabulary->namespace_enum_name(ns));
        for (const auto& [v, n] : members) {
            // Names containing NUMRES are left out. The rest go to the vocabulary alone, so that a
            // search by namespace finds them; no records are added here.
            if (n.find("NUMRES") == std::string::npos) target.add(n, v);
        }
    }
}

// --- Token cursor ---------------------------------------------------------

bool is_line_end(char c) {
    // 0 counts as a line end because peek returns it past the end of the text.
    return c == 0 || c == '\n' || c == '\r';
}

char TokenCursor::peek(uint64_t k) const {
    // The remaining length is found by subtraction, so a large k cannot overflow the sum. Looking
    // one character ahead at the last byte gives 0.
    if (position >= text.size() || k >= text.size() - position) return 0;
    return text[position + k];
}

// A zero byte ends the text just as its real end does, and whatever follows it is not read.
bool TokenCursor::at_end() const {
    // A program asked to stop reads no more of a symbol file.
    return position >= text.size() || text[position] == 0 || StopRequested();
}

bool TokenCursor::at_separator() const {
    return !at_end() && is_separator(peek());
}

bool TokenCursor::at_comment() const {
    const char c = peek();
    return c == '#' || c == '(' || (c == '/' && (peek(1) == '/' || peek(1) == '*'));
}

// Goes to the first line end, passes a '\r' if there is one, goes on to the next line end and
// passes a '\n'. This handles "\n" and "\r\n" alike, but a lone '\r' does not end the line: from
// the start of "a\rb\nc" the cursor comes to c. A zero byte stops it, so loops have to test
// at_end.
void TokenCursor::skip_line() {
    while (position < text.size() && !is_line_end(peek())) ++position;
    if (peek() == '\r') ++position;
    while (position < text.size() && !is_line_end(peek())) ++position;
    if (peek() == '\n') ++position;
}

// Returns the next token, or an empty string at the end of the text. '{' and '=' are ordinary
// characters: "B = 7" is three tokens, but "B=7" is one.
std::string TokenCursor::next_token() {
    while (at_separator()) ++position;
    std::string token;
    for (;;) {
        for (;;) {
            if (at_end()) break;
            const char c = peek();
            if (is_separator(c)) {
                while (at_separator()) ++position;
                break;
            }
            if (at_comment() || c == '\r' || c == '\n') {
                skip_line();
                break;
            }
            if (c == '}') {
                // A brace glued to a name is left in place for the next call, so "B}" gives B and
                // then "}".
                if (token.empty()) {
                    ++position;
                    return "}";
                }
                break;
            }
            token.push_back(c);
            ++position;
        }
        // Nothing was gathered from a blank line, a comment or leading separators, so reading goes
        // on; callers therefore see an empty token only at the end.
        if (token.empty() && !at_end()) continue;
        return token;
    }
}

// --- Loading ----------------------------------------------------------------

std::string lower_case(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// "maps/sounds.v2.lst" becomes SOUNDS.V2: only the last extension goes. load_enum_headers uses the
// result as the enumeration's name for a list.
std::string upper_stem(const std::string& path) {
    std::string stem = cc::path_file_name(path);
    const size_t dot = stem.rfind('.');
    if (dot != std::string::npos) stem.erase(dot);
    for (char& c : stem)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return stem;
}

// path is written only on success. load_vocabulary counts on that: a file it cannot find leaves an
// empty path, which fill_vocabulary passes over.
bool find_file_nocase(const std::string& folder, const std::vector<std::string>& components,
                      std::string& path) {
    std::string asked = folder;
    for (const std::string& component : components) {
        // A folder given with its trailing slash gets no second one.
        if (asked.empty() || asked.back() != '/') asked += '/';
        asked += component;
    }
    // Without components the folder itself is asked for, and then a plain file will not do.
    if (components.empty() && door::Lookup(folder) != door::PathKind::kFolder) return false;
    const std::string found = door::Resolve(asked);
    if (door::Lookup(found) == door::PathKind::kMissing) return false;
    path = found;
    return true;
}

bool load_vocabulary(SymbolTable& table, const std::string& game_dir, std::string* error, cc::Scene* scene,
                     cc::OriginalSymbols* original) {
    if (is_1999(table.dialect)) {
        // Gathers the failure whether it was returned as text or thrown as one of three types, so
        // that a single test below decides the result.
        std::string local;
        cc::OriginalSymbols symbols;
        try {
            symbols = cc::load_symbols_1999(game_dir, table.dialect, &local, scene);
        } catch (const std::exception& e) {
            local = e.what();
        } catch (const cc::Hazard& h) {
            local = h.message;
        } catch (const cc::Thrown& t) {
            local = t.message;
        }
        if (!local.empty()) {
            if (error != nullptr) *error = local;
            return false;
        }
        // Has to come before the move below, which empties symbols.
        add_reserved_ids(table, symbols);
        if (original != nullptr) *original = std::move(symbols);
        if (error != nullptr) error->clear();
        return true;
    }
    if (original != nullptr) {
        // The compile-time symbols are a by-product here; their failures do
        // not decide the result.
        try {
            *original = cc::load_symbols_1996(game_dir, nullptr, table.dialect == 1);
        } catch (...) {
        }
    }
    std::string enum_ids;
    // This is the one file the 1996 dialects cannot do without; the three lists after it are
    // optional, and their results are ignored.
    if (!find_file_nocase(game_dir, {"enumIDs.h"}, enum_ids)) {
        if (error != nullptr) *error = "no enumIDs.h in " + game_dir;
        return false;
    }
    std::string anim, sounds, info;
    find_file_nocase(game_dir, {"ANIMDATA", "ANIMASSM.TXT"}, anim);
    find_file_nocase(game_dir, {"SNDFILES.LST"}, sounds);
    find_file_nocase(game_dir, {"INFOBTXT.LST"}, info);
    // The symbols for original were already tried above, so null is passed here to keep from
    // parsing them a second time.
    return fill_vocabulary(table, enum_ids, anim, sounds, info, error, {}, nullptr, nullptr);
}

// Keeps one table, the last one loaded. Callers share ownership, so a table they hold stays valid
// after another folder has taken its place here.
std::shared_ptr<const SymbolTable> shared_vocabulary(const std::string& game_dir, std::string* error) {
    // What the files are now: a file rewritten or replaced since is read again.
    const auto stamps = [&] {
        std::vector<uint64_t> now;
        for (const std::vector<std::string>& parts : std::vector<std::vector<std::string>>{
                 {"enumIDs.h"}, {"ANIMDATA", "ANIMASSM.TXT"}, {"SNDFILES.LST"}, {"INFOBTXT.LST"}}) {
            std::string path;
            door::FileId id;
            uint64_t stamp = 0;
            // A missing file gives three zeros, so the list has twelve numbers in each case, and a
            // file that appears or goes away changes it as a rewritten one does.
            const bool found = find_file_nocase(game_dir, parts, path) && door::Identify(path, id, &stamp);
            now.insert(now.end(), {found ? id.device : 0, found ? id.inode : 0, stamp});
        }
        return now;
    };
    // Held while a table loads, so that two readers of one folder wait for
    // one load rather than make two.
    static std::mutex lock;
    static std::string kept_dir;
    static std::vector<uint64_t> kept_stamps;
    static std::shared_ptr<const SymbolTable> kept;
    const std::lock_guard<std::mutex> hold(lock);
    // Taken before the load, not after: if a file changes during the load, the kept stamps are the
    // older ones and the next call reads it again.
    std::vector<uint64_t> now = stamps();
    if (kept && kept_dir == game_dir && kept_stamps == now) {
        if (error != nullptr) error->clear();
        return kept;
    }
    auto table = std::make_shared<SymbolTable>();
    // A failed load returns before the kept values are touched, so the former table stays
    // available for its own folder.
    if (!load_vocabulary(*table, game_dir, error)) return nullptr;
    kept = std::move(table);
    kept_dir = game_dir;
    kept_stamps = std::move(now);
    return kept;
}

namespace {

// The budgets below count their file's bytes twice, for the two structures
// of its names; the reason names the file's own bytes.
std::string own_bytes_reason(const ScopedLoadBudget& budget) {
    std::string reason = budget.Reason();
    const std::string counted = "for its " + std::to_string(budget.FileBytes()) + " bytes";
    // With 2000 bytes counted, "for its 2000 bytes" becomes "for its 1000 bytes". If the reason
    // lacks that phrase, it is returned unchanged.
    if (const size_t at = reason.find(counted); at != std::string::npos)
        reason.replace(at, counted.size(), "for its " + std::to_string(budget.FileBytes() / 2) + " bytes");
    return reason;
}

}  // namespace

// Names go into the table as they are read, so a failure part way leaves those already added; a
// caller should then discard the table, as shared_vocabulary does.
bool fill_vocabulary(SymbolTable& table, const std::string& enum_ids, const std::string& anim_assm,
                     const std::string& snd_files, const std::string& info_text, std::string* error,
                     const std::string& reserved_ids, cc::Scene* scene, cc::OriginalSymbols* original) {
    cc::SymbolFiles files;
    const std::pair<const std::string*, cc::SymbolText*> reads[] = {{&reserved_ids, &files.reserved_ids},
                                                                    {&enum_ids, &files.enum_ids},
                                                                    {&anim_assm, &files.anim_assm},
                                                                    {&snd_files, &files.snd_files},
                                                                    {&info_text, &files.info_text}};
    for (const auto& [path, slot] : reads) {
        // An empty path means that the file was not given, which is no error; a path that is given
        // but cannot be read is one.
        if (path->empty()) continue;
        std::shared_ptr<const std::string> text;
        if (!read_text_file(*path, text, error)) return false;
        *slot = std::move(text);
    }

    if (is_1999(table.dialect)) {
        try {
            cc::OriginalSymbols symbols = cc::parse_symbol_file(files, table.dialect, scene);
            add_reserved_ids(table, symbols);
            if (original != nullptr) *original = std::move(symbols);
        } catch (const std::exception& e) {
            if (error != nullptr) *error = e.what();
            return false;
        }
        if (error != nullptr) error->clear();
        return true;
    }

    // A by-product, as in load_vocabulary: if the parse throws, original keeps what it had and
    // loading goes on.
    if (original != nullptr) {
        try {
            *original = cc::parse_symbols_1996(files, table.dialect == 1);
        } catch (...) {
        }
    }

    if (!files.enum_ids) {
        if (error != nullptr) *error = "cannot open " + enum_ids;
        return false;
    }
    const std::string& header = *files.enum_ids;
    // The header's parse runs under its own bytes' budget; the table made
    // from it is a second structure of its names, so the whole load may hold
    // twice what one may.
    std::optional<ScopedLoadBudget> budget(std::in_place, 2 * header.size());
    const SharedHeader parsed = parse_header_once(header);
    // A requested stop is not damage to the file, so it is not reported as such here.
    if (budget->End() != LoadEnd::kWithin && budget->End() != LoadEnd::kStopped) {
        if (error != nullptr) *error = enum_ids + " is damaged: " + own_bytes_reason(*budget);
        return false;
    }
    if (!parsed.parsed) {
        if (error != nullptr)
            *error = enum_ids + ":" + std::to_string(parsed.error_line) + ": " + parsed.error;
        return false;
    }
    // Names the blocks by position for the token walk below, which sees only braces and not the
    // names in front of them.
    const std::vector<std::string> block_names = parsed.vocabulary->enum_names();
    // The parse counted the members: the tables are sized once for them.
    std::size_t header_members = 0;
    for (const auto& e : parsed.vocabulary->enums) header_members += e->members();
    table.by_lower_name.reserve(table.by_lower_name.size() + header_members);
    // A step of the load's budget a token. Lists of millions of names must
    // not hold a program asked to stop: the read ends there, as a damaged one
    // does; past its budget, the file is refused.
    auto called_off = [&](const std::string& path) {
        // Each call uses up a step, so this belongs once in each turn of a loop.
        if (!budget->Spent()) return false;
        if (error != nullptr)
            *error = budget->End() == LoadEnd::kStopped ? "called off"
                                                        : path + " is damaged: " + own_bytes_reason(*budget);
        return true;
    };
    // Each block's source and enumeration are found once, not for each of
    // its tokens: a type name may be most of the header.
    struct Target {
        cc::SymbolSource source;
        Enum* members = nullptr;
    };
    auto target_of = [&](const std::string& type_name) {
        ++table.enum_lookups;
        return Target{cc::SymbolSource(type_name), &table.vocabulary->ensure_enum(type_name)};
    };
    auto block_target = [&](size_t block) {
        // The walk counts braces by itself and may meet more blocks than the parse named: with 7
        // names, block 7 becomes ENUM7.
        Target target =
            target_of(block < block_names.size() ? block_names[block] : "ENUM" + std::to_string(block));
        if (block < block_names.size())
            if (const Enum* members = parsed.vocabulary->find_enum(block_names[block]))
                target.members->reserve(target.members->members() + members->members(),
                                        members->by_name.text().size());
        return target;
    };

    // Every token between braces counts, initialisers included, numbered from
    // 0 in each block: that is how the original compiler saw the header.
    {
        TokenCursor cursor(header);
        size_t block = 0;
        int32_t value = 0;
        std::optional<Target> target;
        // Everything before '{' is skipped, which keeps the enum keyword and type name from being
        // counted as members.
        if (enter_block(cursor)) {
            while (!cursor.at_end()) {
                if (called_off(enum_ids)) return false;
                const std::string token = cursor.next_token();
                if (token == "}") {
                    ++block;
                    value = 0;
                    // Forgets the block's enumeration along with its count, so that the next
                    // block's tokens do not land in it.
                    target.reset();
                    if (!enter_block(cursor)) break;
                } else if (!token.empty()) {
                    // Looked up at the first token, so an empty block makes no enumeration.
                    if (!target) target = block_target(block);
                    // "{ A, B = 7, C }" gives A 0, B 1, "=" 2, "7" 3 and C 4; the initialiser sets
                    // no value but takes up two numbers.
                    table.add_symbol(token, value, target->source, *target->members);
                    value = next_value(value);
                }
            }
        }
    }

    if (files.anim_assm) {
        // emplace destroys the header's budget before it makes this file's, so the two are not in
        // force together.
        budget.emplace(2 * files.anim_assm->size());
        TokenCursor cursor(*files.anim_assm);
        const Target target = target_of("AnimAssm");
        // The first line is passed over whatever it holds.
        cursor.skip_line();
        int32_t value = 0;
        while (!cursor.at_end()) {
            if (called_off(anim_assm)) return false;
            const std::string token = cursor.next_token();
            // Only names that start with AA_ take a number, counted from 0 through the whole file
            // rather than by line.
            if (token.size() >= 3 && starts_with(token, "AA_")) {
                table.add_symbol(token, value, target.source, *target.members);
                value = next_value(value);
            } else {
                cursor.skip_line();
            }
        }
    }

    // A list's names are kept three ways (records, the lower-case index, the
    // vocabulary): its budget counts its bytes twice.
    std::string name;
    if (files.snd_files) {
        budget.emplace(2 * files.snd_files->size());
        TokenCursor cursor(*files.snd_files);
        const Target target = target_of("Sounds");
        target.members->imply_prefix("id_SND_");
        int32_t value = 0;
        while (!cursor.at_end()) {
            if (called_off(snd_files)) return false;
            if (cursor.at_comment()) cursor.skip_line();
            const std::string token = cursor.next_token();
            // A token that starts like a number is no name: it takes no value, so the numbering of
            // the sounds runs on without a gap.
            if (!token.empty() && is_number_start(token[0])) {
                cursor.skip_line();
            } else {
                // The list holds bare names: if Door is the first, it becomes id_SND_Door with the
                // value 0. assign reuses the buffer's memory from name to name.
                name.assign("id_SND_").append(token);
                table.add_symbol(name, value, target.source, *target.members);
                value = next_value(value);
            }
        }
    }

    if (files.info_text) {
        budget.emplace(2 * files.info_text->size());
        TokenCursor cursor(*files.info_text);
        const Target target = target_of("InfoText");
        target.members->imply_prefix("id_TXT_");
        int32_t value = 0;
        while (!cursor.at_end()) {
            if (called_off(info_text)) return false;
            if (cursor.at_comment()) {
                cursor.skip_line();
            } else {
                // Numbered like the sounds, with another prefix: if Intro is the first, it becomes
                // id_TXT_Intro with the value 0.
                name.assign("id_TXT_").append(cursor.next_token());
                table.add_symbol(name, value, target.source, *target.members);
                value = next_value(value);
                cursor.skip_line();
            }
        }
    }

    if (error != nullptr) error->clear();
    return true;
}

// Takes either a game folder, passed on to load_vocabulary, or a plain folder of headers and
// lists. In the plain case scene and original are left untouched.
bool load_enum_headers(SymbolTable& table, const std::string& folder, std::string* error, cc::Scene* scene,
                       cc::OriginalSymbols* original) {
    if (door::Lookup(folder) != door::PathKind::kFolder) {
        if (error != nullptr) *error = "not a directory: " + folder;
        return false;
    }
    bool has_enum_ids = false;
    bool has_anim = false;
    std::vector<fs::path> headers, lists;
    for (const std::string& entry : door::ListFolder(folder)) {
        const fs::path path = fs::path(folder) / entry;
        const std::string name = lower_case(entry);
        const door::PathKind kind = door::Lookup(path.string());
        if (name == "enumids.h") has_enum_ids = true;
        if (name == "animdata" && kind == door::PathKind::kFolder) has_anim = true;
        if (kind != door::PathKind::kFile) continue;
        const std::string extension = lower_case(path.extension().string());
        if (extension == ".h") headers.push_back(path);
        if (extension == ".lst") lists.push_back(path);
    }
    // Both enumIDs.h and an ANIMDATA folder have to be there to mark a game folder in the 1996
    // dialects; the 1999 dialects take this way whatever the folder holds.
    if (is_1999(table.dialect) || (has_enum_ids && has_anim))
        return load_vocabulary(table, folder, error, scene, original);
    // Sorting makes the result independent of the order in which the folder is listed. Headers are
    // loaded before lists, so where names clash without regard to case, the header's record is the
    // one found.
    std::sort(headers.begin(), headers.end());
    std::sort(lists.begin(), lists.end());
    // Lists alone are not enough; without a header the folder is refused.
    if (headers.empty()) {
        if (error != nullptr) *error = "no enum headers (*.H) in " + folder;
        return false;
    }
    for (const fs::path& header : headers)
        if (!load_enum_header(table, header.string(), error)) return false;
    for (const fs::path& list : lists)
        if (!load_list_file(table, upper_stem(list.string()), list.string(), error)) return false;
    return true;
}

namespace {

// A step of the load's budget a symbol; past it, the file is refused.
bool OverBudget(const std::string& path, std::string* error) {
    if (error != nullptr) *error = path + ": " + std::string(cc::msg1996::kOverBudget);
    return false;
}

}  // namespace

// Uses the values that parse_header assigns, whereas fill_vocabulary numbers the tokens itself.
bool load_enum_header(SymbolTable& table, const std::string& path, std::string* error) {
    // Parsed apart from the table, so a header that does not parse adds nothing to it.
    Vocabulary parsed;
    std::string message;
    int32_t line = 0;
    bool over = false;
    const bool read = parse_text_file(path, error, [&](std::string_view text) {
        if (!parsed.parse_header(text, &message, &line)) {
            if (error != nullptr) *error = path + ":" + std::to_string(line) + ": " + message;
            return false;
        }
        for (const auto& e : parsed.enums) {
            const cc::SymbolSource source(e->type_name);
            Enum& target = table.vocabulary->ensure_enum(e->type_name);
            ++table.enum_lookups;
            e->for_each_member([&](int32_t v, std::string_view n) {
                // The walk over the members cannot be broken off, so once over is set the
                // remaining calls return at once and ask for no further step.
                if (over || (over = LoadBudgetSpent())) return;
                table.add_symbol(std::string(n), v, source, target);
            });
        }
        return true;
    });
    if (!read) return false;
    // Past the budget the load fails, though the names added until then stay in the table.
    return !over || OverBudget(path, error);
}

// type_name serves both as the enumeration's name and as the source of each symbol.
bool load_list_file(SymbolTable& table, const std::string& type_name, const std::string& path,
                    std::string* error) {
    Vocabulary parsed;
    bool over = false;
    const bool read = parse_text_file(path, error, [&](std::string_view text) {
        parsed.add_list(type_name, text, ListFormat{0, "#", ""});
        // If the list produced no enumeration, nothing is added and the load still succeeds.
        if (const Enum* e = parsed.find_enum(type_name)) {
            const cc::SymbolSource source(type_name);
            Enum& target = table.vocabulary->ensure_enum(type_name);
            ++table.enum_lookups;
            e->for_each_member([&](int32_t v, std::string_view n) {
                if (over || (over = LoadBudgetSpent())) return;
                table.add_symbol(std::string(n), v, source, target);
            });
        }
        return true;
    });
    if (!read) return false;
    return !over || OverBudget(path, error);
}

bool load_scene_file(cc::Scene& scene, const std::string& path, std::string* error) {
    return parse_text_file(path, error, [&](std::string_view text) {
        // Collected locally so that the path can be put in front of the reader's own message.
        std::string message;
        if (cc::read_scene(text, scene, &message)) {
            if (error != nullptr) error->clear();
            return true;
        }
        if (error != nullptr) *error = path + ": " + message;
        return false;
    });
}

}  // namespace ortex
