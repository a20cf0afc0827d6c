/*
 * Checks how a SymbolTable is filled from an enumeration header and from the animation, sound and
 * info text lists, and how names, values and hints are then looked up in it. Many tests write
 * small files to a temporary folder, run a loader on it and compare the table's records, in order,
 * with a list of Sym values. Fill does this for one set of texts, and the parameterised cases go
 * through it. The loaders answer with a bool and an error text, so failing cases check the exact
 * text as well. The last test covers the parsed header that is shared between calls.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "plantools/SymbolTable.h"
#include "plantools/Symbols1996.h"
#include "tests/plantools/SymbolRecords.h"
#include "tests/support/ParamName.h"
#include "tools/writers/PlanSymbolFolder.h"
#include "tools/writers/SampleInstall.h"
#include "tools/writers/TempDir.h"

namespace ortex {
namespace {

using writers::TempDir;
using writers::WriteFileText;

using testing::Records;
using testing::Sym;

// Fills a table from texts written to a folder; an empty text means no file.
struct Filled {
    SymbolTable table;
    bool ok = false;
    std::string error;
};

// Each text goes to its own file name, so the unspecified order in which the write calls run as
// arguments does not matter. The folder object ends with this call: callers can look at the table
// and the error, but not at the files again.
Filled Fill(const std::string& header, const std::string& anim = {}, const std::string& sounds = {},
            const std::string& info = {}) {
    TempDir dir;
    auto write = [&](const char* name, const std::string& text) {
        // The empty path stands for a file that is not there. The three lists may be left out this
        // way; for the header an empty path is an error, as HeaderFailures shows, so each case has
        // to give a header text.
        if (text.empty()) return std::string();
        WriteFileText(dir.Path() / name, text);
        return dir.File(name);
    };
    Filled f;
    f.ok = fill_vocabulary(f.table, write("e.h", header), write("a.txt", anim), write("s.lst", sounds),
                           write("i.lst", info), &f.error);
    return f;
}

// The members are filled by position: name, header, animation list, sound list, info list,
// expected symbols. An empty pair of braces in a text's place leaves that file out.
struct FillCase {
    const char* name;
    std::string header, anim, sounds, info;
    std::vector<Sym> symbols;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const FillCase& c, std::ostream* os) {
    *os << c.name;
}

class FillVocabulary : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillVocabulary, ReadsLikeTheOriginalLoader) {
    const FillCase& c = GetParam();
    const Filled f = Fill(c.header, c.anim, c.sounds, c.info);
    // The error is streamed here so that a failed load shows its reason; the next check also
    // requires that a successful load leaves no text behind.
    EXPECT_TRUE(f.ok) << f.error;
    EXPECT_EQ(f.error, "");
    EXPECT_EQ(Records(f.table), c.symbols);
}

// The smallest header that loads. The list cases use it because a header is required, which is why
// each of their expectations starts with A = 0 from E.
const char* const kE = "enum E { A };";

// Values count tokens, not initialisers: in "id_MSG_C = 7" the name gets 1, "=" gets 2 and "7"
// gets 3, so id_MSG_D is 4. A comment opener hides only the rest of its line, so "more" on the
// next line becomes a symbol and "(x)" hides what follows it. Blocks without a type name take
// their position from 0, as in ENUM2. In the sound list a blank last line still adds the bare
// prefix id_SND_, and a lone carriage return does not start a new entry. In the info list a name
// alone on its line swallows the line after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillVocabulary,
    ::testing::Values(
        FillCase{"message_enum",
                 "enum ID_MSG { id_MSG_A, id_MSG_B };",
                 {},
                 {},
                 {},
                 {{"id_MSG_A", 0, "ID_MSG"}, {"id_MSG_B", 1, "ID_MSG"}}},
        FillCase{"initialiser_tokens",
                 "enum ID_MSG {\r\n  id_MSG_A,\r\n  id_MSG_C = 7,\r\n  id_MSG_D\r\n};",
                 {},
                 {},
                 {},
                 {{"id_MSG_A", 0, "ID_MSG"},
                  {"id_MSG_C", 1, "ID_MSG"},
                  {"=", 2, "ID_MSG"},
                  {"7", 3, "ID_MSG"},
                  {"id_MSG_D", 4, "ID_MSG"}}},
        FillCase{"comments_hide_lines",
                 "enum E { A, /* note\r\n more (x) */ B,\r\n C };",
                 {},
                 {},
                 {},
                 {{"A", 0, "E"}, {"more", 1, "E"}, {"C", 2, "E"}}},
        FillCase{"blocks_are_named_in_order",
                 "typedef enum { P } T;\r\nenum Second\r\n{ Q, R };\r\n#define X { Y }\r\n",
                 {},
                 {},
                 {},
                 {{"P", 0, "enum#0"}, {"Q", 0, "Second"}, {"R", 1, "Second"}, {"Y", 0, "ENUM2"}}},
        FillCase{"anim_list",
                 kE,
                 "AA_First x\r\nAA_A AA_B other words\r\nAA_C 1 2\r\nnot AA_D\r\n",
                 {},
                 {},
                 {{"A", 0, "E"}, {"AA_A", 0, "AnimAssm"}, {"AA_B", 1, "AnimAssm"}, {"AA_C", 2, "AnimAssm"}}},
        FillCase{"sound_list",
                 kE,
                 {},
                 "3 sounds\r\n# c\r\nHit1 500 3 0\r\nHit2 Hit3 500\r\n(x\r\nLast\r\n  \r\n",
                 {},
                 {{"A", 0, "E"},
                  {"id_SND_Hit1", 0, "Sounds"},
                  {"id_SND_Hit2", 1, "Sounds"},
                  {"id_SND_Hit3", 2, "Sounds"},
                  {"id_SND_Last", 3, "Sounds"},
                  {"id_SND_", 4, "Sounds"}}},
        FillCase{"sound_bare_cr",
                 kE,
                 {},
                 "One 1 1\rHidden 2 2\r\nShown 3 3\r\n",
                 {},
                 {{"A", 0, "E"}, {"id_SND_One", 0, "Sounds"}, {"id_SND_Shown", 1, "Sounds"}}},
        FillCase{"info_list",
                 kE,
                 {},
                 {},
                 "// c\r\nNAME 12 text\r\nOnly\r\nSwallowed 1 x\r\nNext 2 y\r\n\r\n",
                 {{"A", 0, "E"},
                  {"id_TXT_NAME", 0, "InfoText"},
                  {"id_TXT_Only", 1, "InfoText"},
                  {"id_TXT_Next", 2, "InfoText"},
                  {"id_TXT_", 3, "InfoText"}}}),
    testsupport::NameFrom<&FillCase::name>());

