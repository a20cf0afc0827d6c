#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ortex {

// The ten operand namespaces of the plan language.
enum class Namespace : std::uint8_t {
    Message = 0,
    CollisionObject = 1,
    Behavior = 2,
    Agenda = 3,
    Action = 4,
    Decision = 5,
    BehaviorParam = 6,
    InteractorParam = 7,
    Pronoun = 8,
    Object = 9,
};
constexpr std::uint8_t kNamespaceCount = 10;

// "?" above 9.
const char* namespace_name(std::uint8_t ns);
// Empty above 9.
const char* default_namespace_enum_name(std::uint8_t ns);

// 'id_MSG_Foo' -> 'Foo', 'id_SND_Big_Hit' -> 'Big_Hit'; any other name is its own.
std::string short_name(std::string_view name);

// The whole file, bytes as they are (CR LF stays): the installation's door's
// own bytes, shared. "cannot open " + path on failure.
bool read_text_file(const std::string& path, std::shared_ptr<const std::string>& out,
                    std::string* error = nullptr);
// Hands the whole file to parse under the budget of its bytes; false, with
// error as read_text_file gives it, when it cannot be read, else parse's answer.
bool parse_text_file(const std::string& path, std::string* error,
                     const std::function<bool(std::string_view text)>& parse);

// Member values are kept in a dense table, so they are bounded; a header that
// asks for more is refused rather than sizing a huge table.
constexpr std::int32_t kMaxEnumValue = (1 << 20) - 1;

// Names to values in one open-addressed hash table, the names themselves kept
// end to end in one buffer, each behind its length: a header of a million
// names costs a few tens of bytes a name, not a tree node and a string each.
// Its hash is keyed per run, so no choice of names makes the probes long; each
// name is hashed once, and the table grows by half again without hashing any
// name again, or is sized once up front by reserve.
class NameIndex {
public:
    // Room for this many names in all, and this many more bytes of them,
    // without growing.
    void reserve(std::size_t names, std::size_t more_text = 0);
    // False, and nothing changes, when the name is there already.
    bool insert(std::string_view name, std::int32_t value);
    // The value kept for the name: the one there already, or this one, newly
    // inserted. Null when the table can take no more text.
    // at, when given, receives where a newly inserted name is kept: name_at
    // gives it back.
    const std::int32_t* emplace(std::string_view name, std::int32_t value, bool& inserted,
                                std::uint32_t* at = nullptr);
    std::string_view name_at(std::uint32_t at) const;
    const std::int32_t* find(std::string_view name) const;
    // The slots a look-up of the name walks: the table's cost for it.
    std::size_t probes(std::string_view name) const;
    std::size_t size() const { return m_count; }
    // The table's slots: its memory is twelve bytes each.
    std::size_t slots() const { return m_slots.size(); }
    // Every name inserted, end to end, each after its length.
    std::string_view text() const { return m_text; }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    struct Slot {
        std::uint32_t at = kEmpty;  // where the name's length lies in m_text
        std::int32_t value = 0;
        std::uint32_t hash = 0;  // compared before the name, and where it goes on growth
    };
    std::size_t slot_of(std::string_view name, std::uint32_t hash) const;
    void rehash(std::size_t slots);

    std::vector<Slot> m_slots;
    std::string m_text;
    std::size_t m_count = 0;
};

class Enum {
public:
    explicit Enum(std::string type_name);

    // The member's value; a negative value means the next free one. -1 when the
    // name is already a member with another value, or the value is beyond
    // kMaxEnumValue. Nothing changes then.
    std::int32_t add(const std::string& name, std::int32_t value = -1);
    // By full name, else by short name, else -1.
    std::int32_t lookup(std::string_view name) const;
    // Empty for a negative value, a value beyond the table or an empty slot.
    std::string_view name(std::int32_t value) const;
    std::string short_name_of(std::int32_t value) const;
    // The entries of its tables a member of this value would add.
    std::int64_t slots_for(std::int32_t value) const;
    // The next free value: one past the largest member's.
    std::int32_t size() const { return m_next; }
    // Room for this many members in all, and this many more bytes of their
    // names (as by_name keeps them), made once.
    void reserve(std::size_t members, std::size_t more_text = 0);
    // Members kept in the dense table and by name (far ones aside).
    std::size_t members() const { return by_name.size(); }
    // Calls f(value, name) for each member, in the order of their values.
    template <class F>
    void for_each_member(F&& f) const {
        for (std::size_t v = 0; v < names.size(); ++v)
            if (names[v] != kNoName) f(static_cast<std::int32_t>(v), by_name.name_at(names[v]));
        for (const auto& [value, name] : far_names) f(value, std::string_view(name));
    }

