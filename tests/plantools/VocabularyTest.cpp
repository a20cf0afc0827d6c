/*
 * Checks how C enum headers and plain word lists become name-to-number tables. Header text goes
 * through the parser into a Vocabulary, whose Enum objects are then read back by name, by value or
 * in value order; lists and namespaces feed the same kind of Enum. The parser cases are table rows
 * run by one parameterised test, while the later tests call Enum and NameIndex directly to pin
 * down refusals, table sizes and look-up cost. Tests share no state: each builds its own
 * Vocabulary, Enum or index, and those that need files write them into a temporary folder.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "plantools/vocabulary.h"
#include "tests/support/ParamName.h"
#include "tools/writers/TempDir.h"

namespace {

using ortex::Enum;
using ortex::Vocabulary;

// The members of one enum as (name, value) in value order; empty slots left out.
std::vector<std::pair<std::string, int>> Members(const Vocabulary& v, const std::string& type) {
    // An unknown type gives the same empty list as an enum without members, so a caller that must
    // tell them apart has to check find_enum first.
    std::vector<std::pair<std::string, int>> out;
    const Enum* e = v.find_enum(type);
    if (!e) return out;
    // size() is the highest value plus one, not the number of members, so a single member at
    // 1048575 makes this loop visit 1048576 values. Where two names share a value, just the one
    // holding the slot is listed.
    for (int i = 0; i < e->size(); ++i) {
        if (const std::string_view n = e->name(i); !n.empty()) out.emplace_back(n, i);
    }
    return out;
}

using MemberList = std::vector<std::pair<std::string, int>>;

// One row of the parser table: the text to read, the result and message it must give, and
// optionally an enum to inspect. An empty type skips that inspection, so the members of such a row
// are not compared.
struct HeaderCase {
    const char* label;
    std::string text;
    bool ok;
    std::string error;   // expected message when it fails
    std::string type;    // an enum to check afterwards
    MemberList members;  // its members
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label for a
// parameter; without it a failure would show the raw bytes of the struct.
void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << c.label;
}

// Carries the table rows for the TEST_P below. The plain TESTs that also say ParseHeader derive
// from testing::Test, not from this class, and have no parameter.
class ParseHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(ParseHeader, Parses) {
    const HeaderCase& c = GetParam();
    Vocabulary v;
    std::string error;
    EXPECT_EQ(v.parse_header(c.text, &error), c.ok);
    // Compared on success too, where the row expects an empty string: a good parse must leave no
    // message behind.
    EXPECT_EQ(error, c.error);
    if (!c.type.empty()) {
        // Stops here on a missing enum, since Members would return an empty list for it. Rows that
        // fail to parse may name an enum as well; they then check what was stored before the
        // failure, as in "enum A { X, X };", which keeps X at 0.
        ASSERT_NE(v.find_enum(c.type), nullptr) << c.type;
        EXPECT_EQ(Members(v, c.type), c.members);
    }
}

// An unvalued member follows the highest value so far: X, Y = 5, Z gives 0, 5, 6. Literals follow
// C, so 010 is 8 and 0X1f is 31, but what cannot belong to the number starts a new member: 1u
// gives X = 1 and u = 2, and a bare 0x gives X = 0 and x = 1. The bound shows from both sides:
// 1048575 is accepted, and the member counted after it is refused. The labels feed the test name
// generator, and GoogleTest needs those names to be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseHeader,
    testing::Values(
        HeaderCase{"empty", "", true, "", "", {}},
        HeaderCase{
            "explicit value", "enum A { X, Y = 5, Z };", true, "", "A", {{"X", 0}, {"Y", 5}, {"Z", 6}}},
        HeaderCase{"hex and octal",
                   "enum A { X = 0x10, Y = 010, Z = 0X1f, W = +3 };",
                   true,
                   "",
                   "A",
                   {{"W", 3}, {"Y", 8}, {"X", 16}, {"Z", 31}}},
        HeaderCase{"same value twice", "enum A { X = 1, Y = 1 };", true, "", "A", {{"Y", 1}}},
        HeaderCase{"duplicate", "enum A { X, X };", false, "duplicate symbol X in enum A", "A", {{"X", 0}}},
        HeaderCase{"same name same value", "enum A { X = 0, X = 0 };", true, "", "A", {{"X", 0}}},
        HeaderCase{"negative", "enum A { X = -1 };", false, "negative value for X", "", {}},
        HeaderCase{
            "saturated literal", "enum A { X = -99999999999 };", false, "negative value for X", "", {}},
        HeaderCase{
            "too large", "enum A { X = 0x7fffffff };", false, "value too large for X in enum A", "", {}},
        HeaderCase{"counted past the bound",
                   "enum A { X = 1048575, Y };",
                   false,
                   "value too large for Y in enum A",
                   "",
                   {}},
        // Members far out cost themselves, not tables as long as their values.
        HeaderCase{"many large values",
                   "enum A { X = 1048575 }; enum B { X = 1048575 }; enum C { X = 1048575 }; "
                   "enum D { X = 1048575 }; enum E { X = 1048575 };",
                   true,
                   "",
                   "E",
                   {{"X", 1048575}}},
        HeaderCase{"symbolic value", "enum A { X = B };", false, "bad value for X in enum A", "", {}},
        HeaderCase{"parenthesised value", "enum A { X = (1) };", false, "bad value for X in enum A", "", {}},
        HeaderCase{"value at the end", "enum A { X =", false, "bad value for X in enum A", "", {}},
        HeaderCase{"expression", "enum A { X = 1 + 2 };", false, "unexpected '+' in enum A", "A", {{"X", 1}}},
        HeaderCase{"suffix reads as member", "enum A { X = 1u };", true, "", "A", {{"X", 1}, {"u", 2}}},
        HeaderCase{"0x without digits", "enum A { X = 0x };", true, "", "A", {{"X", 0}, {"x", 1}}},
        HeaderCase{"commas optional", "enum A { X Y\n,,Z }", true, "", "A", {{"X", 0}, {"Y", 1}, {"Z", 2}}},
        HeaderCase{"typedef tag", "typedef enum Foo_tag { P } Foo;", true, "", "Foo_tag", {{"P", 0}}},
        HeaderCase{
            "anonymous", "typedef enum { P, Q } T; typedef enum { R } U;", true, "", "enum#1", {{"R", 0}}},
        HeaderCase{"second body continues",
                   "enum B { X, Y }; enum B { Z };",
                   true,
                   "",
                   "B",
                   {{"X", 0}, {"Y", 1}, {"Z", 2}}},
        HeaderCase{"member of first body repeated",
                   "enum B { X, Y }; enum B { X };",
                   false,
                   "duplicate symbol X in enum B",
                   "",
                   {}},
        HeaderCase{
            "struct", "struct S { int a; };", false, "unexpected ';' in enum S", "S", {{"int", 0}, {"a", 1}}},
        HeaderCase{"unterminated", "enum A { X, Y", false, "unterminated enum A", "A", {{"X", 0}, {"Y", 1}}},
        HeaderCase{"unclosed comment", "enum A { X, /* unclosed", false, "unterminated enum A", "", {}},
        HeaderCase{"hash in body", "enum A { X,\n#define Q 1\n};", false, "unexpected '#' in enum A", "", {}},
        HeaderCase{"define with braces", "#define M { 1 }\nenum A { X };", true, "", "A", {{"X", 0}}},
        HeaderCase{"last line endif", "enum A { X };\n#endif", true, "", "A", {{"X", 0}}},
        HeaderCase{"hash mid-line", "int q; # { oops\nenum A { X };", true, "", "A", {{"X", 0}}},
        HeaderCase{"line comment", "enum A { X, // Y,\n Z };", true, "", "A", {{"X", 0}, {"Z", 1}}},
        HeaderCase{"comment to end", "enum A { X }; // }", true, "", "A", {{"X", 0}}},
        HeaderCase{"block comment", "enum A { X, /* Y, */ Z };", true, "", "A", {{"X", 0}, {"Z", 1}}},
        HeaderCase{
            "slash star slash stays open", "enum A { X, /*/ Y, */ Z };", true, "", "A", {{"X", 0}, {"Z", 1}}},
        HeaderCase{"comment start in a string",
                   "char* s = \"/*\"; enum A { X }; /* */ enum B { Y };",
                   true,
                   "",
                   "B",
                   {{"Y", 0}}},
        HeaderCase{"comment ends a name", "enum A/**/{ X };", true, "", "A", {{"X", 0}}},
        HeaderCase{"odd byte", "enum A { \xC3 };", false, "unexpected '\xC3' in enum A", "", {}}),
    testsupport::NameFrom<&HeaderCase::label>());