// An enumeration's type name may be most of a header: it is looked up once for
// its block, not again (and copied) for each of its thousands of members.
TEST(SymbolTable, ABlocksTypeNameIsFoundOnceForAllItsMembers) {
    const std::string type(20000, 'T');
    std::string header = "enum " + type + " {";
    // Members id_M0 to id_M2999 take the values 0 to 2999, so id_Last gets 3000. With a type name
    // of 20,000 bytes, a search or copy for each member would touch some 60 million bytes.
    for (int i = 0; i < 3000; ++i) header += " id_M" + std::to_string(i) + ",";
    header += " id_Last };\nenum B { id_B0, id_B1 };\n";
    std::string sounds = "2 sounds\n";
    for (int i = 0; i < 500; ++i) sounds += "snd" + std::to_string(i) + " 10 0 0\n";
    Filled f = Fill(header, {}, sounds);
    ASSERT_TRUE(f.ok) << f.error;
    // Two enumerations and the sound list make three sources, so three lookups are enough for all
    // 3,503 symbols. One lookup for each symbol would exceed the bound a thousandfold.
    EXPECT_LE(f.table.enum_lookups, 3u);
    const cc::SymbolRecord* last = f.table.find_symbol("id_Last");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->value, 3000);
    EXPECT_EQ(last->source.str(), type);
    ASSERT_NE(f.table.find_symbol("id_SND_snd499"), nullptr);
    EXPECT_EQ(f.table.find_symbol("id_SND_snd499")->source.str(), "Sounds");
    ASSERT_NE(f.table.vocabulary->find_enum(type), nullptr);
    EXPECT_EQ(f.table.vocabulary->find_enum(type)->lookup("id_Last"), 3000);

    // The same header goes through load_enum_header, the reader for a single header. Without a
    // sound list only the two enumerations are left, so the bound drops to 2.
    TempDir dir;
    WriteFileText(dir.Path() / "big.h", header);
    SymbolTable table;
    std::string error;
    ASSERT_TRUE(load_enum_header(table, dir.File("big.h"), &error)) << error;
    EXPECT_LE(table.enum_lookups, 2u);
    EXPECT_EQ(table.vocabulary->find_enum(type)->lookup("id_M2999"), 2999);
}

