// How each operand of a decompiled plan is spelled: a name only where the
// compiler of the same dialect reads that very name back to that very value,
// else a number.
#include <charconv>
#include <cstdio>
#include <cstring>

#include "base/CaseBlind.h"
#include "base/KeyedHash.h"
#include "plantools/Decompile.h"
#include "plantools/keywords.h"
#include "plantools/numbers.h"

namespace ortex::tools {

namespace {

// In characters; the same bound as the size() < 36 tests in message_name and object_name.
constexpr int32_t kMaxNameLength = 35;

bool starts_with(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Folds ASCII letters just as InlineStrings does, so that contains() compares like with like.
std::string lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    }
    return text;
}

// The upper half of an id groups keywords: 0x180005 would fall in class 0x180000. spell_operand
// picks the name table of a first operand by it.
uint32_t keyword_class(uint32_t node_id) {
    return node_id & 0xFFFF0000u;
}

std::string short_action_name(const DecompileState& state, int64_t action) {
    // The range is tested on the 64-bit value before the cast narrows it; -1 stands for no action.
    if (action < 0 || action > INT32_MAX) return {};
    const std::string_view name = state.symbols.vocabulary->name(4, static_cast<int32_t>(action));
    return name.empty() ? std::string() : short_name(name);
}

// Signed, so 0xFFFFFFFF is written as -1.
std::string decimal(uint32_t value) {
    return std::to_string(static_cast<int32_t>(value));
}

std::string or_decimal(std::string text, uint32_t value) {
    return text.empty() ? decimal(value) : text;
}

// True for signed values from -1048575 to 1048575, tested with one comparison through wraparound.
// 0xFFFFFFFF plus 0xFFFFF wraps to 0xFFFFE and passes; 0x100000 gives 0x1FFFFF and fails.
bool in_decimal_range(uint32_t v) {
    return v + 0xFFFFFu <= 0x1FFFFEu;
}

}  // namespace

// --- Numbers ----------------------------------------------------------------

std::string format_hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

// Makes no attempt at reals: 0x3F800000 comes out as 0x3f800000 here, where format_real gives 1.0.
std::string format_value(uint32_t value) {
    return in_decimal_range(value) ? decimal(value) : format_hex(value);
}

std::string format_real(uint32_t value) {
    // An exponent of all ones is an infinity or a NaN, which has no decimal digits to read back.
    if ((value & 0x7F800000u) == 0x7F800000u) return format_hex(value);
    float f;
    std::memcpy(&f, &value, sizeof f);
    char text[64];
    // Adds digits until the text reads back to the same 32 bits, so the first hit is the shortest.
    // 0x3DCCCCCD succeeds with one digit as 0.1.
    for (int precision = 1; precision <= 11; ++precision) {
        const auto printed = std::to_chars(text, text + sizeof text, static_cast<double>(f),
                                           std::chars_format::general, precision);
        if (printed.ec != std::errc()) continue;
        const std::string s(text, printed.ptr);
        // Exponent notation is passed over. A value like 0.00001 prints that way at each precision
        // and therefore ends as hex.
        if (s.find_first_of("eEnN") != std::string::npos) continue;
        double back = 0;
        if (std::from_chars(s.data(), s.data() + s.size(), back).ec != std::errc()) continue;
        // The comparison is made on bits, so that -0.0 and 0.0 stay apart.
        const float narrowed = static_cast<float>(back);
        uint32_t bits;
        std::memcpy(&bits, &narrowed, sizeof bits);
        // The added ".0" keeps a whole real apart from an integer: 0x3F800000 prints as 1 and
        // becomes 1.0.
        if (bits == value) return s.find('.') == std::string::npos ? s + ".0" : s;
    }
    return format_hex(value);
}

// Compares the whole word. spell_operand has to ask this before its range test, or 0xFFFF would
// come out as 65535.
std::optional<std::string> special_name(uint32_t value) {
    switch (value) {
        case 0xFFFF:
            return "_BROADCAST_";
        case 0xABCDABCA:
            return "_PREVIOUS_BEH_";
        case 0xABCDABCB:
            return "_NO_BEH_CHANGE_";
        case 0xABCDABCC:
            return "_TEMPORARILY_";
        case 0xABCDABCD:
            return "_STRAIGHTAHEAD_";
        case 0xABCDABCE:
            return "_MESSAGE_DATA_";
        default:
            return std::nullopt;
    }
}