TEST(ParseHeader, AnonymousCounterRestartsEachCall) {
    Vocabulary v;
    // Both calls number their first unnamed enum 0, so the second body lands in the enum#0 left by
    // the first and continues its count: P and Q hold 0 and 1, and R gets 2.
    ASSERT_TRUE(v.parse_header("typedef enum { P, Q } T;"));
    ASSERT_TRUE(v.parse_header("typedef enum { R } T2;"));
    EXPECT_EQ(Members(v, "enum#0"), (MemberList{{"P", 0}, {"Q", 1}, {"R", 2}}));
    EXPECT_EQ(v.enum_names(), std::vector<std::string>{"enum#0"});
}

TEST(ParseHeader, FailureKeepsEarlierEnumsAndWorksWithoutErrorText) {
    Vocabulary v;
    // Parsing stops at the negative value. By then B has been registered, though its one member
    // was refused, so it is listed beside A, while C is never reached. No error pointer is passed,
    // so the failure must not try to write a message.
    EXPECT_FALSE(v.parse_header("enum A { X }; enum B { Y = -1 }; enum C { Z };"));
    EXPECT_EQ(v.enum_names(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(v.find_enum("C"), nullptr);
}

// The line is counted in the header as written, comments and all.
TEST(ParseHeader, FailureNamesTheLineOfTheHeader) {
    const struct {
        const char* text;
        int32_t line;
    } cases[] = {
        {"enum A { X, 1 };", 1},
        {"enum A {\n  X,\n  Y = 1 + 2\n};", 3},
        {"/* one\n two\n three */ enum A {\n X,\n X };", 5},
        {"// one\n// two\nenum A { X, /* a\n b */ Y = B };", 4},
        {"enum A {\n X,\n Y", 3},
        {"enum A { X };\r\nenum B {\r\n #define Q\r\n};", 3},
    };
    for (const auto& c : cases) {
        Vocabulary v;
        std::string error;
        // No case expects 0, so a failure that forgets to set the line shows up.
        int32_t line = 0;
        EXPECT_FALSE(v.parse_header(c.text, &error, &line)) << c.text;
        EXPECT_EQ(line, c.line) << c.text << " -> " << error;
    }
}

TEST(ParseHeader, ReadsAFileWithCrLf) {
    writers::TempDir dir;
    writers::WriteFileText(dir.File("ENUMIDS.H"),
                           "// stats\r\nenum StatID {\r\n  Goals,\r\n  Shots = 3\r\n};\r\n");
    Vocabulary v;
    std::string error;
    ASSERT_TRUE(v.parse_header_file(dir.File("ENUMIDS.H"), &error)) << error;
    const Enum* stats = v.find_enum("StatID");
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->name(3), "Shots");
    // Goals takes 0 and Shots 3, which leaves 1 and 2 as gaps inside the table; 48 lies past its
    // end. Both kinds of unused value read as an empty name.
    EXPECT_EQ(stats->name(1), "");
    EXPECT_EQ(stats->name(48), "");

    const std::string missing = dir.File("nothere.h");
    EXPECT_FALSE(v.parse_header_file(missing, &error));
    EXPECT_EQ(error, "cannot open " + missing);
    EXPECT_FALSE(v.parse_header_file(missing));
    // The string still holds the message about the missing file, so this failure has to replace
    // the text rather than append to it.
    EXPECT_FALSE(v.parse_header_file(dir.Str(), &error));  // a folder
    EXPECT_EQ(error, dir.Str() + " is a folder, not a file");
}

TEST(Enum, AddAndLookUp) {
    Enum e("E");
    EXPECT_EQ(e.add("X"), 0);
    EXPECT_EQ(e.add("Y", 5), 5);
    // The size follows the highest value: two members, the higher at 5, give 6. That is also the
    // value Z gets below when added without one.
    EXPECT_EQ(e.size(), 6);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(e.name(i), "");
    EXPECT_EQ(e.name(-1), "");
    EXPECT_EQ(e.name(6), "");
    EXPECT_EQ(e.add("Z"), 6);
    // An existing name: the stored value with a negative or equal value, else -1.
    EXPECT_EQ(e.add("Y", -1), 5);
    EXPECT_EQ(e.add("Y", 5), 5);
    // Y stays at 5 after this refusal, and the size checked next is still the 7 that Z brought
    // about.
    EXPECT_EQ(e.add("Y", 2), -1);
    EXPECT_EQ(e.size(), 7);
    // A later member at the same value takes the slot; both names still resolve.
    EXPECT_EQ(e.add("W", 0), 0);
    EXPECT_EQ(e.name(0), "W");
    EXPECT_EQ(e.lookup("X"), 0);
    EXPECT_EQ(e.lookup("nope"), -1);
    // Values beyond the bound are refused instead of sizing a huge table.
    EXPECT_EQ(e.add("Huge", ortex::kMaxEnumValue + 1), -1);
    EXPECT_EQ(e.lookup("Huge"), -1);
    // The bound itself is a legal value; the refusal above starts one past it.
    EXPECT_EQ(e.add("Top", ortex::kMaxEnumValue), ortex::kMaxEnumValue);
}

// Four one-member enumerations valued near the top of the range (15 KB of
// header) sized four tables of a million names each: 152 MB. A member far
// beyond the others is kept on its own; every member still answers by name
// and by value, in the order of their values.
TEST(Enum, AMemberFarOutCostsItselfNotATableAsLongAsItsValue) {
    Vocabulary v;
    std::string header;
    for (int e = 0; e < 4; ++e)
        header += "enum High" + std::to_string(e) + " { id_HIGH" + std::to_string(e) + " = " +
                  std::to_string(ortex::kMaxEnumValue - e) + " };\n";
    ASSERT_TRUE(v.parse_header(header));
    for (int e = 0; e < 4; ++e) {
        const Enum* high = v.find_enum("High" + std::to_string(e));
        ASSERT_NE(high, nullptr);
        // The table of names stays short although size() below still reports the value plus one.
        // Code that loops up to size() therefore pays for the gap even though the storage does
        // not.
        EXPECT_LT(high->names.size(), 2000u);
        EXPECT_EQ(high->lookup("id_HIGH" + std::to_string(e)), ortex::kMaxEnumValue - e);
        EXPECT_EQ(high->name(ortex::kMaxEnumValue - e), "id_HIGH" + std::to_string(e));
        EXPECT_EQ(high->size(), ortex::kMaxEnumValue - e + 1);
    }
    Enum mixed("Mixed");
    mixed.add("A");
    mixed.add("Far", 900000);
    // Added after Far but lower in value, so the walk below has to place B between A and Far, and
    // has to skip the unused value 1.
    mixed.add("B", 2);
    std::vector<std::pair<int32_t, std::string>> members;
    mixed.for_each_member([&](int32_t value, std::string_view name) { members.emplace_back(value, name); });
    EXPECT_EQ(members, (std::vector<std::pair<int32_t, std::string>>{{0, "A"}, {2, "B"}, {900000, "Far"}}));
    // The next free value follows the highest member, 900000, not the one added last, which was B
    // at 2.
    EXPECT_EQ(mixed.add("Next"), 900001);
}

// Names a file can aim: every one lands on the same slot under the hash the
// table used to have (64-bit FNV-1a folded to 32 bits), so each look-up walked
// all those inserted before it. Under the run's keyed hash they cost what any
// names cost.
TEST(NameIndex, NamesAimedAtOneSlotCostOrdinaryProbes) {
    const auto fnv = [](const std::string& name) {
        uint64_t h = 14695981039346656037ull;
        // The cast matters where char is signed: a byte above 0x7F would otherwise be
        // sign-extended and change the upper bits of the hash.
        for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        return static_cast<uint32_t>(h ^ (h >> 32));
    };
    constexpr size_t kNames = 1500;  // a table of 2,048 slots
    std::vector<std::string> names;
    for (uint32_t i = 0; names.size() < kNames; ++i) {
        std::string name = "id_SND_" + std::to_string(i);
        // The mask keeps the low 11 bits, the slot number in a table of 2,048. About one name in
        // 2,048 passes, so some three million candidates are tried to collect 1,500.
        if ((fnv(name) & 0x7FF) == 0) names.push_back(std::move(name));
    }
    ortex::NameIndex index;
    for (size_t i = 0; i < names.size(); ++i) ASSERT_TRUE(index.insert(names[i], int32_t(i)));
    size_t probes = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        // Guards the dereference on the next line: a name that is not in the index gives a null
        // pointer.
        ASSERT_NE(index.find(names[i]), nullptr);
        EXPECT_EQ(*index.find(names[i]), int32_t(i));
        // Sums the cost over all names, so the limit below is an average of four probes a name,
        // 6,000 in total. With every name on one slot the sum would be near 1,500 times 750, over
        // a million.
        probes += index.probes(names[i]);
    }
    // About two and a half a name at three quarters full; they were 750.
    EXPECT_LT(probes, 4 * kNames);
}