TEST(SymbolTable, HeaderFailures) {
    Filled f = Fill("enum A {\n  X,\n  X };");
    EXPECT_FALSE(f.ok);
    EXPECT_TRUE(f.error.ends_with("/e.h:3: duplicate symbol X in enum A")) << f.error;

    SymbolTable table;
    std::string error;
    // An empty header path is not taken as "no header": it is opened like any other name and
    // fails, and the message then ends after "cannot open ".
    EXPECT_FALSE(fill_vocabulary(table, "", "", "", "", &error));
    EXPECT_EQ(error, "cannot open ");
    EXPECT_FALSE(fill_vocabulary(table, "/nonexistent/e.h", "", "", "", &error));
    EXPECT_EQ(error, "cannot open /nonexistent/e.h");
}

TEST(SymbolTable, LoadsTheSyntheticGameFolder) {
    TempDir dir;
    writers::WritePlanSymbolFiles(dir.Path());
    SymbolTable table;
    // Starts with text in it to show that a successful load_vocabulary clears the error.
    // load_symbols_1996 differs: it leaves earlier text alone.
    std::string error = "stale";
    cc::OriginalSymbols original;
    ASSERT_TRUE(load_vocabulary(table, dir.Str(), &error, nullptr, &original)) << error;
    EXPECT_EQ(error, "");
    const std::vector<Sym> records = Records(table);
    // 46 header symbols come first, then 3 animations, 3 sounds and 100 info texts, 152 in all.
    // The lists therefore start at records 46, 49 and 52, and the last text, number 99, is record
    // 52 + 99 = 151.
    ASSERT_EQ(records.size(), 46u + 3 + 3 + 100);
    const std::pair<size_t, Sym> expected[] = {
        {0, {"id_MSG_Null", 0, "ID_MSG"}},         {3, {"id_MSG_Goal", 3, "ID_MSG"}},
        {9, {"id_BEH_Guard", 2, "Behavior_IDs"}},  {29, {"id_BEH_CandyTracking", 22, "Behavior_IDs"}},
        {39, {"id_PRN_Self", 0, "Pronouns"}},      {45, {"id_STAT_Hits", 2, "StatID"}},
        {46, {"AA_Idle", 0, "AnimAssm"}},          {47, {"AA_Run", 1, "AnimAssm"}},
        {48, {"AA_TurnLeft", 2, "AnimAssm"}},      {49, {"id_SND_Hit1", 0, "Sounds"}},
        {51, {"id_SND_Whistle", 2, "Sounds"}},     {52, {"id_TXT_GOAL", 0, "InfoText"}},
        {151, {"id_TXT_TEXT_99", 99, "InfoText"}},
    };
    for (const auto& [index, sym] : expected) EXPECT_EQ(records[index], sym) << index;

    // The first argument is the namespace number and the second the value: here 0 holds messages,
    // 2 behaviours, 4 actions and 8 pronouns. An unknown value gives an empty name, while
    // value_text falls back to the number itself, so value 9 reads "9". For a known value
    // value_text drops the prefix, as in "Hit" for id_MSG_Hit.
    EXPECT_EQ(table.name(0, 1), "id_MSG_Hit");
    EXPECT_EQ(table.name(2, 2), "id_BEH_Guard");
    EXPECT_EQ(table.name(4, 1), "id_ACF_SendMessage");
    EXPECT_EQ(table.name(8, 0), "");  // a pronoun is never written as a name
    EXPECT_EQ(table.name(0, 9), "");
    EXPECT_EQ(table.value_text(0, 1), "Hit");
    EXPECT_EQ(table.value_text(0, 9), "9");
    EXPECT_NE(table.vocabulary->find_enum("StatID"), nullptr);
    // The compile-time symbols came along, with the 1996 model's sources.
    ASSERT_EQ(original.records.size(), 152u);
    // The same record has the source "AnimAssm" in the table and "Animassm" here. The two models
    // spell their list sources differently, so sources cannot be compared across them.
    EXPECT_EQ(original.records[46].source, "Animassm");
    EXPECT_FALSE(original.image->rows_are_original);
}

