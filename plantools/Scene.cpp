/*
 * Builds a Scene from configuration text or from a line-based dump, and finds the object that goes
 * with a plan. compile_scene first gathers objects with their type names and plan lists, then
 * merges equal type names into types, and last reads the plans' sources to collect message names
 * per type. read_scene fills the same structure from a dump through RecordLines, a forward cursor
 * whose takes and skips have to follow the dump's layout line by line. Both report failure as
 * false with a message, and a failure part way can leave the scene partly filled.
 */
#include "plantools/Scene.h"

#include <exception>

#include "base/CaseBlind.h"
#include "base/KeyedHash.h"
#include "plantools/Compiler1999.h"
#include "plantools/SceneCompile.h"
#include "plantools/numbers.h"

namespace ortex::cc {

// Several objects may share a type, and then the lowest object index answers for its plans.
int32_t Scene::object_for_plan(const std::string& name) const {
    for (size_t i = 0; i < objects.size(); ++i) {
        const int16_t t = objects[i].type;
        // The index is tested before use because Scene's fields are open to change; an object
        // whose type is negative or past the end is passed over.
        if (t < 0 || static_cast<size_t>(t) >= types.size()) continue;
        for (const std::string& plan : types[static_cast<size_t>(t)].plan_names) {
            if (CompareNoCase(plan, name) == 0) return static_cast<int32_t>(i);
        }
    }
    return -1;
}

namespace {

// The largest int16_t, the type of SceneObject::type. With at most this many types the last index
// is 32766, so the casts to int16_t below lose nothing.
constexpr int32_t kMaxSceneCount = 32767;
// Compared with >=, so a token of 63 bytes passes and one of 64 is refused.
constexpr size_t kSceneTokenLimit = 64;

// The constant false lets a caller report and leave in one return statement; a null error drops
// the message.
bool fail(std::string* error, std::string message) {
    if (error != nullptr) *error = std::move(message);
    return false;
}

// A line ends at '\r', at '\n' or at the pair, which counts once, so the line numbers in messages
// hold for each style. "a\r\nb\n" gives "a", "b" and an empty last line. The views point into text
// and live no longer than it does.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

// Cuts the line at its first comment mark, then splits it; "=" becomes a word of its own even when
// glued to its neighbours. "type=Guard, id = Bob // x" gives type, =, Guard, id, =, Bob.
std::vector<std::string> config_words(std::string_view line) {
    size_t cut = line.size();
    // find gives npos, the largest size_t, for a mark that is absent, so min then keeps the cut
    // already found.
    for (std::string_view start : {"#", "//", "/*", "("}) cut = std::min(cut, line.find(start));
    line = line.substr(0, cut);
    std::vector<std::string> words;
    std::string word;
    auto flush = [&] {
        if (!word.empty()) words.push_back(std::move(word));
        // A moved-from string has an unspecified value, so it is cleared before the next word is
        // built in it.
        word.clear();
    };
    for (char c : line) {
        if (c == '\t' || c == '\r' || c == ' ' || c == '&' || c == ',') {
            flush();
        } else if (c == '=') {
            // The word before "=" goes out first, which keeps key, "=" and value in the order
            // key_value expects.
            flush();
            words.emplace_back("=");
        } else {
            word.push_back(c);
        }
    }
    flush();
    return words;
}

// The value of a key: the word after "key =", unless that word is "=" or is
// followed by "=". A key written that way without a value sets no_value.
std::string key_value(const std::vector<std::string>& words, std::string_view key, bool& no_value) {
    // The search goes on after a key without a value, but no_value stays set, and both callers
    // then refuse the line even if a later value turns up.
    for (size_t k = 0; k + 1 < words.size(); ++k) {
        if (CompareNoCase(words[k], key) != 0 || words[k + 1] != "=") continue;
        const size_t v = k + 2;
        // In "type = id = Bob" the word after "type =" is id, itself a key because "=" follows it,
        // so type counts as having no value.
        if (v < words.size() && words[v] != "=" && (v + 1 == words.size() || words[v + 1] != "="))
            return words[v];
        no_value = true;
    }
    return {};
}

}  // namespace

bool compile_scene(std::string_view text, const OriginalSymbols& symbols, const PlanSourceFn& plan_source,
                   Scene& scene, std::string* error) {
    scene = Scene();
    // Both lists run parallel to scene.objects: entry i belongs to object i. Types are made after
    // the last line, when the plan lists are complete.
    std::vector<std::string> type_names;
    std::vector<std::vector<std::string>> plan_lists;
    // Counts through the whole scene, not per object: two collision objects in the first object
    // get 0 and 1, and the next object's first one gets 2.
    int32_t collision_counter = 0;

    const std::vector<std::string_view> lines = split_lines(text);
    for (size_t index = 0; index < lines.size(); ++index) {
        const std::string at = "line " + std::to_string(index + 1) + ": ";
        const std::vector<std::string> words = config_words(lines[index]);
        if (words.empty()) continue;
        // A line whose first word is none of the three commands is ignored without an error.
        if (CompareNoCase(words[0], "DefineObject") == 0) {
            bool no_value = false;
            const std::string type = key_value(words, "type", no_value);
            std::string name = key_value(words, "id", no_value);
            // The type is required, but an object without an id is accepted and keeps an empty
            // name.
            if (type.empty() || no_value)
                return fail(error, at + "DefineObject without a type, or a key without a value");
            // Type 0 is a placeholder until the types are merged below.
            scene.objects.push_back(SceneObject{std::move(name), 0, {}});
            type_names.push_back(type);
            plan_lists.emplace_back();
        } else if (CompareNoCase(words[0], "SetPlans") == 0) {
            if (scene.objects.empty()) return fail(error, at + "SetPlans outside an object");
            // Lines add up: a second SetPlans for the same object extends its list, and repeated
            // names are dropped later, per type.
            plan_lists.back().insert(plan_lists.back().end(), words.begin() + 1, words.end());
        } else if (CompareNoCase(words[0], "SetCollisionObjs") == 0) {
            if (scene.objects.empty()) return fail(error, at + "SetCollisionObjs outside an object");
            bool no_value = false;
            std::string name = key_value(words, "colObjID", no_value);
            if (no_value) return fail(error, at + "a key without a value");
            // Without a colObjID key the line adds nothing and uses up no number.
            if (name.empty()) continue;
            auto& collisions = scene.objects.back().collision_objects;
            collisions.push_back(CollisionObject{std::move(name), static_cast<int16_t>(collision_counter++)});
            // The ninth is refused after it has been added. The record form likewise has eight
            // slots an object.
            if (collisions.size() > 8) return fail(error, at + "more than 8 collision objects in one object");
        }
    }
    if (scene.objects.empty()) return fail(error, "no DefineObject");

    // Lower-case names: types and plans match whatever their letter case.
    KeyedNameMap<size_t> type_index;
    // Entry t holds the lower-case plan names of scene.types[t], so it has to grow in step with
    // scene.types.
    std::vector<KeyedNameSet> type_plans;
    for (size_t i = 0; i < scene.objects.size(); ++i) {
        // The next free index is offered, and emplace keeps the older one for a known name.
        // Objects of types Guard, Door and guard get the indices 0, 1 and 0, and the type keeps
        // the spelling Guard.
        auto [it, added] = type_index.emplace(to_lower(type_names[i]), scene.types.size());
        if (added) {
            // Type indices are 16-bit.
            if (scene.types.size() >= static_cast<size_t>(kMaxSceneCount))
                return fail(error, "more than 32767 types or objects");
            scene.types.push_back(SceneType{type_names[i], {}, {}});
            type_plans.emplace_back();
        }
        const size_t t = it->second;
        scene.objects[i].type = static_cast<int16_t>(t);
        // A type gathers the plans of all its objects in order of first mention. That order
        // matters, because the messages are numbered in the order in which the plans are read.
        for (const std::string& plan : plan_lists[i]) {
            if (type_plans[t].insert(to_lower(plan)).second) scene.types[t].plan_names.push_back(plan);
        }
    }

    // Names that the symbols already define; a message found here gets no number of its own in a
    // type.
    KeyedNameSet known;
    for (size_t i = 0; i < symbols.records.size() && i < kVisibleSymbols1999; ++i) {
        // A value of -1 ends the table, so the records after it do not count as known.
        if (symbols.records[i].value == -1) break;
        known.insert(to_lower(seen_symbol_name(symbols.records, i)));
    }

    // Positions start afresh for each type. With the number j + 4 for position j, a type's first
    // new message is 4 and its second 5, so a change to the order of plans or tokens renumbers
    // messages.
    for (SceneType& type : scene.types) {
        KeyedNameSet have;
        for (const std::string& m : type.message_names) have.insert(to_lower(m));
        for (const std::string& plan : type.plan_names) {
            std::optional<std::string> source;
            try {
                // source stays empty without a plan_source, for a name that plan_name_is_safe
                // refuses, and when plan_source finds nothing; all three end in the same message
                // below.
                if (plan_source && plan_name_is_safe(plan)) source = plan_source(plan);
            } catch (const std::exception& e) {
                return fail(error, "plan " + plan + ": " + e.what());
            }
            if (!source)
                return fail(error, "This Plan file could not be opened: Data\\Plans\\" + plan + ".txt");
            // The size is tested before the text goes to the reader.
            if (source->size() > static_cast<size_t>(kSourceLimit1999))
                return fail(error, "This plan file: " + plan +
                                       " is too large.  Why not break it up into separate plans?\n");
            SourceReader reader(false);
            load_source_1999(reader, *source, plan, false);
            TokenBuffer buffer{};
            try {
                // A bound on the rounds, so that the loop ends even if a call leaves the reader
                // where it was: a length of 10 allows 12 rounds. The sum is made in 64 bits so
                // that it cannot overflow.
                const int64_t limit = int64_t{reader.length} + 2;
                for (int64_t round = 0; round < limit && !reader.at_end(); ++round) {
                    const std::string token = Compiler1999::next_token(reader, buffer);
                    if (token.size() >= kSceneTokenLimit)
                        return fail(
                            error, "plan " + plan +
                                       ": a token of 64 or more bytes overflows the scene compiler's buffer");
                    // The prefix has to match in letter case, while repeats are found without
                    // regard to case: id_MSG_Hi and id_MSG_HI are one message, kept as first
                    // spelled.
                    if (token.rfind("id_MSG_", 0) != 0) continue;
                    const std::string lower = to_lower(token);
                    if (known.count(lower) != 0 || !have.insert(lower).second) continue;
                    type.message_names.push_back(token);
                }
            } catch (const Hazard& h) {
                return fail(error, "plan " + plan + ": " + h.message);
            }
        }
    }
    if (error != nullptr) error->clear();
    return true;
}

// ---------------------------------------------------------------------------
// Record form

namespace {

// '\r' counts as blank, so a dump with "\r\n" line ends reads the same as one with "\n".
std::string_view trim(std::string_view line) {
    const auto is_blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && is_blank(line.back())) line.remove_suffix(1);
    return line;
}

// Splits at blanks alone: unlike in config_words, comment marks, commas and "=" are ordinary
// characters here. The words are views into the line.
std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        // After trailing blanks the line is used up and start equals i; this test keeps an empty
        // word out.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// A count is 1 to 9 decimal digits, so it always fits.
bool as_count(std::string_view word, int32_t& value) {
    if (word.empty() || word.size() > 9) return false;
    // value is overwritten before the digits are checked, "12x" leaving 12 behind, so it means
    // something only after a true result.
    value = 0;
    for (char c : word) {
        if (!is_digit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// Accepts an optional minus and up to six digits, then tests the range before narrowing: "-32768"
// and "000012" pass, while "40000", "+5" and a lone "-" are refused.
bool as_collision_id(std::string_view word, int16_t& id) {
    const bool negative = !word.empty() && word[0] == '-';
    if (negative) word.remove_prefix(1);
    int32_t value = 0;
    if (word.size() > 6 || !as_count(word, value)) return false;
    if (negative) value = -value;
    if (value < -32768 || value > 32767) return false;
    id = static_cast<int16_t>(value);
    return true;
}

// Hands out the dump's non-blank lines one after another. It holds views, so the text has to
// outlive it.
class RecordLines {
public:
    explicit RecordLines(std::string_view text) {
        size_t start = 0;
        for (;;) {
            const size_t end = text.find('\n', start);
            const std::string_view line =
                trim(text.substr(start, end == std::string_view::npos ? end : end - start));
            // Blank lines are dropped here, so a line handed out has at least one character;
            // read_scene relies on that when it calls front().
            if (!line.empty()) lines_.push_back(line);
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
    }

    size_t left() const { return lines_.size() - consumed_; }
    // The next line, or null when none is left.
    const std::string_view* take() {
        if (consumed_ >= lines_.size()) {
            overrun_ = true;
            return nullptr;
        }
        // The pointer stays good for the life of the object, since lines_ does not change after
        // the constructor.
        return &lines_[consumed_++];
    }
    // The line is used up even when it is not a lone count.
    bool take_count(int32_t& value) {
        const std::string_view* line = take();
        if (line == nullptr) return false;
        const auto words = split_words(*line);
        return words.size() == 1 && as_count(words[0], value);
    }
    bool skip(int32_t n) {
        // n comes from as_count and so is not negative. When too few lines are left, nothing is
        // skipped.
        if (static_cast<size_t>(n) > left()) return false;
        consumed_ += static_cast<size_t>(n);
        return true;
    }
    bool fail(std::string* error, const std::string& message) const {
        // consumed_ already includes the line last taken, which makes it that line's number
        // counted from 1. Blank lines are not counted, so it can differ from the line number in an
        // editor.
        const size_t n = std::min(consumed_ + (overrun_ ? 1 : 0), lines_.size());
        if (error != nullptr) *error = "non-blank line " + std::to_string(n) + ": " + message;
        return false;
    }

private:
    std::vector<std::string_view> lines_;
    size_t consumed_ = 0;
    bool overrun_ = false;
};

}  // namespace

bool read_scene(std::string_view text, Scene& scene, std::string* error) {
    RecordLines lines(text);
    int32_t type_count = 0;
    int32_t object_count = 0;
    {
        const std::string_view* header = lines.take();
        if (header == nullptr) return lines.fail(error, "not a scene header");
        const auto words = split_words(*header);
        // The counts are the last two words, whatever stands before them: "a b 2 5" announces 2
        // types and 5 objects.
        if (words.size() < 3 || !as_count(words[words.size() - 2], type_count) ||
            !as_count(words[words.size() - 1], object_count))
            return lines.fail(error, "not a scene header");
        if (type_count > kMaxSceneCount || object_count > kMaxSceneCount)
            return lines.fail(error, "more than 32767 types or objects");
    }
    // The scene is emptied once the header has passed, so a bad header leaves the caller's scene
    // as it was.
    scene = Scene();

    for (int32_t j = 0; j < type_count; ++j) {
        const std::string_view* line = lines.take();
        if (line == nullptr) return lines.fail(error, "not an object type");
        const auto words = split_words(*line);
        int32_t index = 0, plans = 0, messages = 0;
        // A type line holds the name, its own index, and the numbers of plans and messages. The
        // index has to equal j, which catches a dump that is out of step. The two numbers together
        // may not exceed the lines left, so the takes below cannot return null.
        if (words.size() != 4 || !as_count(words[1], index) || index != j || !as_count(words[2], plans) ||
            !as_count(words[3], messages) ||
            static_cast<size_t>(plans) + static_cast<size_t>(messages) > lines.left())
            return lines.fail(error, "not an object type");
        // Names are compared exactly, so Guard and guard are two types here, unlike in
        // compile_scene. Objects find their type by name, so a second type of the same name could
        // not be reached.
        for (const SceneType& type : scene.types) {
            if (type.name == words[0])
                return lines.fail(error, "object type " + std::string(words[0]) + " twice");
        }
        SceneType type;
        type.name = std::string(words[0]);
        // The whole trimmed line is the name, inner spaces included.
        for (int32_t p = 0; p < plans; ++p) type.plan_names.emplace_back(*lines.take());
        for (int32_t m = 0; m < messages; ++m) type.message_names.emplace_back(*lines.take());
        scene.types.push_back(std::move(type));
    }

    for (int32_t i = 0; i < object_count; ++i) {
        const std::string_view* line = lines.take();
        if (line == nullptr) return lines.fail(error, "not an object");
        const auto words = split_words(*line);
        int32_t index = 0;
        size_t type = 0;
        // words[2] exists only if the count is right; for another count the loop is left out and
        // the size test below refuses the line.
        if (words.size() == 4) {
            while (type < scene.types.size() && scene.types[type].name != words[2]) ++type;
        }
        if (words.size() != 4 || type == scene.types.size() || !as_count(words[3], index) || index != i)
            return lines.fail(error, "not an object");
        SceneObject object;
        object.name = std::string(words[1]);
        // Fits, because the header allowed at most 32767 types.
        object.type = static_cast<int16_t>(type);

        int32_t models = 0;
        if (!lines.take_count(models)) return lines.fail(error, "no model count");
        // Model lines are counted and stepped over; their content is not kept.
        if (!lines.skip(models)) return lines.fail(error, "model files past the end");
        const std::string_view* motion = lines.take();
        if (motion == nullptr || motion->front() != '|') return lines.fail(error, "no motion record");

        // Each of the eight slots has a kind line and a record line, even when empty. Empty slots
        // are not stored, so with slots 0 and 3 filled the object gets entries 0 and 1.
        for (int slot = 0; slot < 8; ++slot) {
            int32_t kind = 0;
            if (!lines.take_count(kind)) return lines.fail(error, "no collision-object kind");
            // Taken before the kind is looked at, since both cases have this line; each branch
            // tests it for null.
            const std::string_view* record = lines.take();
            if (kind == 0) {
                if (record == nullptr || record->front() != '|')
                    return lines.fail(error, "no empty collision-object record");
                continue;
            }
            if (record == nullptr) return lines.fail(error, "not a collision object");
            const auto parts = split_words(*record);
            int16_t id = 0;
            if (parts.size() < 2 || !as_collision_id(parts[1], id))
                return lines.fail(error, "not a collision object");
            object.collision_objects.push_back(CollisionObject{std::string(parts[0]), id});
            // A record of kind 4 is followed by a count and that many lines, which have to be
            // passed to reach the next slot.
            if (kind == 4) {
                int32_t elements = 0;
                if (!lines.take_count(elements)) return lines.fail(error, "no element count");
                if (!lines.skip(elements)) return lines.fail(error, "elements past the end");
            }
        }

        int32_t plans = 0;
        // The object's own plan lines are stepped over; object_for_plan uses the plan names of its
        // type.
        if (!lines.take_count(plans) || !lines.skip(plans)) return lines.fail(error, "no plan count");
        scene.objects.push_back(std::move(object));
    }
    if (error != nullptr) error->clear();
    return true;
}

}  // namespace ortex::cc