// Each name is kept behind its length: lengths of one byte and of several
// come back whole, from the index and from the enumeration by value.
TEST(NameIndex, NamesOfEveryLengthComeBackWhole) {
    Enum e("E");
    // 127 and 128, like 16383 and 16384, lie on either side of 2^7 and 2^14, where a length
    // written seven bits to a byte needs one byte more.
    const size_t lengths[] = {1, 127, 128, 300, 16383, 16384, 70000};
    for (size_t i = 0; i < std::size(lengths); ++i)
        ASSERT_EQ(e.add(std::string(lengths[i], char('a' + i)), int32_t(i)), int32_t(i));
    for (size_t i = 0; i < std::size(lengths); ++i) {
        const std::string name(lengths[i], char('a' + i));
        EXPECT_EQ(e.lookup(name), int32_t(i)) << lengths[i];
        EXPECT_EQ(e.name(int32_t(i)), name) << lengths[i];
        // A name short of its first character must not match. Each length has its own letter, so
        // the 127 characters left of the 128 'c's differ from the stored 127 'b's. For length 1
        // the remainder is empty, which must not be found either.
        EXPECT_EQ(e.lookup(name.substr(1)), -1) << lengths[i];
    }
}

// Sized once for a count known up front, the table takes that many names
// without growing, and holds about four slots for three names.
TEST(NameIndex, AReservedTableDoesNotGrow) {
    ortex::NameIndex index;
    constexpr size_t kNames = 100000;
    index.reserve(kNames);
    const size_t slots = index.slots();
    // For 100,000 names the limit is 133,333 + 2 slots, so a table rounded up to a much larger
    // size would fail here.
    EXPECT_LE(slots, kNames * 4 / 3 + 2);
    for (size_t i = 0; i < kNames; ++i) ASSERT_TRUE(index.insert("n" + std::to_string(i), int32_t(i)));
    EXPECT_EQ(index.slots(), slots);
    EXPECT_EQ(*index.find("n99999"), 99999);
}