TEST(SymbolTable, HeaderNameInAnyCase) {
    for (const char* name : {"ENUMIDS.H", "Enumids.h", "enumIDs.h"}) {
        TempDir dir;
        WriteFileText(dir.Path() / name, kE);
        // The line "title" is there to be skipped: the first line of an animation list gives no
        // symbols, so AA_X on the second line gets the value 0.
        WriteFileText(dir.Path() / "AnimData" / "AnimAssm.txt", "title\r\nAA_X\r\n");
        SymbolTable table;
        std::string error;
        EXPECT_TRUE(load_vocabulary(table, dir.Str(), &error)) << name << ": " << error;
        EXPECT_EQ(Records(table), (std::vector<Sym>{{"A", 0, "E"}, {"AA_X", 0, "AnimAssm"}})) << name;
    }
}

TEST(SymbolTable, MissingFiles) {
    TempDir dir;
    WriteFileText(dir.Path() / "SNDFILES.LST", "Hit 1\r\n");
    SymbolTable table;
    std::string error;
    // The sound list alone is not enough: without a header the load fails. The same table is
    // filled again below, and its exact expected records show that this failed load added none.
    EXPECT_FALSE(load_vocabulary(table, dir.Str(), &error));
    EXPECT_EQ(error, "no enumIDs.h in " + dir.Str());
    // Without the animation folder the rest still loads.
    WriteFileText(dir.Path() / "enumids.H", kE);
    EXPECT_TRUE(load_vocabulary(table, dir.Str(), &error)) << error;
    EXPECT_EQ(Records(table), (std::vector<Sym>{{"A", 0, "E"}, {"id_SND_Hit", 0, "Sounds"}}));
}

// Read as they are, a pipe never ends (nor starts) and /dev/zero or a runaway
// file is read until memory runs out: each is refused with its name, whichever
// symbol file it stands in for and whichever reader meets it.
TEST(SymbolTable, SpecialFilesInPlaceOfSymbolFilesAreRefused) {
    const std::string files[] = {std::string(writers::kPlanEnumHeaderName),
                                 std::string(writers::kAnimFolderName) + "/" + writers::kAnimAssemblyListName,
                                 writers::kSoundListName, writers::kInfoTextListName};
    const std::pair<const char*, const char*> kinds[] = {{"pipe", "is not a regular file"},
                                                         {"zero", "is not a regular file"},
                                                         {"big", "is larger than 64 MiB"}};
    // Four files times three kinds make twelve folders. Each starts complete and has one file
    // replaced, so the error can only come from that file.
    for (const std::string& file : files) {
        for (const auto& [kind, why] : kinds) {
            TempDir dir;
            writers::WritePlanSymbolFiles(dir.Path());
            const std::filesystem::path path = dir.Path() / file;
            // The regular file has to go first, since mkfifo and create_symlink both fail when the
            // path already exists.
            std::filesystem::remove(path);
            if (kind == std::string("pipe")) {
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            } else if (kind == std::string("zero")) {
                std::filesystem::create_symlink("/dev/zero", path);
            } else {
                WriteFileText(path, "");
                // The size is 1 GiB, sixteen times the 64 MiB limit. The file is grown without
                // writing its contents, so on a file system with sparse files it takes hardly any
                // disk space.
                std::filesystem::resize_file(path, uint64_t(1) << 30);
            }
            const std::string expected = path.string() + " " + why;
            SymbolTable table;
            std::string error;
            EXPECT_FALSE(load_vocabulary(table, dir.Str(), &error)) << file << " " << kind;
            // rfind with start position 0 can match only at the very beginning, so this is a
            // prefix test: the message must open with the path and the reason, and may go on after
            // them.
            EXPECT_EQ(error.rfind(expected, 0), 0u) << error;
            // load_symbols_1996 does not clear the error text, so without this line the first
            // loader's message would satisfy the check that follows.
            error.clear();
            cc::load_symbols_1996(dir.Str(), &error, false);
            EXPECT_EQ(error.rfind(expected, 0), 0u) << error;
        }
    }
}

