#include "plantools/vocabulary.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

#include "base/DecodeDeadline.h"
#include "base/InstallDoor.h"
#include "base/KeyedHash.h"
#include "base/LoadBudget.h"
#include "base/WholeFile.h"
#include "plantools/ProbedSlots.h"

namespace ortex {

namespace {

constexpr const char* kNamespaceNames[kNamespaceCount] = {
    "Message",  "CollisionObject", "Behavior",        "Agenda",  "Action",
    "Decision", "BehaviorParam",   "InteractorParam", "Pronoun", "Object",
};

constexpr const char* kDefaultEnumNames[kNamespaceCount] = {
    "ID_MSG",
    "CollisionObjectID",
    "Behavior_IDs",
    "AgendaItemIDs",
    "ActionFunctionIDs",
    "DecisionFunctionIDs",
    "BehaviorSetParamFnIDs",
    "InteractorSetParamFnIDs",
    "Pronouns",
    "ID_MOD",
};

bool is_space(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool is_alpha(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool is_hex(unsigned char c) {
    return is_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}
bool starts_identifier(unsigned char c) {
    return is_alpha(c) || c == '_';
}
bool in_identifier(unsigned char c) {
    return is_alpha(c) || is_digit(c) || c == '_';
}

}  // namespace

const char* namespace_name(std::uint8_t ns) {
    return ns < kNamespaceCount ? kNamespaceNames[ns] : "?";
}

const char* default_namespace_enum_name(std::uint8_t ns) {
    return ns < kNamespaceCount ? kDefaultEnumNames[ns] : "";
}

std::string short_name(std::string_view name) {
    if (name.size() >= 4 && name.substr(0, 3) == "id_") {
        const std::size_t underscore = name.find('_', 3);
        if (underscore != std::string_view::npos && underscore + 1 < name.size()) {
            return std::string(name.substr(underscore + 1));
        }
    }
    return std::string(name);
}

bool parse_text_file(const std::string& path, std::string* error,
                     const std::function<bool(std::string_view text)>& parse) {
    bool parsed = false;
    const ReadStatus status = door::Load(path, kMaxInstallFileBytes,
                                         [&](const door::LoadedFile& file) { parsed = parse(file.Bytes()); });
    if (status != ReadStatus::kOk) {
        if (error) {
            *error = status == ReadStatus::kMissing
                         ? "cannot open " + path
                         : path + " " + DescribeReadStatus(status, kMaxInstallFileBytes);
        }
        return false;
    }
    return parsed;
}

bool read_text_file(const std::string& path, std::shared_ptr<const std::string>& out, std::string* error) {
    std::shared_ptr<const std::string> text;
    const ReadStatus status =
        door::Load(path, kMaxInstallFileBytes, [&](const door::LoadedFile& file) { text = file.Share(); });
    if (status != ReadStatus::kOk) {
        if (error) {
            *error = status == ReadStatus::kMissing
                         ? "cannot open " + path
                         : path + " " + DescribeReadStatus(status, kMaxInstallFileBytes);
        }
        return false;
    }
    out = std::move(text);
    return true;
}

// ---------------------------------------------------------------------------
// NameIndex

namespace {

// Keyed per run: a file cannot pick names that share a probe sequence.
std::uint32_t hash_name(std::string_view name) {
    return static_cast<std::uint32_t>(keyed_hash::Hash(name));
}

}  // namespace

std::string_view NameIndex::name_at(std::uint32_t at) const {
    // The length in seven-bit groups, lowest first: one byte below 128.
    std::size_t length = 0;
    int shift = 0;
    unsigned char c = 0;
    do {
        c = static_cast<unsigned char>(m_text[at++]);
        length |= std::size_t{c & 0x7Fu} << shift;
        shift += 7;
    } while (c & 0x80u);
    return std::string_view(m_text).substr(at, length);
}

std::size_t NameIndex::slot_of(std::string_view name, std::uint32_t hash) const {
    const std::size_t n = m_slots.size();
    for (std::size_t i = probed_slots::Home(hash, n);; i = probed_slots::Next(i, n)) {
        const Slot& slot = m_slots[i];
        if (slot.at == kEmpty) return i;
        if (slot.hash == hash && name_at(slot.at) == name) return i;
    }
}

void NameIndex::rehash(std::size_t slots) {
    probed_slots::Rehash(m_slots, slots, [](const Slot& slot) { return slot.at == kEmpty; });
}

void NameIndex::reserve(std::size_t names, std::size_t more_text) {
    const std::size_t wanted = probed_slots::ForNames(names);
    if (wanted > m_slots.size() && names < kEmpty) rehash(wanted);
    if (more_text < kEmpty && m_text.size() + more_text > m_text.capacity())
        m_text.reserve(m_text.size() + more_text);
}

const std::int32_t* NameIndex::emplace(std::string_view name, std::int32_t value, bool& inserted,
                                       std::uint32_t* where) {
    inserted = false;
    // Offsets of 32 bits: the names of one table stay far below 4 GB, as the
    // files they come from do.
    if (name.size() >= kEmpty || m_text.size() + name.size() + 5 >= kEmpty) return nullptr;
    // A probe compares stored hashes, and ends soon.
    if (const std::size_t grown = probed_slots::GrowthFor(m_count, m_slots.size())) rehash(grown);
    const std::uint32_t hash = hash_name(name);
    Slot& slot = m_slots[slot_of(name, hash)];
    if (slot.at != kEmpty) return &slot.value;
    const auto at = static_cast<std::uint32_t>(m_text.size());
    for (std::size_t length = name.size();; length >>= 7) {
        const auto group = static_cast<unsigned char>(length & 0x7Fu);
        if (length < 0x80u) {
            m_text.push_back(static_cast<char>(group));
            break;
        }
        m_text.push_back(static_cast<char>(group | 0x80u));
    }
    m_text.append(name);
    if (where != nullptr) *where = at;
    slot.at = at;
    slot.value = value;
    slot.hash = hash;
    ++m_count;
    inserted = true;
    return &slot.value;
}

bool NameIndex::insert(std::string_view name, std::int32_t value) {
    bool inserted = false;
    emplace(name, value, inserted);
    return inserted;
}

std::size_t NameIndex::probes(std::string_view name) const {
    if (m_slots.empty()) return 0;
    const std::size_t n = m_slots.size();
    const std::uint32_t hash = hash_name(name);
    const std::size_t start = probed_slots::Home(hash, n);
    const std::size_t end = slot_of(name, hash);
    return (end + n - start) % n + 1;
}

const std::int32_t* NameIndex::find(std::string_view name) const {
    if (m_slots.empty()) return nullptr;
    const Slot& slot = m_slots[slot_of(name, hash_name(name))];
    return slot.at == kEmpty ? nullptr : &slot.value;
}

// ---------------------------------------------------------------------------
// Enum

Enum::Enum(std::string type_name) : type_name(std::move(type_name)) {}

std::int32_t Enum::add(const std::string& name, std::int32_t value) {
    const std::int32_t wanted = value;
    if (value < 0) value = size();
    // One probe finds the name or takes it.
    bool inserted = false;
    std::uint32_t offset = 0;
    const std::int32_t* known =
        value > kMaxEnumValue ? by_name.find(name) : by_name.emplace(name, value, inserted, &offset);
    if (known && !inserted) return (wanted < 0 || wanted == *known) ? *known : -1;
    if (value > kMaxEnumValue) return -1;
    // A name the index had no room for keeps its own text.
    if (InDenseTable(value) && (inserted || name.empty())) {
        if (static_cast<std::size_t>(value) >= names.size())
            names.resize(static_cast<std::size_t>(value) + 1, kNoName);
        if (!name.empty()) names[static_cast<std::size_t>(value)] = offset;
    } else {
        far_names[value] = name;
    }
    m_next = std::max(m_next, value + 1);
    // A name that is its own short name answers from by_name, which lookup
    // asks first: holding it again would only double a header of plain names.
    const bool implied = inserted && !m_prefix.empty() && name.size() > m_prefix.size() &&
                         name.compare(0, m_prefix.size(), m_prefix) == 0;
    if (short_names && !implied) {
        const std::string shortened = short_name(name);
        // The first member of a short name keeps it: a prefixed one answers from by_name.
        if (shortened != name && find_prefixed(shortened) == nullptr)
            by_short_name.insert(shortened, value);  // keeps an existing entry
    }
    return value;
}

void Enum::reserve(std::size_t members, std::size_t more_text) {
    by_name.reserve(members, more_text);
    if (members <= static_cast<std::size_t>(kMaxEnumValue) + 1 && members > names.size())
        names.reserve(members);
}

bool Enum::InDenseTable(std::int32_t value) const {
    return static_cast<std::size_t>(value) < std::max(names.size(), 2 * by_name.size() + 1024);
}

std::int64_t Enum::slots_for(std::int32_t value) const {
    if (value < 0) return 0;
    if (!InDenseTable(value)) return 1;
    return std::max<std::int64_t>(0, std::int64_t{value} + 1 - static_cast<std::int64_t>(names.size()));
}

std::int32_t Enum::lookup(std::string_view name) const {
    if (const std::int32_t* value = by_name.find(name)) return *value;
    if (const std::int32_t* value = by_short_name.find(name)) return *value;
    if (const std::int32_t* value = find_prefixed(name)) return *value;
    return -1;
}

void Enum::imply_prefix(std::string prefix) {
    const bool fits =
        prefix.size() >= 5 && prefix.compare(0, 3, "id_") == 0 && prefix.find('_', 3) == prefix.size() - 1;
    m_prefix = fits ? std::move(prefix) : std::string();
}

const std::int32_t* Enum::find_prefixed(std::string_view short_name) const {
    if (m_prefix.empty() || short_name.empty()) return nullptr;
    std::string full = m_prefix;
    full.append(short_name);
    return by_name.find(full);
}

std::string_view Enum::name(std::int32_t value) const {
    if (value < 0) return {};
    if (static_cast<std::size_t>(value) < names.size()) {
        const std::uint32_t at = names[static_cast<std::size_t>(value)];
        if (at != kNoName) return by_name.name_at(at);
    }
    const auto far = far_names.find(value);
    return far == far_names.end() ? std::string_view() : std::string_view(far->second);
}

std::string Enum::short_name_of(std::int32_t value) const {
    const std::string_view n = name(value);
    return n.empty() ? std::string() : short_name(n);
}

// ---------------------------------------------------------------------------
// Vocabulary

Vocabulary::Vocabulary() {
    for (std::uint8_t ns = 0; ns < kNamespaceCount; ++ns) namespace_enum_names[ns] = kDefaultEnumNames[ns];
}

Enum& Vocabulary::ensure_enum(const std::string& type_name) {
    if (auto it = by_type_name.find(type_name); it != by_type_name.end()) return *it->second;
    enums.push_back(std::make_unique<Enum>(type_name));
    Enum* e = enums.back().get();
    e->short_names = short_names;
    by_type_name.emplace(type_name, e);
    return *e;
}

Enum* Vocabulary::find_enum(std::string_view type_name) {
    auto it = by_type_name.find(type_name);
    return it != by_type_name.end() ? it->second : nullptr;
}

const Enum* Vocabulary::find_enum(std::string_view type_name) const {
    auto it = by_type_name.find(type_name);
    return it != by_type_name.end() ? it->second : nullptr;
}

std::vector<std::string> Vocabulary::enum_names() const {
    std::vector<std::string> out;
    out.reserve(enums.size());
    for (const auto& e : enums) out.push_back(e->type_name);
    return out;
}

std::string_view Vocabulary::name(std::uint8_t ns, std::int32_t value) const {
    const Enum* e = namespace_enum(ns);
    return e ? e->name(value) : std::string_view();
}

const std::string& Vocabulary::namespace_enum_name(std::uint8_t ns) const {
    // Out of range is the caller's fault; answer as for a namespace without an enum.
    static const std::string kNone;
    return ns < kNamespaceCount ? namespace_enum_names[ns] : kNone;
}

void Vocabulary::set_namespace_enum_name(std::uint8_t ns, std::string type_name) {
    if (ns < kNamespaceCount) namespace_enum_names[ns] = std::move(type_name);
}

Enum* Vocabulary::namespace_enum(std::uint8_t ns) {
    return find_enum(namespace_enum_name(ns));
}

const Enum* Vocabulary::namespace_enum(std::uint8_t ns) const {
    return find_enum(namespace_enum_name(ns));
}

Enum& Vocabulary::ensure_namespace_enum(std::uint8_t ns) {
    return ensure_enum(namespace_enum_name(ns));
}

std::int32_t Vocabulary::add_to_namespace(std::uint8_t ns, const std::string& name) {
    return ensure_namespace_enum(ns).add(name, -1);
}

std::int32_t Vocabulary::lookup(std::uint8_t ns, std::string_view name) const {
    const Enum* e = namespace_enum(ns);
    return e ? e->lookup(name) : -1;
}

bool Vocabulary::merge_into_namespace(std::uint8_t ns, std::string_view source_type_name) {
    const Enum* source = find_enum(source_type_name);
    if (!source) return false;
    Enum& target = ensure_namespace_enum(ns);
    if (&target == source || source->size() == 0) return true;
    bool clash = false;
    source->for_each_member([&](std::int32_t, std::string_view n) { clash |= target.lookup(n) >= 0; });
    if (clash) return false;
    source->for_each_member([&](std::int32_t, std::string_view n) { target.add(std::string(n), -1); });
    return true;
}

// ---------------------------------------------------------------------------
// Enum headers

namespace {

// Where a byte of the text without comments stood in the text: each mark is
// (position without comments, position in the text), and the bytes after a
// mark follow it one for one up to the next.
using CommentMarks = std::vector<std::pair<std::size_t, std::size_t>>;

std::size_t original_position(const CommentMarks& marks, std::size_t cleaned) {
    auto after = std::upper_bound(marks.begin(), marks.end(), cleaned,
                                  [](std::size_t c, const auto& mark) { return c < mark.first; });
    if (after == marks.begin()) return cleaned;
    --after;
    return after->second + (cleaned - after->first);
}

// Line comments become one LF, block comments one space. Quotes are not special.
std::string strip_comments(std::string_view text, CommentMarks& marks) {
    std::string out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        if (text[i] == '/' && i + 1 < n && text[i + 1] == '/') {
            const std::size_t lf = text.find('\n', i + 2);
            marks.emplace_back(out.size(), i);
            out += '\n';
            i = lf == std::string_view::npos ? n : lf + 1;
            marks.emplace_back(out.size(), i);
        } else if (text[i] == '/' && i + 1 < n && text[i + 1] == '*') {
            // The closing star must lie at least two bytes after the slash: "/*/" stays open.
            const std::size_t close = text.find("*/", i + 2);
            marks.emplace_back(out.size(), i);
            out += ' ';
            i = close == std::string_view::npos ? n : close + 2;
            marks.emplace_back(out.size(), i);
        } else {
            out += text[i++];
        }
    }
    return out;
}

// All member tables of a vocabulary together, as far as headers fill them.
constexpr std::int64_t kMaxHeaderSlots = std::int64_t{1} << 22;

class HeaderParser {
public:
    HeaderParser(Vocabulary& vocabulary, std::string_view text, std::string* error)
        : m_vocabulary(vocabulary), m_text(text), m_error(error) {
        for (const auto& e : vocabulary.enums) m_slots += e->size();
    }

    bool Run() {
        std::string pending;
        int anonymous = 0;
        // AtEnd() is true once a stop is noted, and the readers below then
        // stand still: the loop itself must end there.
        while (!AtEnd()) {
            const unsigned char c = Byte();
            if (c == '#') {
                const std::size_t lf = m_text.find('\n', m_pos);
                if (lf == std::string_view::npos) return true;
                m_pos = lf;  // the LF itself is scanned next
                continue;
            }
            if (starts_identifier(c)) {
                if (OverBudget()) return false;
                std::string word = ReadIdentifier();
                if (word != "enum" && word != "typedef") pending = std::move(word);
                continue;
            }
            if (c == ';') {
                pending.clear();
            } else if (c == '{') {
                ++m_pos;
                std::string type_name = pending.empty() ? "enum#" + std::to_string(anonymous++) : pending;
                pending.clear();
                if (!ParseBody(m_vocabulary.ensure_enum(type_name))) return false;
                continue;
            }
            ++m_pos;
        }
        return !StopRequested() || Fail("the parse was called off", m_pos);
    }

private:
    unsigned char Byte() const {
        return m_pos < m_text.size() ? static_cast<unsigned char>(m_text[m_pos]) : 0;
    }
    // A header of millions of names must not hold a program asked to stop:
    // its parse ends there, as a damaged one does.
    bool AtEnd() const { return m_pos >= m_text.size() || StopRequested(); }
    void SkipSpace() {
        while (!AtEnd() && is_space(Byte())) ++m_pos;
    }

    std::string ReadIdentifier() {
        const std::size_t start = m_pos;
        while (!AtEnd() && in_identifier(Byte())) ++m_pos;
        return std::string(m_text.substr(start, m_pos - start));
    }

    // A step of the load's budget a word; true (and the parse failed) once
    // the budget is spent.
    bool OverBudget() {
        if (!LoadBudgetSpent() || StopRequested()) return false;
        Fail("the header's parse is past its load's budget", m_pos);
        return true;
    }

    bool Fail(std::string message, std::size_t at) {
        if (m_error) *m_error = std::move(message);
        failed_at = at;
        return false;
    }

    // An integer literal as strtol with base 0 reads it, saturated to 32 bits.
    bool ReadLiteral(std::int64_t& value) {
        bool negative = false;
        if (Byte() == '-' || Byte() == '+') {
            negative = Byte() == '-';
            ++m_pos;
        }
        int base = 10;
        if (Byte() == '0' && (m_pos + 1 < m_text.size()) &&
            (m_text[m_pos + 1] == 'x' || m_text[m_pos + 1] == 'X') && m_pos + 2 < m_text.size() &&
            is_hex(static_cast<unsigned char>(m_text[m_pos + 2]))) {
            base = 16;
            m_pos += 2;
        } else if (Byte() == '0') {
            base = 8;
        }
        std::uint64_t magnitude = 0;
        bool any = false;
        constexpr std::uint64_t kCap = std::uint64_t{1} << 32;  // beyond every 32-bit limit
        for (; !AtEnd(); ++m_pos) {
            const unsigned char c = Byte();
            int digit;
            if (is_digit(c)) {
                digit = c - '0';
            } else if (base == 16 && is_hex(c)) {
                digit = (c | 0x20) - 'a' + 10;
            } else {
                break;
            }
            if (digit >= base) break;
            any = true;
            magnitude = std::min(
                kCap, magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit));
        }
        if (!any) return false;
        const std::int64_t signed_value =
            negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
        value = std::clamp<std::int64_t>(signed_value, INT32_MIN, INT32_MAX);
        return true;
    }

    // The members a body can hold: a name after its '{' or a ',' (beyond
    // what the parse accepts, never fewer), and the bytes up to its '}'.
    std::pair<std::size_t, std::size_t> BodyExtent() const {
        std::size_t members = 0;
        bool after_separator = true;
        std::size_t i = m_pos;
        for (; i < m_text.size() && m_text[i] != '}'; ++i) {
            const auto c = static_cast<unsigned char>(m_text[i]);
            if (c == ',') {
                after_separator = true;
            } else if (!is_space(c)) {
                members += after_separator && starts_identifier(c);
                after_separator = false;
            }
        }
        return {members, i - m_pos};
    }

    bool ParseBody(Enum& e) {
        // Sized once for the body: a block of a million members grows no table.
        const auto [members, bytes] = BodyExtent();
        e.reserve(e.members() + members, bytes + members);
        // 64 bits, so that counting on from a large explicit value cannot wrap.
        std::int64_t running = e.size();
        for (;;) {
            while (!AtEnd() && (is_space(Byte()) || Byte() == ',')) ++m_pos;
            if (AtEnd()) return Fail("unterminated enum " + e.type_name, m_pos);
            const unsigned char c = Byte();
            if (c == '}') {
                ++m_pos;
                return true;
            }
            if (!starts_identifier(c)) {
                return Fail(std::string("unexpected '") + static_cast<char>(c) + "' in enum " + e.type_name,
                            m_pos);
            }
            if (OverBudget()) return false;
            const std::size_t member_at = m_pos;
            std::string member = ReadIdentifier();
            SkipSpace();
            if (Byte() == '=' && !AtEnd()) {
                ++m_pos;
                SkipSpace();
                if (!ReadLiteral(running))
                    return Fail("bad value for " + member + " in enum " + e.type_name, member_at);
            }
            if (running < 0) return Fail("negative value for " + member, member_at);
            // Each enum's table is dense up to twice its members, so many
            // enumerations of a few values could otherwise ask for gigabytes.
            const std::int64_t growth =
                running > kMaxEnumValue ? 0 : e.slots_for(static_cast<std::int32_t>(running));
            if (running > kMaxEnumValue || m_slots + growth > kMaxHeaderSlots) {
                return Fail("value too large for " + member + " in enum " + e.type_name, member_at);
            }
            m_slots += growth;
            if (e.add(member, static_cast<std::int32_t>(running)) < 0) {
                return Fail("duplicate symbol " + member + " in enum " + e.type_name, member_at);
            }
            ++running;
        }
    }

    Vocabulary& m_vocabulary;
    std::string_view m_text;
    std::string* m_error;
    std::size_t m_pos = 0;
    std::int64_t m_slots = 0;  // member-table entries of the whole vocabulary

public:
    std::size_t failed_at = 0;  // in the text without comments
};

}  // namespace

bool Vocabulary::parse_header(std::string_view text, std::string* error, std::int32_t* error_line) {
    CommentMarks marks;
    const std::string cleaned = strip_comments(text, marks);
    HeaderParser parser(*this, cleaned, error);
    if (parser.Run()) return true;
    if (error_line != nullptr) {
        const std::size_t at = std::min(original_position(marks, parser.failed_at), text.size());
        *error_line = 1 + static_cast<std::int32_t>(std::count(text.begin(), text.begin() + at, '\n'));
    }
    return false;
}

SharedHeader parse_header_once(std::string_view text) {
    // The last header parsed, known by its size and a hash of its text (not
    // a copy of it): a run reads one.
    static std::mutex mutex;
    static std::pair<std::size_t, std::uint64_t> last_text;
    static SharedHeader last;
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (last.vocabulary && last_text == std::pair(text.size(), hash)) return last;
    }
    SharedHeader header;
    {
        // The header's own load, whoever asks for it: the same verdict for
        // each, kept with the parse.
        ScopedLoadBudget budget(text.size());
        std::shared_ptr<Vocabulary> vocabulary;
        // Past its memory, the allocation is refused and what the parse
        // built unwinds with it.
        RefuseAtAllocation(budget, [&] {
            auto parsing = std::make_shared<Vocabulary>();
            parsing->short_names = false;
            std::string error;
            header.parsed = parsing->parse_header(text, &error, &header.error_line);
            header.error = std::move(error);
            vocabulary = std::move(parsing);
        });
        if (budget.End() != LoadEnd::kWithin && budget.End() != LoadEnd::kStopped) {
            header.parsed = false;
            header.error = "its parse is damaged: " + budget.Reason();
            vocabulary = std::make_shared<Vocabulary>();
        }
        header.vocabulary = std::move(vocabulary);
    }
    // A parse a stop or an outer load's budget cut short is not the header's.
    const ScopedLoadBudget* outer = CurrentLoadBudget();
    if (StopRequested() || (outer && outer->End() != LoadEnd::kWithin)) return header;
    const std::lock_guard<std::mutex> lock(mutex);
    last_text = {text.size(), hash};
    last = header;
    return header;
}