// --- Strings ----------------------------------------------------------------

bool expressible(const std::string& text, bool rules_1999, std::string* reason) {
    // Takes the text with its real spaces, before quoting. An empty text passes, and so do bytes
    // above 127.
    const size_t limit = rules_1999 ? 253 : 37;
    const auto refuse = [&](std::string why) {
        if (reason != nullptr) *reason = std::move(why);
        return false;
    };
    if (text.size() > limit) return refuse("longer than " + std::to_string(limit) + " characters");
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // quote_string writes a space as '_', so an underscore in the text could not be told from
        // a space, and a quote mark would end the string early.
        if (c == '_' || c == '"') return refuse("contains '_' or '\"'");
        if (c < 32) return refuse("contains a control character");
        // A lone slash is accepted; a slash followed by another or by a star would open a comment.
        const bool comment = c == '/' && i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '*');
        if (c == '#' || c == '&' || c == '(' || c == ',' || c == '}' || (rules_1999 && c == '{') || comment)
            return refuse("contains a separator or comment start");
    }
    return true;
}

// Does no checking itself and expects text that passes expressible. GO HOME becomes GO_HOME
// between quotes.
std::string quote_string(const std::string& text) {
    std::string out = "\"";
    for (char c : text) out.push_back(c == ' ' ? '_' : c);
    return out + "\"";
}

std::string spell_string(const DecompileState& state, const std::string& text) {
    std::string reason;
    // A string has no number to fall back on, so one that cannot be written ends the pass with an
    // exception.
    if (expressible(text, state.is1999, &reason)) return quote_string(text);
    // Control characters are shown escaped: a NUL would cut the message short.
    std::string shown;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 32 && u != 127) {
            shown.push_back(c);
        } else {
            static const char kHex[] = "0123456789ABCDEF";
            shown += {'\\', 'x', kHex[u >> 4], kHex[u & 15]};
        }
    }
    throw std::runtime_error("string \"" + shown + "\" is not expressible in compiler source: " + reason);
}

// --- Generated names --------------------------------------------------------

namespace {

// In dialects 2 and 3 Walk and walk share one key; elsewhere they are two names.
std::string name_key(const DecompileState& state, const std::string& name) {
    return state.is1999 ? lower(name) : name;
}

// Behaviour lists already hold '_' for a space, which expressible refuses, so the spaces are put
// back before asking.
bool expressible_name(const DecompileState& state, const std::string& name) {
    std::string spaced = name;
    for (char& c : spaced) {
        if (c == '_') c = ' ';
    }
    return expressible(spaced, state.is1999);
}

void work_out_usable_behaviours(const DecompileState& state) {
    const std::vector<std::string>& names = state.behaviour_names;
    state.usable_behaviours.assign(names.size(), false);
    KeyedNameMap<size_t> first;
    // Stays false once cleared: in dialects 2 and 3 an empty name, or one over 31 characters, also
    // rules out all names after it.
    bool lengths_ok = true;
    for (size_t i = 0; i < names.size(); ++i) {
        if (state.is1999 && (names[i].empty() || names[i].size() > 31)) lengths_ok = false;
        // emplace keeps an existing entry, so this is the first index with that key. For the names
        // A, B, A the results are true, true, false, because a quoted A would lead to index 0.
        const size_t first_index = first.emplace(name_key(state, names[i]), i).first->second;
        state.usable_behaviours[i] = lengths_ok && first_index == i && expressible_name(state, names[i]);
    }
    state.usable_behaviours_ready = true;
}

}  // namespace

bool behaviour_name_usable(const DecompileState& state, const std::vector<std::string>& names,
                           uint32_t index) {
    if (index >= names.size()) return false;
    // The state's own list is recognised by its address and answered from the cache. The cache is
    // built at the first question and not renewed, so behaviour_names must be complete by then and
    // stay unchanged.
    if (&names == &state.behaviour_names) {
        if (!state.usable_behaviours_ready) work_out_usable_behaviours(state);
        return state.usable_behaviours[index];
    }
    // The same rules for another plan's list, worked out afresh for each question. Checking the
    // names from 0 up to the index does what lengths_ok does above.
    if (state.is1999) {
        for (uint32_t i = 0; i <= index; ++i) {
            if (names[i].empty() || names[i].size() > 31) return false;
        }
    }
    const std::string key = name_key(state, names[index]);
    for (uint32_t i = 0; i < index; ++i) {
        if (name_key(state, names[i]) == key) return false;
    }
    return expressible_name(state, names[index]);
}