TEST(SymbolTable, FindFileNoCase) {
    TempDir dir;
    WriteFileText(dir.Path() / "AnimData" / "AnimAssm.txt", "x");
    std::string path = "unchanged";
    // The names are matched one path level at a time, and the result uses the spelling found on
    // disk, not the one asked for. The calls that fail, including the one that tries to go below a
    // regular file, must leave the path as it was.
    EXPECT_TRUE(find_file_nocase(dir.Str(), {"ANIMDATA", "ANIMASSM.TXT"}, path));
    EXPECT_EQ(path, dir.Str() + "/AnimData/AnimAssm.txt");
    path = "unchanged";
    EXPECT_FALSE(find_file_nocase(dir.Str(), {"ANIMDATA", "OTHER.TXT"}, path));
    EXPECT_FALSE(find_file_nocase(dir.Str(), {"ANIMDATA", "ANIMASSM.TXT", "deeper"}, path));
    EXPECT_FALSE(find_file_nocase(dir.Str() + "/missing", {"x"}, path));
    EXPECT_EQ(path, "unchanged");
}

TEST(SymbolTable, Dialects1999ReadTheirSymbolFiles) {
    TempDir dir;
    writers::WritePlanSymbolFiles(dir.Path());
    SymbolTable missing;
    missing.dialect = 3;
    std::string message;
    EXPECT_FALSE(load_vocabulary(missing, dir.Str(), &message));
    EXPECT_EQ(message, "no reservedEnumIDs.h and enumIDs.h in " + dir.Str());
    WriteFileText(dir.Path() / "reservedEnumIDs.h", "enum reservedMsgIDs { id_MSG_R };");
    // Dialects 2 and 3 behave alike here. The reserved header has a single message, id_MSG_R = 0,
    // yet the ids header's messages start at 4 and not at 1, so the start does not follow the
    // number of reserved names.
    for (uint8_t dialect : {2, 3}) {
        SymbolTable table;
        table.dialect = dialect;
        std::string error;
        EXPECT_TRUE(load_vocabulary(table, dir.Str(), &error)) << error;
        ASSERT_NE(table.find_symbol("id_MSG_R"), nullptr);
        EXPECT_EQ(table.find_symbol("id_MSG_R")->value, 0);
        // The ids header's message enum counts from 4 in the 1999 model.
        ASSERT_NE(table.find_symbol("id_MSG_Null"), nullptr);
        EXPECT_EQ(table.find_symbol("id_MSG_Null")->value, 4);
        EXPECT_TRUE(load_enum_headers(table, dir.Str(), &error)) << error;
        SymbolTable without_reserved;
        without_reserved.dialect = dialect;
        // fill_vocabulary has no argument for the reserved header, so with these dialects it
        // refuses the load even though the ids header is present.
        EXPECT_FALSE(
            fill_vocabulary(without_reserved, dir.File(writers::kPlanEnumHeaderName), "", "", "", &error));
        EXPECT_EQ(error, "no reservedEnumIDs.h: the 1999 loader would scan a stale buffer for it");
    }
}

TEST(SymbolTable, FindSymbolIgnoresCaseAndKeepsTheFirst) {
    SymbolTable table;
    table.add_symbol("id_MSG_Hit", 4, "ID_MSG");
    table.add_symbol("ID_msg_HIT", 9, "ID_MSG");
    table.add_symbol("", 1, "ID_MSG");
    // The second spelling is kept as a record although no lookup by name reaches it, and the empty
    // name is dropped: three calls, two records.
    EXPECT_EQ(table.records.size(), 2u);
    ASSERT_NE(table.find_symbol("ID_MSG_HIT"), nullptr);
    EXPECT_EQ(table.find_symbol("ID_MSG_HIT")->value, 4);
    EXPECT_EQ(table.find_symbol("id_MSG_Miss"), nullptr);
    EXPECT_EQ(table.name_of("ID_MSG", 4), "id_MSG_Hit");
    EXPECT_EQ(table.name_of("@Message", 4), "id_MSG_Hit");
    // name_of gives a name only if looking that name up leads back to the same value. Otherwise a
    // written name would be read back as another number.
    EXPECT_EQ(table.name_of("ID_MSG", 9), "");  // resolves to 4, not 9
    EXPECT_EQ(table.name_of("@Nothing", 4), "");
    EXPECT_EQ(table.name_of("Other", 4), "");
}