    std::string type_name;
    // Indexed by value: where by_name keeps the member's name, kNoName for a
    // value without a member. Dense
    // up to twice the members and a margin: a member far beyond that is kept
    // in far_names, so that a few members valued near the top of the range
    // cost what they are, not a table as long as their value. The names
    // themselves are by_name's: a header of a million members holds each once.
    static constexpr std::uint32_t kNoName = 0xFFFFFFFFu;
    std::vector<std::uint32_t> names;
    std::map<std::int32_t, std::string> far_names;
    NameIndex by_name;
    // The first member that produced a short name keeps it.
    NameIndex by_short_name;
    // False: members answer by their full name only, and no short name is kept.
    bool short_names = true;
    // Members named this prefix and their short name (a list's `id_SND_`)
    // answer to the short name from by_name, not from a second copy. The
    // prefix is `id_`, letters and one `_`; any other leaves it unset.
    void imply_prefix(std::string prefix);

private:
    bool InDenseTable(std::int32_t value) const;
    // The member named the prefix and this short name, or null.
    const std::int32_t* find_prefixed(std::string_view short_name) const;
    std::int32_t m_next = 0;
    std::string m_prefix;
};

struct ListFormat {
    std::int64_t skip_lines = 0;  // lines with a smaller index (from 0) are ignored
    std::string skip_prefix;      // a word beginning with it is ignored (empty: no rule)
    std::string require_prefix;   // when non-empty, other words are ignored
};

class Vocabulary {
public:
    Vocabulary();

    Enum& ensure_enum(const std::string& type_name);
    Enum* find_enum(std::string_view type_name);
    const Enum* find_enum(std::string_view type_name) const;
    std::vector<std::string> enum_names() const;

    // The namespace number of these must be 0 to 9.
    std::string_view name(std::uint8_t ns, std::int32_t value) const;
    const std::string& namespace_enum_name(std::uint8_t ns) const;
    void set_namespace_enum_name(std::uint8_t ns, std::string type_name);  // ignores ns above 9
    Enum* namespace_enum(std::uint8_t ns);
    const Enum* namespace_enum(std::uint8_t ns) const;
    Enum& ensure_namespace_enum(std::uint8_t ns);
    std::int32_t add_to_namespace(std::uint8_t ns, const std::string& name);
    std::int32_t lookup(std::uint8_t ns, std::string_view name) const;
    // Appends the members of another enum to a namespace's enum, all or none:
    // false when the source is missing or one of its names already resolves there.
    bool merge_into_namespace(std::uint8_t ns, std::string_view source_type_name);

    // Parses the C enums of a header into this vocabulary. On failure the
    // message goes to the error text, the line it stopped on (from 1) to
    // error_line, and whatever was added stays.
    bool parse_header(std::string_view text, std::string* error = nullptr,
                      std::int32_t* error_line = nullptr);
    bool parse_header_file(const std::string& path, std::string* error = nullptr);
    // Adds the first word of each accepted line at the next free value.
    void add_list(const std::string& type_name, std::string_view text, const ListFormat& format);
    bool parse_list_file(const std::string& type_name, const std::string& path, const ListFormat& format,
                         std::string* error = nullptr);

    std::vector<std::unique_ptr<Enum>> enums;  // in order of creation
    std::map<std::string, Enum*, std::less<>> by_type_name;
    std::array<std::string, kNamespaceCount> namespace_enum_names;
    // Given to each enumeration made from now on.
    bool short_names = true;
};

// The C enums of a header, parsed once a run however many readers ask: the
// plans' symbols, the animations' and the batch's columns read the same
// EnumIDs.H. What a failed parse added stays, as with parse_header; parsed
// says whether it failed, error and error_line why and where. Its readers list
// the enumerations and name members by value: kept for the run, its members
// answer by their full name only.
struct SharedHeader {
    std::shared_ptr<const Vocabulary> vocabulary;
    bool parsed = false;
    std::string error;
    std::int32_t error_line = 0;
};
SharedHeader parse_header_once(std::string_view text);

}  // namespace ortex