// Makes a name for something the words know by number and keeps it clear of the plan's strings: if
// the plan holds the string localreal3, number 3 becomes LocalReal3x. One number gives one name
// throughout a pass, so declaration and use agree. After 64 added letters the name is returned as
// it stands.
std::string generated_name(const DecompileState& state, const std::string& base, uint32_t number) {
    std::string name = base + std::to_string(number);
    for (int appended = 0; appended < 64 && state.inline_strings.contains(lower(name)); ++appended)
        name += "x";
    return name;
}

// Finds a name that neither the symbol table nor the current object's messages hold, trying base,
// then base1 to base99. The result is empty when all are taken, and it can differ from object to
// object.
std::string free_symbol_name(const DecompileState& state, const std::string& base) {
    const std::vector<std::string>* messages = object_messages(state, state.current_object);
    for (int suffix = 0; suffix < 100; ++suffix) {
        const std::string candidate = suffix == 0 ? base : base + std::to_string(suffix);
        if (state.symbols.find_symbol(candidate) != nullptr) continue;
        bool listed = false;
        if (messages != nullptr) {
            for (const std::string& m : *messages) listed = listed || CompareNoCase(m, candidate) == 0;
        }
        if (!listed) return candidate;
    }
    return {};
}

// --- Scene look-ups ---------------------------------------------------------

const std::vector<std::string>* object_messages(const DecompileState& state, int32_t object) {
    const cc::Scene* scene = state.options.scene;
    // Null covers a missing scene, an object outside it (the default -1 included) and, below, a
    // type outside it. Otherwise the result points into the scene's own list.
    if (scene == nullptr || object < 0 || static_cast<size_t>(object) >= scene->objects.size())
        return nullptr;
    const int16_t type = scene->objects[static_cast<size_t>(object)].type;
    if (type < 0 || static_cast<size_t>(type) >= scene->types.size()) return nullptr;
    return &scene->types[static_cast<size_t>(type)].message_names;
}

int32_t message_index_in_object(const DecompileState& state, const std::string& name) {
    const std::vector<std::string>* messages = object_messages(state, state.current_object);
    if (messages == nullptr) return -1;
    // Case is ignored and the first match wins; message_name relies on this to turn down later
    // duplicates.
    for (size_t i = 0; i < messages->size(); ++i) {
        if (CompareNoCase((*messages)[i], name) == 0) return static_cast<int32_t>(i);
    }
    return -1;
}

std::string message_name(const DecompileState& state, int32_t id) {
    std::string name = state.symbols.name(0, id);
    if (!name.empty()) return name;
    // An object's own messages start at id 4, so lower ids have no entry in its list. -1 gets a
    // made-up name that neither the table nor the current object knows.
    if (id < 4) return id == -1 ? free_symbol_name(state, "id_MSG_Unknown") : std::string();
    const std::vector<std::string>* messages = object_messages(state, state.current_object);
    const auto index = static_cast<size_t>(id - 4);
    if (messages == nullptr || index >= messages->size()) return {};
    const std::string& entry = (*messages)[index];
    // The entry must lead back to this id: a table symbol of the same name would hide it, and so
    // would an equal entry earlier in the list. With Ring and ring as entries 0 and 1, id 5 gets
    // no name.
    if (entry.size() < 36 && state.symbols.is_symbol_name(entry) &&
        state.symbols.find_symbol(entry) == nullptr && message_index_in_object(state, entry) == id - 4)
        return entry;
    return {};
}

std::string object_name(const DecompileState& state, int32_t object) {
    const cc::Scene* scene = state.options.scene;
    // The cast turns a negative number into a large one, so one comparison rejects both ends.
    if (scene == nullptr || static_cast<uint32_t>(object) >= scene->objects.size()) return {};
    const std::string& name = scene->objects[static_cast<uint32_t>(object)].name;
    if (name.size() >= 36 || !state.symbols.is_symbol_name(name) || state.symbols.pronoun_tag(name) != 0)
        return {};
    // The name counts if the symbol table gives this very index for it, so of two objects sharing
    // a name at most one can be spelled by it.
    const cc::SymbolRecord* record = state.symbols.find_symbol(name);
    return record != nullptr && record->value == object ? name : std::string();
}