TEST(SymbolTable, NamesACompilerAccepts) {
    struct Case {
        uint8_t dialect;
        const char* name;
        bool written;
        uint16_t tag;
    };
    // The cases hold only pointers to this text, so it has to outlive them. Seven characters of
    // prefix and 29 of filler make 36.
    const std::string long_name = "id_MSG_" + std::string(29, 'x');  // 36 bytes
    const Case cases[] = {
        {0, "id_MSG_A", true, 0},
        {0, "_x", true, 0},
        {0, "A_x", true, 0},
        {0, "AA_x", true, 0},
        {0, "Plain", false, 0},
        {0, "BC_x", false, 0},
        {2, "BC_x", true, 0},
        {0, "id_PRN_Me", false, 0xFEDC},
        {0, "idxPRN", false, 0xFEDC},
        {0, "id_PRT_X", true, 0},
        {2, "id_PRT_X", false, 0xFEDC},
        {2, "id_PRN_X", false, 0xFEDD},
        {3, "id_PRN_X", false, 0xFEDD},
        {3, "idxPRN", true, 0},
        {0, long_name.c_str(), true, 0},
        {3, long_name.c_str(), false, 0},
    };
    // Each case gets a fresh table, so value 3 has exactly one candidate name. In these cases a
    // name with a nonzero pronoun tag is never written, but a tag of 0 does not mean that it is:
    // "Plain" has tag 0 and is refused in dialect 0. The same name can change with the dialect:
    // id_PRT_X is written in 0 and tagged in 2.
    for (const Case& c : cases) {
        SymbolTable table;
        table.dialect = c.dialect;
        table.add_symbol(c.name, 3, "E");
        EXPECT_EQ(table.pronoun_tag(c.name), c.tag) << c.name << " dialect " << int(c.dialect);
        EXPECT_EQ(table.name_of("E", 3), c.written ? c.name : "") << c.name << " dialect " << int(c.dialect);
    }
}

TEST(SymbolTable, Hints) {
    SymbolTable table;
    // No hint has been added yet: a new table already knows that argument 2 of SendMessage is a
    // message.
    EXPECT_TRUE(table.hint_is_message("SendMessage", 2));
    EXPECT_FALSE(table.hint_is_message("SendMessage", 1));
    std::string error;
    // The action is stored without its id_ACF_ prefix, so lookups must use the bare name. The
    // index is read leniently: " -2x" gives -2, and nothing between the colon and the equals sign
    // gives 0. Both signs are needed, and the colon must come first, as the three bad texts show.
    EXPECT_TRUE(parse_hint(table, "id_ACF_Wait:1=@Object", &error));
    EXPECT_EQ(table.hints.at(HintKey{"Wait", 1}), "@Object");
    EXPECT_TRUE(parse_hint(table, "Shoot: -2x=@Message", &error));
    EXPECT_TRUE(table.hint_is_message("Shoot", -2));
    EXPECT_TRUE(parse_hint(table, "Shoot:=Pronouns", &error));
    EXPECT_EQ(table.hints.at(HintKey{"Shoot", 0}), "Pronouns");
    for (const char* bad : {"Wait=1:X", "Wait:1", "Wait1=X"}) {
        EXPECT_FALSE(parse_hint(table, bad, &error)) << bad;
        EXPECT_EQ(error, std::string("bad hint (want Action:index=Namespace): ") + bad);
    }
}

