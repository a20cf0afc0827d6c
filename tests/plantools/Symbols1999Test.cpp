// The 1999 symbol-file model: numbering quirks, limits and warnings.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "plantools/Compile.h"
#include "plantools/SymbolTable.h"
#include "plantools/Symbols1999.h"
#include "tools/writers/PlanSymbolFolder.h"
#include "tools/writers/TempDir.h"

namespace {

using ortex::cc::SymbolFiles;
using ortex::cc::SymbolRecord;
using ortex::cc::SymbolRecords;

// Holds the three record fields these tests compare, so that an expected table can be written as a
// brace list and checked whole.
struct Sym {
    std::string name;
    int32_t value;
    std::string source;
    bool operator==(const Sym& o) const { return name == o.name && value == o.value && source == o.source; }
};

// gtest finds this operator through the type's namespace and prints readable symbols when two
// tables differ; without it a failure would show raw bytes.
std::ostream& operator<<(std::ostream& os, const Sym& s) {
    return os << "{" << s.name << ", " << s.value << ", " << s.source << "}";
}

// Keeps table order, so comparing the result checks order and duplicates as well as names and
// values.
std::vector<Sym> Records(const SymbolRecords& records) {
    std::vector<Sym> out;
    for (const auto& r : records) out.push_back({r.name, r.value, r.source});
    return out;
}

// Builds the input in memory without a folder on disk. The two lists stay nullopt unless a test
// passes them, which is how a case leaves them out.
SymbolFiles Files(std::string reserved, std::string ids, std::optional<std::string> anim = std::nullopt,
                  std::optional<std::string> sounds = std::nullopt) {
    SymbolFiles files;
    files.reserved_ids = std::move(reserved);
    files.enum_ids = std::move(ids);
    files.anim_assm = std::move(anim);
    files.snd_files = std::move(sounds);
    return files;
}

// The parser needs a vector for its warnings, so a local one takes them when the caller passes
// none. Exceptions pass straight through, which the failure tests rely on.
SymbolRecords Parse(const SymbolFiles& files, std::vector<std::string>* warnings = nullptr,
                    const std::vector<ortex::cc::SceneObject>* objects = nullptr) {
    std::vector<std::string> local;
    return ortex::cc::parse_symbols_1999(files, objects, warnings != nullptr ? *warnings : local);
}

// The name becomes part of the gtest name, so it must be unique within the suite and made of
// letters and digits.
struct ModelCase {
    const char* name;
    SymbolFiles files;
    std::vector<Sym> records;
};

class Model : public ::testing::TestWithParam<ModelCase> {};

TEST_P(Model, GivesItsRecords) {
    EXPECT_EQ(Records(Parse(GetParam().files)), GetParam().records);
}

// Serves as both headers in the first case. Each message then gets two records: 0 and 1 from the
// reserved header, 4 and 5 from the ids header.
const std::string kMessages = "enum ID_MSG { id_MSG_Hello, id_MSG_Bye };\n";

// Records are expected in the order reserved header, ids header, animation list, sound list. Names
// are numbered by place, not by the value written: "A = 7, B" gives 0 and 1, while "C=7" without
// spaces is one token and becomes the name. When "A = 7" ends its enum, reading runs on into the
// next one, so X is lost and Y is stored as 1 under E.
INSTANTIATE_TEST_SUITE_P(
    Symbols1999, Model,
    ::testing::Values(
        ModelCase{"MessagesCountFromFourInTheIdsHeader",
                  Files(kMessages, kMessages),
                  {{"id_MSG_Hello", 0, "ID_MSG"},
                   {"id_MSG_Bye", 1, "ID_MSG"},
                   {"id_MSG_Hello", 4, "ID_MSG"},
                   {"id_MSG_Bye", 5, "ID_MSG"}}},
        ModelCase{
            "AgendaAndActionsCountFromOneAndTwo",
            Files("enum R { x };", "enum A { id_AGD_W };\nenum B { id_ACF_Go };\nenum C { id_COL_Wall };"),
            {{"x", 0, "R"}, {"id_AGD_W", 1, "A"}, {"id_ACF_Go", 2, "B"}, {"id_COL_Wall", 0, "C"}}},
        // Bytes 3 to 5 come from a longer token left in the buffer.
        ModelCase{"StaleBufferBytes",
                  Files("enum R { x };", "enum A { id_MSG_Long };\nenum B { ab };"),
                  {{"x", 0, "R"}, {"id_MSG_Long", 4, "A"}, {"ab", 4, "B"}}},
        ModelCase{"ExplicitValuesAreNotRead",
                  Files("enum E { A = 7, B, C=7, D };", "enum F { G };"),
                  {{"A", 0, "E"}, {"B", 1, "E"}, {"C=7", 2, "E"}, {"D", 3, "E"}, {"G", 0, "F"}}},
        ModelCase{"LastExplicitValueRunsOn",
                  Files("enum E { A = 7 };\nenum F { X, Y };", "enum G { Z };"),
                  {{"A", 0, "E"}, {"Y", 1, "E"}, {"Z", 0, "G"}}},
        ModelCase{"SecondEnumNamedBeforeItsBrace",
                  Files("enum E { A, B };\ntypedef enum Second\n{ C };\ntypedef enum { D } Third;",
                        "enum G { Z };"),
                  {{"A", 0, "E"}, {"B", 1, "E"}, {"C", 0, "Second"}, {"D", 0, "enum"}, {"Z", 0, "G"}}},
        ModelCase{
            "AssemblyListSkipsItsFirstLine",
            Files("enum R { x };", "enum G { z };", "AA_First\nAA_Two AA_Three\nname\nAA_Lost\nAA_Four\n"),
            {{"x", 0, "R"},
             {"z", 0, "G"},
             {"AA_Two", 0, "Animassm"},
             {"AA_Three", 1, "Animassm"},
             {"AA_Four", 2, "Animassm"}}},
        ModelCase{
            "SoundListReadsEverySecondBareLine",
            Files("enum R { x };", "enum G { z };", std::nullopt, "a.wav 1\n# c\nb.wav\nc.wav\nd.wav 2\n"),
            {{"x", 0, "R"},
             {"z", 0, "G"},
             {"id_SND_a.wav", 0, "Sndfiles"},
             {"id_SND_b.wav", 1, "Sndfiles"},
             {"id_SND_d.wav", 2, "Sndfiles"}}},
        ModelCase{"CommentInsideAnEnumWithoutLineEnd",
                  Files("enum R { x };", "enum G { z, // open"),
                  {{"x", 0, "R"}, {"z", 0, "G"}, {"", 1, "G"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Symbols1999, Failures) {
    // Makes 17999 names, a0 to a17998, which is exactly the number the table accepts. The comma
    // before the closing brace adds no further name.
    const std::string many = [] {
        std::string text = "enum R {";
        for (int i = 0; i < 17999; ++i) text += " a" + std::to_string(i) + ",";
        return text + " };";
    }();
    // Several inputs sit right on a limit. The 256-byte token is on the third line, hence the 3 in
    // its message, and the z of the ids header is symbol 18000 after the 17999 generated ones.
    struct Case {
        SymbolFiles files;
        std::string message;
    } cases[] = {
        {SymbolFiles{}, "no reservedEnumIDs.h: the 1999 loader would scan a stale buffer for it"},
        {Files("enum R { x };", "// nothing\n"), "enumIDs.h has no 'enum': the 1999 loader would hang"},
        {Files("enum R", "enum G { z };"),
         "reservedEnumIDs.h has no '{': the 1999 loader would read past it"},
        {Files(std::string(399999, ' '), "enum G { z };"),
         "This plan file: enumIDs is too large.  Why not break it up into separate plans?\n"},
        {Files("enum R {\n  a,\n  " + std::string(256, 'x') + " };", "enum G { z };"),
         "symbol files: reservedEnumIDs.h:3: a token of 256 or more bytes overflows the original's 256-byte "
         "token buffer"},
        {Files("enum R { x };", "enum G { z };", std::nullopt, std::string(249, 's') + "\n"),
         "SndFiles.lst: a name of 249 or more bytes overflows the loader's buffer"},
        {Files(many, "enum G { z };"), "more than 17999 symbols: the 1999 loader writes past its object"},
    };
    // ADD_FAILURE neither throws nor returns, so the remaining cases still run. It prints the
    // expected message to show which case did not fail.
    for (const Case& c : cases) {
        try {
            Parse(c.files);
            ADD_FAILURE() << c.message;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // One byte below the refused length, the sound name is accepted; the three records are x, z
    // and the sound.
    EXPECT_EQ(
        Parse(Files("enum R { x };", "enum G { z };", std::nullopt, std::string(248, 's') + "\n")).size(),
        3u);
    // The empty enum adds nothing, so the table stays at its limit and no exception is thrown.
    EXPECT_EQ(Parse(Files(many, "enum G { };")).size(), 17999u);
}

TEST(Symbols1999, Warnings) {
    std::string reserved = "enum R {";
    // These names take places 0 to 4999, which makes the long name below the first one beyond the
    // range that lookups see.
    for (int i = 0; i < 5000; ++i) reserved += " a" + std::to_string(i) + ",";
    // 3 + 33 gives 36 characters, the shortest length the warning text speaks of.
    const std::string long_name = "id_" + std::string(33, 'q');
    reserved += " " + long_name + " };";
    std::vector<std::string> warnings;
    Parse(Files(reserved, "enum G { z // no line end"), &warnings);
    // The total of 5003 is 5000 generated names, the long name, z, and the empty name that a
    // comment without a line end leaves in its enum. The order of the warnings is checked too.
    EXPECT_EQ(warnings,
              (std::vector<std::string>{
                  "enumIDs.h: the last line has no line end",
                  "5003 symbols: lookups see only the first 5000, from " + long_name + " on nothing compiles",
                  "symbol " + long_name +
                      " is 36 characters or longer: the 1999 compiler stores it without a terminator, so "
                      "plans cannot name it"}));
}

TEST(Symbols1999, SceneObjectsComeFirst) {
    // The second object has an empty name: it gets no ID_MOD record, but its collision object is
    // still listed.
    std::vector<ortex::cc::SceneObject> objects = {
        {"id_MOD_Keeper", 0, {{"id_COL_Stick", 3}, {"id_COL_Pad", -5}}}, {"", 0, {{"id_COL_Ball", 4}}}};
    // Scene records come before both headers, and a named object comes before its own collision
    // objects. Collision values are taken as given, even -5, instead of being counted.
    EXPECT_EQ(Records(Parse(Files("enum R { x };", "enum G { z };"), nullptr, &objects)),
              (std::vector<Sym>{{"id_MOD_Keeper", 0, "ID_MOD"},
                                {"id_COL_Stick", 3, "CollisionObjectID"},
                                {"id_COL_Pad", -5, "CollisionObjectID"},
                                {"id_COL_Ball", 4, "CollisionObjectID"},
                                {"x", 0, "R"},
                                {"z", 0, "G"}}));
    // Two collision objects were accepted above; nine on one object make the parser throw.
    objects[0].collision_objects.resize(9);
    EXPECT_THROW(Parse(Files("enum R { x };", "enum G { z };"), nullptr, &objects), std::runtime_error);
}

// A game folder with both headers, through the vocabulary loader and into a compile.
TEST(Symbols1999, GameFolder) {
    writers::TempDir dir;
    writers::WritePlanSymbolFiles1999(dir.Path());
    std::string error;
    // The dialect number 3 has to match the one set in the compile options below.
    const auto symbols = ortex::cc::load_symbols_1999(dir.Str(), 3, &error);
    ASSERT_EQ(error, "");
    std::vector<Sym> records = Records(symbols.records);
    // Returns the first match, which matters because a name may occur in both headers. The pointer
    // refers into records, so that vector must not change while it is in use.
    auto find = [&records](const std::string& name) -> const Sym* {
        for (const Sym& s : records)
            if (s.name == name) return &s;
        return nullptr;
    };
    ASSERT_NE(find("id_MSG_Start"), nullptr);
    EXPECT_EQ(find("id_MSG_Start")->value, 0);
    ASSERT_NE(find("id_AGD_Idle"), nullptr);
    EXPECT_EQ(find("id_AGD_Idle")->source, "reservedAgdIDs");
    // The values 5, 3 and 2 are each one above the starts used for the ids header: 4 for messages,
    // 2 for actions and 1 for agendas.
    EXPECT_EQ(find("id_MSG_Hit")->value, 5);
    EXPECT_EQ(find("id_ACF_SendMessage")->value, 3);
    EXPECT_EQ(find("id_AGD_Follow")->value, 2);
    // The list's first line is never read.
    EXPECT_EQ(find("AA_Idle")->value, 0);
    ASSERT_NE(find("id_SND_Hit1"), nullptr);

    ortex::cc::CompileOptions options;
    options.dialect = 3;
    // The plan spells the action in lower case while the table has id_ACF_SendMessage, so the name
    // must match without regard to case. Word 3 of the output then equals the value 3 checked
    // above.
    const auto result = ortex::cc::compile(
        "{DO_ACTION id_acf_sendmessage _BROADCAST_ id_MSG_Hit}\nEND_PLAN\n", symbols, options);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.words[3], 3u);
}

}  // namespace