// Gives one id per scene type, in type order: the position in that type's list plus 4, or -1 where
// the type lacks the message. For the lists {A} and {B, A} a known message A gives 4 and 5.
std::vector<int32_t> messages_per_type(const DecompileState& state, const std::string& name) {
    std::vector<int32_t> ids;
    const cc::Scene* scene = state.options.scene;
    if (scene == nullptr) return ids;
    std::string wanted;
    // The table's own spelling is used if there is one; otherwise the current object must know the
    // name. With neither, wanted stays empty and each type gets -1.
    if (const cc::SymbolRecord* record = state.symbols.find_symbol(name))
        wanted = record->name;
    else if (message_index_in_object(state, name) >= 0)
        wanted = name;
    for (const cc::SceneType& type : scene->types) {
        int32_t id = -1;
        if (!wanted.empty()) {
            for (size_t i = 0; i < type.message_names.size(); ++i) {
                if (CompareNoCase(type.message_names[i], wanted) == 0) {
                    id = static_cast<int32_t>(i) + 4;
                    break;
                }
            }
        }
        ids.push_back(id);
    }
    return ids;
}

std::string broadcast_message_name(const DecompileState& state, const std::vector<int32_t>& ids) {
    std::vector<std::string> candidates;
    const cc::Scene* scene = state.options.scene;
    // Four candidates from the scene bound the work, since each one is later tried against all
    // types.
    for (size_t i = 0; scene != nullptr && i < ids.size() && i < scene->types.size() && candidates.size() < 4;
         ++i) {
        const auto& list = scene->types[i].message_names;
        if (ids[i] > 3 && static_cast<size_t>(ids[i] - 4) < list.size())
            candidates.push_back(list[ids[i] - 4]);
    }
    // This name is unknown to the table and the current object, so it yields -1 for each type and
    // fits a block that holds nothing but -1.
    std::string unknown = free_symbol_name(state, "id_MSG_Unknown");
    if (!unknown.empty()) candidates.push_back(std::move(unknown));
    for (const std::string& c : candidates) {
        // Each candidate is expanded again and compared as a whole. The lengths must agree too, so
        // a block that does not have one id per type finds no name.
        if (c.size() <= kMaxNameLength && messages_per_type(state, c) == ids) return c;
    }
    return {};
}

// --- 1999 SendMessage tracking ------------------------------------------------

bool is_send_message_symbol(const DecompileState& state, const std::string& name) {
    // Compares the name in the record, not the spelling that was passed in.
    const cc::SymbolRecord* record = state.symbols.find_symbol(name);
    return record != nullptr && (CompareNoCase(record->name, "id_ACF_SendMessage") == 0 ||
                                 CompareNoCase(record->name, "id_ACF_SendMsgImmediate") == 0);
}

void track_token(DecompileState& state, const std::string& token) {
    // token_count is the distance from the last SendMessage symbol: 0 right after it, 1 after the
    // target, 2 after the message. A target found in the table makes its value the current object,
    // and the message puts back the object from the options. Tokens that are not symbol names
    // advance the count and change nothing else. The starting value of 100 keeps a fresh state out
    // of these cases.
    ++state.token_count;
    if (!state.is1999 || !state.symbols.is_symbol_name(token)) return;
    const cc::SymbolRecord* record = state.symbols.find_symbol(token);
    // A scene message need not be in the table; the prefix lets it through, so that it can end the
    // target's turn as current object.
    if (record == nullptr && !starts_with(token, "id_MSG_")) return;
    if (record != nullptr && is_send_message_symbol(state, token)) state.token_count = 0;
    if (state.token_count == 1 && record != nullptr)
        state.current_object = static_cast<int16_t>(record->value);
    else if (state.token_count == 2)
        state.current_object = state.options.object;
}

// --- Operands -----------------------------------------------------------------