TEST(SymbolTable, ReservedIds) {
    SymbolTable table;
    cc::OriginalSymbols symbols;
    // The record with value -1 ends the list, so "never" after it is not added and three records
    // remain. NUMRES_ACF becomes a record, but the vocabulary does not know it as an action and
    // answers -1.
    symbols.records = {{"id_ACF_Walk", 0, "reservedACFIDs"},
                       {"NUMRES_ACF", 1, "reservedACFIDs"},
                       {"id_MSG_Sys", 2, "reservedMsgIDs"},
                       {"after_end", -1, "X"},
                       {"never", 5, "X"}};
    add_reserved_ids(table, symbols);
    EXPECT_EQ(table.records.size(), 3u);
    EXPECT_EQ(table.vocabulary->lookup(4, "id_ACF_Walk"), 0);
    EXPECT_EQ(table.vocabulary->lookup(4, "NUMRES_ACF"), -1);
    EXPECT_EQ(table.vocabulary->lookup(0, "id_MSG_Sys"), 2);
    EXPECT_EQ(table.vocabulary->namespace_enum(3), nullptr);
}

TEST(SymbolTable, HeaderFolderScan) {
    TempDir dir;
    WriteFileText(dir.Path() / "b.H", "enum B { id_B0, id_B1 = 4 };");
    WriteFileText(dir.Path() / "a.h", "enum A { id_A0 };");
    WriteFileText(dir.Path() / "SndFiles.lst", "# c\r\nBoom 1\r\nBang 2\r\n");
    WriteFileText(dir.Path() / "notes.txt", "ignored");
    SymbolTable table;
    std::string error;
    ASSERT_TRUE(load_enum_headers(table, dir.Str(), &error)) << error;
    // Headers come in name order whatever their extension's case, and the lists follow. Explicit
    // values count here, so id_B1 is 4, unlike in fill_vocabulary, where "=" and "4" would be
    // symbols. Sounds get no id_SND_ prefix, and their source is the file's stem in capitals. Text
    // files with other names are passed over.
    EXPECT_EQ(Records(table), (std::vector<Sym>{{"id_A0", 0, "A"},
                                                {"id_B0", 0, "B"},
                                                {"id_B1", 4, "B"},
                                                {"Boom", 0, "SNDFILES"},
                                                {"Bang", 1, "SNDFILES"}}));

    // Any braced block is read as an enumeration, so a struct's semicolon inside the braces is an
    // error that fails the whole scan.
    WriteFileText(dir.Path() / "c.h", "struct S { int a; };");
    SymbolTable failing;
    EXPECT_FALSE(load_enum_headers(failing, dir.Str(), &error));
    EXPECT_EQ(error, (dir.Path() / "c.h").string() + ":1: unexpected ';' in enum S");

    TempDir empty;
    EXPECT_FALSE(load_enum_headers(table, empty.Str(), &error));
    EXPECT_EQ(error, "no enum headers (*.H) in " + empty.Str());
    EXPECT_FALSE(load_enum_headers(table, dir.File("a.h"), &error));
    EXPECT_EQ(error, "not a directory: " + dir.File("a.h"));
}

TEST(SymbolTable, HeaderFolderScanOfAGameFolder) {
    TempDir dir;
    writers::WritePlanSymbolFiles(dir.Path());
    SymbolTable table;
    std::string error;
    ASSERT_TRUE(load_enum_headers(table, dir.Str(), &error)) << error;
    // For a complete game folder the scan gives the same 152 records as load_vocabulary, and the
    // animation source is "AnimAssm" rather than a file stem in capitals.
    EXPECT_EQ(table.records.size(), 152u);
    EXPECT_EQ(table.records[46].source, "AnimAssm");
}