TEST(Enum, FirstShortNameWins) {
    Enum e("E");
    e.add("id_MSG_Hit", 0);
    e.add("id_SND_Hit", 3);
    EXPECT_EQ(e.lookup("Hit"), 0);
    EXPECT_EQ(e.lookup("id_MSG_Hit"), 0);
    EXPECT_EQ(e.lookup("id_SND_Hit"), 3);
    // Goes from value to short name and ignores who owns that name: 3 gives "Hit", yet looking up
    // "Hit" gives 0. A short name therefore need not lead back to the value it came from.
    EXPECT_EQ(e.short_name_of(3), "Hit");
    EXPECT_EQ(e.short_name_of(1), "");
}

// A list's members, all of one prefix, answer to their short names without
// a second index of them; the first member of a short name keeps it, in
// either order of adding.
TEST(Enum, PrefixedMembersAnswerToTheirShortNamesFromOneIndex) {
    struct Case {
        std::vector<std::pair<const char*, int32_t>> members;
        const char* asked;
        int32_t expected;
    };
    // Rows three and four add the same two names in opposite orders, and the one added first
    // answers to "Hit" both times. An empty name finds nothing, even when a member equals the bare
    // prefix and would leave an empty remainder. Case counts, so "hit" is not "Hit".
    const Case cases[] = {
        {{{"id_SND_Hit", 0}, {"id_SND_Big_Hit", 1}}, "Big_Hit", 1},
        {{{"id_SND_Hit", 0}}, "id_SND_Hit", 0},
        {{{"id_SND_Hit", 0}, {"id_MSG_Hit", 1}}, "Hit", 0},
        {{{"id_MSG_Hit", 0}, {"id_SND_Hit", 1}}, "Hit", 0},
        {{{"id_SND_Hit", 0}}, "", -1},
        {{{"id_SND_", 0}}, "", -1},
        {{{"id_SND_Hit", 0}}, "hit", -1},
    };
    for (const Case& c : cases) {
        Enum e("Sounds");
        e.imply_prefix("id_SND_");
        for (const auto& [name, value] : c.members) e.add(name, value);
        EXPECT_EQ(e.lookup(c.asked), c.expected) << c.asked;
    }
    Enum e("Sounds");
    e.imply_prefix("id_SND_");
    for (int i = 0; i < 1000; ++i) e.add("id_SND_S" + std::to_string(i));
    EXPECT_EQ(e.lookup("S999"), 999);
    // The second index stayed empty: S999 was resolved from the full names and the implied prefix.
    EXPECT_EQ(e.by_short_name.size(), 0u);
    // A prefix that short names would not cut is not taken.
    Enum other("Other");
    // short_name cuts "id_A_B_C" after "id_A_", leaving "B_C", whereas this prefix would leave
    // "C". The member is therefore entered in by_short_name like any other, which the size of 1
    // shows.
    other.imply_prefix("id_A_B_");
    other.add("id_A_B_C", 0);
    EXPECT_EQ(other.lookup("B_C"), 0);
    EXPECT_EQ(other.by_short_name.size(), 1u);
}