std::string spell_operand(DecompileState& state, uint32_t v, uint32_t node_id, int32_t position,
                          int64_t action, std::string* note) {
    using namespace node_ids;
    // Goes through behaviour references, fixed names, tagged words, reals and then the name
    // tables. The order matters: tagged words lie outside the decimal range too and would
    // otherwise be spelled as reals.
    const SymbolTable& symbols = state.symbols;
    const std::optional<std::string> special = special_name(v);

    if ((node_id == CHANGE_TO_BEHAVIOR || node_id == CHANGE_TO_NEW_BEHAVIOR) && position == 0 && !special) {
        if (behaviour_name_usable(state, state.behaviour_names, v))
            return "\"" + state.behaviour_names[v] + "\"";
        // A name that cannot be used still reaches the reader through the note, beside the number.
        if (note != nullptr && v < state.behaviour_names.size())
            *note = "behaviour \"" + state.behaviour_names[v] + "\"";
        return std::to_string(v);
    }
    if (node_id == CHANGE_OF_PLAN && position == 1 && state.options.plan_behaviours != nullptr &&
        (!state.is1999 || state.change_of_plan_target.size() < 38)) {
        // Relies on the flat writer having stored the plan name when it read the operand before
        // this one; the braced writer does its own look-up.
        const auto it = state.options.plan_behaviours->find(state.change_of_plan_target);
        if (it != state.options.plan_behaviours->end() && behaviour_name_usable(state, it->second, v))
            return "\"" + it->second[v] + "\"";
    }
    if (special) return *special;

    const uint32_t high = v >> 16;
    const uint32_t low = v & 0xFFFF;
    // The upper half is a tag and the lower half a number: 0xFEDC0002 is tag 0xFEDC, number 2. The
    // name is used if its tag and its table value both lead back to this word, else the word stays
    // hex.
    if (high == 0xFEDC || (state.is1999 && high == 0xFEDD)) {
        const std::string name(symbols.vocabulary->name(8, static_cast<int32_t>(low)));
        if (!name.empty() && symbols.pronoun_tag(name) == high) {
            const cc::SymbolRecord* record = symbols.find_symbol(name);
            if (record != nullptr && record->value == static_cast<int32_t>(low)) return name;
        }
        return format_hex(v);
    }
    if (high == 0xEDCB || high == 0xDCBA) {
        // The words hold a number where the source needs a name, so 0xEDCB0003 becomes
        // "LocalReal3".
        if (high == 0xEDCB && node_id == DECLARE_LOCAL_REALS)
            return quote_string(generated_name(state, "LocalReal", low));
        // The operand is spelled as a name if the first operand was id_SET_InteractorName, which
        // is why the flat writer records that value.
        if (node_id == SET_INTERACTOR_PARAM && position == 1) {
            const cc::SymbolRecord* record = symbols.find_symbol("id_SET_InteractorName");
            if (record != nullptr && state.first_operand_value == record->value)
                return quote_string(generated_name(state, high == 0xDCBA ? "Interactor" : "LocalReal", low));
        }
        return format_hex(v);
    }
    // A value outside the small integer range is taken as the bits of a real, with hex as the
    // fallback.
    if (!in_decimal_range(v)) return format_real(v);

    const int32_t value = static_cast<int32_t>(v);
    const uint32_t cls = keyword_class(node_id);
    if (position == 0) {
        if (cls == 0x30000) return or_decimal(symbols.name(1, value), v);
        // A number will not do here in dialects 2 and 3, so a message without a name ends the pass
        // instead of falling back to decimal.
        if (cls == 0x50000 && state.is1999) {
            std::string name = message_name(state, value);
            if (name.empty()) {
                throw std::runtime_error("message " + decimal(v) + " at dword " +
                                         std::to_string(state.cursor) + " has no id_MSG_ name in object " +
                                         std::to_string(state.current_object) +
                                         "'s messages, and the 1999 prescan needs one (give the scene)");
            }
            return name;
        }
        if (cls == 0x50000) return or_decimal(symbols.name(0, value), v);
        if (cls == 0x170000) return or_decimal(symbols.name(5, value), v);
        // Has to come before the test for class 0x180000, or this keyword's first operand would be
        // looked up among the actions.
        if (node_id == SET_INTERACTOR_PARAM) return or_decimal(symbols.name(7, value), v);
        if (cls == 0x180000) return or_decimal(symbols.name(4, value), v);
        if (node_id == SET_TIMEOUTMSG) return decimal(v);
        if (cls == 0x1A0000) return or_decimal(symbols.name(3, value), v);
        if (node_id == SET_BEHAVIOR_PARAM) return or_decimal(symbols.name(6, value), v);
        if (node_id == DECLARE_BEHAVIOR) return or_decimal(symbols.name(2, value), v);
        return decimal(v);
    }
    if (position == 1) {
        if (cls == 0x30000) return or_decimal(symbols.name(1, value), v);
        if (node_id == SET_TIMEOUTMSG)
            return or_decimal(state.is1999 ? message_name(state, value) : symbols.name(0, value), v);
    }
    // A hint, keyed by the action's short name and the operand position, tells which table the
    // operand's name comes from. Braced callers pass -1 as action, so they get no hints.
    if (cls == 0x180000 && node_id != SET_INTERACTOR_PARAM && action >= 0) {
        const auto it = symbols.hints.find(HintKey{short_action_name(state, action), position});
        if (it != symbols.hints.end()) return or_decimal(symbols.name_of(it->second, value), v);
    }
    return decimal(v);
}