TEST(SymbolTable, TokenCursor) {
    // Built in pieces because a single literal would end at the zero byte when turned into a
    // string. The five bytes are a, comma, b, zero and c, so after two tokens the cursor stands at
    // 3.
    const std::string text = std::string("a,b") + '\0' + "c";
    TokenCursor cursor(text);
    EXPECT_EQ(cursor.next_token(), "a");
    EXPECT_EQ(cursor.next_token(), "b");
    EXPECT_TRUE(cursor.at_end());  // a NUL ends the text
    EXPECT_EQ(cursor.next_token(), "");
    EXPECT_EQ(cursor.position, 3u);
    EXPECT_EQ(cursor.peek(1), 'c');
    EXPECT_EQ(cursor.peek(2), 0);
    // An offset that wraps: 3 plus the largest 64-bit number is 2, which would give 'b' if the sum
    // were used unchecked.
    EXPECT_EQ(cursor.peek(~uint64_t{0}), 0);
    TokenCursor past(text, 100);
    EXPECT_TRUE(past.at_end());
    EXPECT_EQ(past.next_token(), "");
    past.skip_line();
    EXPECT_EQ(past.position, 100u);
    EXPECT_TRUE(is_line_end('\0'));
    EXPECT_TRUE(is_line_end('\r'));
    EXPECT_FALSE(is_line_end(' '));
}

TEST(SymbolTable, TextUtilities) {
    // Only ASCII letters change; the byte 0xC4 stays as it is. upper_stem accepts both kinds of
    // slash and drops only the last extension, so "a.b.h" gives "A.B".
    EXPECT_EQ(lower_case("AbC_\xC4"), "abc_\xC4");
    EXPECT_EQ(upper_stem("Data\\SndFiles.lst"), "SNDFILES");
    EXPECT_EQ(upper_stem("dir/a.b.h"), "A.B");
    EXPECT_EQ(upper_stem("noext"), "NOEXT");
}

}  // namespace
}  // namespace ortex

namespace ortex {
namespace {

TEST(SymbolTable, LoadsTheSampleInstallation) {
    writers::TempDir dir;
    writers::WriteSampleInstallation(dir.Path());
    SymbolTable table;
    std::string error;
    ASSERT_TRUE(load_vocabulary(table, (dir.Path() / "Data").string(), &error)) << error;
    // The sample header's enumerations: 142 messages, 3 collision objects, 25
    // behaviours, 35 agenda items, 140 actions, 140 decisions, 17 behaviour and
    // 2 interactor parameters, 57 pronouns, 2 models and 49 statistics; and the
    // 126 names of the animation, sound and text lists.
    constexpr std::size_t kSymbols = 142 + 3 + 25 + 35 + 140 + 140 + 17 + 2 + 57 + 2 + 49 + 126;
    EXPECT_EQ(table.records.size(), kSymbols);
    std::string fixer_error;
    const cc::OriginalSymbols symbols =
        cc::load_symbols_1996((dir.Path() / "Data").string(), &fixer_error, false);
    EXPECT_EQ(fixer_error, "");
    // Both readers must arrive at the same total, 738, from the same folder.
    EXPECT_EQ(symbols.records.size(), kSymbols);
}

// The plans' symbols and the batch's columns read the one header: it is
// parsed once, and again only when its text is another.
TEST(ParseHeaderOnce, TheSameTextIsParsedOnce) {
    const std::string text = "enum StatID { id_STAT_Goals, id_STAT_Shots = 4 };\n";
    const SharedHeader first = parse_header_once(text);
    ASSERT_TRUE(first.parsed);
    // A copy with its own buffer, so a match must come from the text's contents and not from its
    // address. Equal vocabulary pointers then show that no second parse took place.
    const SharedHeader again = parse_header_once(std::string(text));
    EXPECT_EQ(again.vocabulary, first.vocabulary);
    ASSERT_NE(first.vocabulary->find_enum("StatID"), nullptr);
    // Kept for the run, it names members by value and answers by full name only.
    EXPECT_EQ(first.vocabulary->find_enum("StatID")->name(4), "id_STAT_Shots");
    EXPECT_EQ(first.vocabulary->find_enum("StatID")->lookup("id_STAT_Shots"), 4);
    EXPECT_EQ(first.vocabulary->find_enum("StatID")->lookup("Shots"), -1);
    const SharedHeader other = parse_header_once("enum StatID { id_STAT_Goals, };\nenum B { x = -1 };\n");
    EXPECT_NE(other.vocabulary, first.vocabulary);
    EXPECT_FALSE(other.parsed);
    EXPECT_EQ(other.error_line, 2);
    // What a failed parse added stays.
    EXPECT_NE(other.vocabulary->find_enum("StatID"), nullptr);
}

}  // namespace
}  // namespace ortex