TEST(ShortName, Forms) {
    // The cut falls after the first underscore that follows "id_", so "id_SND_Big_Hit" keeps its
    // later underscore. The name stays whole if it does not start with "id_", has no further
    // underscore, or would have nothing left, as with "id_MSG_". The part between may be empty:
    // "id__X" gives "X".
    const std::pair<const char*, const char*> cases[] = {
        {"id_MSG_Foo", "Foo"}, {"id_SND_Big_Hit", "Big_Hit"}, {"id_MSG_", "id_MSG_"}, {"idx_A_B", "idx_A_B"},
        {"id_", "id_"},        {"id_Foo", "id_Foo"},          {"Foo", "Foo"},         {"id__X", "X"},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(ortex::short_name(name), expected) << name;
}

TEST(Namespaces, Tables) {
    // The decompiler names operands through these type names: every row, byte for byte.
    const std::pair<const char*, const char*> rows[] = {
        {"Message", "ID_MSG"},
        {"CollisionObject", "CollisionObjectID"},
        {"Behavior", "Behavior_IDs"},
        {"Agenda", "AgendaItemIDs"},
        {"Action", "ActionFunctionIDs"},
        {"Decision", "DecisionFunctionIDs"},
        {"BehaviorParam", "BehaviorSetParamFnIDs"},
        {"InteractorParam", "InteractorSetParamFnIDs"},
        {"Pronoun", "Pronouns"},
        {"Object", "ID_MOD"},
    };
    // The position of a row is the namespace number, so the rows must stay in this order.
    for (uint8_t ns = 0; ns < 10; ++ns) {
        EXPECT_STREQ(ortex::namespace_name(ns), rows[ns].first);
        EXPECT_STREQ(ortex::default_namespace_enum_name(ns), rows[ns].second);
    }
    EXPECT_STREQ(ortex::namespace_name(10), "?");
    EXPECT_STREQ(ortex::default_namespace_enum_name(10), "");

    Vocabulary v;
    for (uint8_t ns = 0; ns < 10; ++ns)
        EXPECT_EQ(v.namespace_enum_name(ns), ortex::default_namespace_enum_name(ns));
    // Ten is one past the last namespace, so this call must be harmless.
    v.set_namespace_enum_name(10, "Ignored");
    v.set_namespace_enum_name(4, "MyActions");
    EXPECT_EQ(v.namespace_enum_name(4), "MyActions");
    // Renaming alone creates no enum: until a member is added, a name reads as empty and a look-up
    // gives -1. The first add_to_namespace below makes the enum under the new name, as the last
    // check confirms.
    EXPECT_EQ(v.name(4, 0), "");
    EXPECT_EQ(v.lookup(4, "Wait"), -1);
    EXPECT_EQ(v.add_to_namespace(4, "id_ACF_Wait"), 0);
    EXPECT_EQ(v.add_to_namespace(4, "id_ACF_Run"), 1);
    EXPECT_EQ(v.lookup(4, "Wait"), 0);
    EXPECT_EQ(v.name(4, 1), "id_ACF_Run");
    EXPECT_EQ(v.find_enum("MyActions"), v.namespace_enum(4));
}

TEST(Namespaces, MergeIsAllOrNothing) {
    Vocabulary v;
    ASSERT_TRUE(v.parse_header("enum Extra { id_MSG_A, id_MSG_B = 3 }; enum Clash { Hit }; enum Empty { };"));
    EXPECT_FALSE(v.merge_into_namespace(0, "Missing"));
    EXPECT_TRUE(v.merge_into_namespace(0, "Empty"));
    v.add_to_namespace(0, "id_MSG_Hit");
    EXPECT_TRUE(v.merge_into_namespace(0, "Extra"));
    // Merged members keep their order but not their values: id_MSG_Hit already holds 0, so
    // id_MSG_A moves from 0 to 1 and id_MSG_B from 3 to 2.
    EXPECT_EQ(Members(v, "ID_MSG"), (MemberList{{"id_MSG_Hit", 0}, {"id_MSG_A", 1}, {"id_MSG_B", 2}}));
    // 'Hit' resolves by short name: nothing is added.
    EXPECT_FALSE(v.merge_into_namespace(0, "Clash"));
    EXPECT_EQ(v.namespace_enum(0)->size(), 3);
    // With namespace 1 renamed to the source enum, each name is already present. Merging must
    // accept this instead of reporting a clash.
    v.set_namespace_enum_name(1, "Extra");
    EXPECT_TRUE(v.merge_into_namespace(1, "Extra"));  // itself
}

TEST(Lists, WordsAndPrefixes) {
    Vocabulary v;
    // The first word of a line is the member, and its value is its place among the members kept,
    // not the number written after it. The comment, the blank line and the repeated A use up no
    // value, so B gets 1.
    v.add_list("L", "# comment\r\nA 1\r\n\r\nB 2\r\nA 3\r\n", {0, "#", ""});
    EXPECT_EQ(Members(v, "L"), (MemberList{{"A", 0}, {"B", 1}}));

    // The first line is skipped, leading blanks and a tab are passed over, and BB_No lacks the
    // prefix. AA_Walk therefore gets 1, and the second AA_Run adds nothing.
    v.add_list("M", "header AA_skip\n  AA_Run x\nBB_No\nAA_Walk\n\tAA_Run", {1, "", "AA_"});
    EXPECT_EQ(Members(v, "M"), (MemberList{{"AA_Run", 0}, {"AA_Walk", 1}}));

    writers::TempDir dir;
    std::string error;
    EXPECT_FALSE(v.parse_list_file("N", dir.File("none.lst"), {}, &error));
    EXPECT_EQ(error, "cannot open " + dir.File("none.lst"));
    // The last line has no line break and must still be read. The 500 is ignored, so Hit1 gets 0.
    writers::WriteFileText(dir.File("s.lst"), "Hit1 500\nHit2");
    EXPECT_TRUE(v.parse_list_file("N", dir.File("s.lst"), {}, &error));
    EXPECT_EQ(Members(v, "N"), (MemberList{{"Hit1", 0}, {"Hit2", 1}}));
}

}  // namespace