bool Vocabulary::parse_header_file(const std::string& path, std::string* error) {
    return parse_text_file(path, error, [&](std::string_view text) { return parse_header(text, error); });
}

// ---------------------------------------------------------------------------
// Name lists

void Vocabulary::add_list(const std::string& type_name, std::string_view text, const ListFormat& format) {
    Enum& e = ensure_enum(type_name);
    std::int64_t index = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos) lf = text.size();
        // A step of the load's budget a line; past it, the rest are left out
        // and the load that holds the budget refuses its file.
        if (LoadBudgetSpent()) return;
        if (index >= format.skip_lines) {
            std::size_t b = start;
            while (b < lf && is_space(static_cast<unsigned char>(text[b]))) ++b;
            std::size_t end = b;
            while (end < lf && !is_space(static_cast<unsigned char>(text[end]))) ++end;
            const std::string_view word = text.substr(b, end - b);
            const bool skipped = word.empty() ||
                                 (!format.skip_prefix.empty() && word.starts_with(format.skip_prefix)) ||
                                 (!format.require_prefix.empty() && !word.starts_with(format.require_prefix));
            if (!skipped) e.add(std::string(word), -1);
        }
        ++index;
        start = lf + 1;
    }
}

bool Vocabulary::parse_list_file(const std::string& type_name, const std::string& path,
                                 const ListFormat& format, std::string* error) {
    return parse_text_file(path, error, [&](std::string_view text) {
        add_list(type_name, text, format);
        return true;
    });
}

}  // namespace ortex