std::string spell_value(DecompileState& state, uint32_t v, uint32_t node_id, int32_t position, int64_t action,
                        std::string* note) {
    // This is the target slot of a SendMessage. An object name is used if the next word is a plain
    // value with a message name in that object. The cursor must still be on v for this look ahead.
    // Fixed names are not consulted, so a target of 0xFFFF that is no scene object comes out as
    // 65535.
    if (state.is1999 && state.token_count == 0) {
        std::string name = object_name(state, static_cast<int32_t>(v));
        const uint64_t next = state.cursor + 1;
        if (!name.empty() && next < state.words.size() && state.words[next] != kStringMarker &&
            state.words[next] != kInstructionMarker) {
            const int16_t object = state.current_object;
            // Set for the question and put back; track_token makes the lasting switch once the
            // name has been written.
            state.current_object = static_cast<int16_t>(v);
            const bool named = !message_name(state, static_cast<int32_t>(state.words[next])).empty();
            state.current_object = object;
            if (!named) name.clear();
        }
        return name.empty() ? format_value(v) : name;
    }
    // This is the message slot, where a named target is by now the current object. Without a name
    // the general rules apply.
    if (state.is1999 && state.token_count == 1) {
        std::string name = message_name(state, static_cast<int32_t>(v));
        if (!name.empty()) return name;
    }
    return spell_operand(state, v, node_id, position, action, note);
}

std::string spell_braced_operand(DecompileState& state, uint32_t value, uint32_t node_id, int32_t position) {
    if (node_id == node_ids::SET_TIMEOUTMSG && position == 1) {
        std::string name = message_name(state, static_cast<int32_t>(value));
        if (!name.empty()) return name;
    }
    const std::string text = spell_operand(state, value, node_id, position, -1, nullptr);
    // Quoted names are replaced by the number, so braced operands come out as bare symbols or
    // numbers.
    return text.empty() || text[0] == '"' ? format_value(value) : text;
}

std::string braced_head_name(DecompileState& state, uint32_t value, uint32_t node_id) {
    // A message is asked for directly, so one without a name gives an empty head instead of the
    // exception in spell_operand.
    const bool message = node_id == node_ids::SET_MESSAGE_INTERACTOR;
    const std::string candidate = message ? message_name(state, static_cast<int32_t>(value))
                                          : spell_operand(state, value, node_id, 0, -1, nullptr);
    if (!candidate.empty() && state.symbols.is_symbol_name(candidate) &&
        state.symbols.pronoun_tag(candidate) == 0) {
        const std::optional<std::string> special = special_name(value);
        const cc::SymbolRecord* record = state.symbols.find_symbol(candidate);
        // A name from spell_operand must be a fixed name for this value or have it in the symbol
        // table; message_name's answer is taken without this further check.
        if (message || (special && *special == candidate) ||
            (record != nullptr && record->value == static_cast<int32_t>(value)))
            return candidate;
    }
    // -1 gets a name that neither the table nor the current object's messages hold. For messages,
    // message_name has already tried the same with its own base.
    if (value == 0xFFFFFFFFu && !message) return free_symbol_name(state, "id_Unknown");
    return {};
}

}  // namespace ortex::tools
