/*
 * Checks the readers that turn symbol files into a list of records and into a byte image made of
 * fixed-size rows. The texts travel in a SymbolFiles, where an unset member means an absent file;
 * parse_symbols_1996 reads them, and the load functions collect them from a folder first. A flag
 * picks the mode: the faithful one throws where the modelled reader would overrun or hang, while
 * the plain one carries on, sometimes with a warning. Several tests therefore run one input in
 * both modes. The rows start at byte 19068 of the image and take 40 bytes each.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "plantools/Symbols1996.h"
#include "plantools/vocabulary.h"
#include "tests/plantools/SymbolRecords.h"
#include "tools/writers/PlanSymbolFolder.h"
#include "tools/writers/TempDir.h"

namespace ortex::cc {
namespace {

using testing::Records;
using testing::Sym;

// The other three members stay unset, so the lists are skipped without an error or a warning.
// Anim, Sound and Info below do the same for their own list, and then no header is needed either.
SymbolFiles Header(const std::string& text) {
    SymbolFiles files;
    files.enum_ids = text;
    return files;
}

// Returns the message so that a test can compare it in one line, with "no error" for a parse that
// came back. An exception of another type passes through and fails the calling test.
std::string RuntimeError(const SymbolFiles& files, bool faithful) {
    try {
        parse_symbols_1996(files, faithful);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

struct ListCase {
    const char* name;
    SymbolFiles files;
    std::vector<Sym> symbols;
};

void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name;
}

SymbolFiles Anim(const std::string& t) {
    SymbolFiles f;
    f.anim_assm = t;
    return f;
}
SymbolFiles Sound(const std::string& t) {
    SymbolFiles f;
    f.snd_files = t;
    return f;
}
SymbolFiles Info(const std::string& t) {
    SymbolFiles f;
    f.info_text = t;
    return f;
}

// Each parameter pairs a list case with a mode, so every case has to give the same symbols and no
// warnings in both.
class SymbolFileCases : public ::testing::TestWithParam<std::tuple<ListCase, bool>> {};

TEST_P(SymbolFileCases, GiveTheOriginalsSymbols) {
    const auto& [c, faithful] = GetParam();
    const OriginalSymbols symbols = parse_symbols_1996(c.files, faithful);
    EXPECT_EQ(Records(symbols), c.symbols);
    EXPECT_TRUE(symbols.warnings.empty());
    // The rows hold the same symbols, then the end row.
    for (size_t i = 0; i < symbols.records.size(); ++i) {
        // A row is 36 bytes of name followed by a 4-byte value. The first name is at 19068 with
        // its value at 19104, and the second name is at 19108.
        EXPECT_EQ(symbols.image->string_at(19068 + 40 * static_cast<int64_t>(i)), symbols.records[i].name);
        EXPECT_EQ(static_cast<int32_t>(symbols.image->word_at(19068 + 40 * static_cast<int64_t>(i) + 36)),
                  symbols.records[i].value);
    }
    // One extra row closes the table, and its value word, the last four bytes before the end, is
    // -1. With three symbols the rows end at 19068 + 40 * 4 = 19228 and the marker is at 19224.
    EXPECT_EQ(symbols.image->symbol_rows_end, 19068 + 40 * static_cast<int32_t>(symbols.records.size() + 1));
    EXPECT_EQ(symbols.image->word_at(symbols.image->symbol_rows_end - 4), 0xFFFFFFFFu);
    EXPECT_EQ(symbols.image->rows_are_original, faithful);
    EXPECT_TRUE(symbols.image->faithful);
}

const ListCase kListCases[] = {
    {"enum_initialisers_are_symbols",
     Header("enum A {X, Y = 5, Z}"),
     {{"X", 0, "A"}, {"Y", 1, "A"}, {"=", 2, "A"}, {"5", 3, "A"}, {"Z", 4, "A"}}},
    {"two_enums_brace_on_next_line",
     Header("enum First { P, Q };\r\nenum Second\r\n{\r\n  R, // r\r\n  S\r\n};\r\n"),
     {{"P", 0, "First"}, {"Q", 1, "First"}, {"R", 0, "Second"}, {"S", 1, "Second"}}},
    {"block_comment_is_a_line_comment",
     Header("enum E { A, /* B\r\n C */ D };"),
     {{"A", 0, "E"}, {"C", 1, "E"}, {"*/", 2, "E"}, {"D", 3, "E"}}},
    {"enum_without_name", Header("{ A }"), {{"A", 0, ""}}},
    {"anim_first_line_skipped",
     Anim("AA_First x\r\nAA_A AA_B other words\r\nAA_C\r\nnot AA_D\r\n"),
     {{"AA_A", 0, "Animassm"}, {"AA_B", 1, "Animassm"}, {"AA_C", 2, "Animassm"}}},
    {"sound_numbers_and_comments",
     Sound("2 1\r\n// comment\r\nHit1 500 3 0\r\nHit2 Hit3 500 1\r\n"),
     {{"id_SND_Hit1", 0, "Sndfiles"}, {"id_SND_Hit2", 1, "Sndfiles"}, {"id_SND_Hit3", 2, "Sndfiles"}}},
    {"sound_name_and_number_swallows_next_line",
     Sound("Boom 12\r\nLost\r\nKept\r\n"),
     {{"id_SND_Boom", 0, "Sndfiles"}, {"id_SND_Kept", 1, "Sndfiles"}}},
    {"sound_blank_last_line",
     Sound("Boom\r\n\r\n"),
     {{"id_SND_Boom", 0, "Sndfiles"}, {"id_SND_", 1, "Sndfiles"}}},
    {"info_names",
     Info("# texts\r\nNAME 12 text\r\nOnly\r\nSwallowed\r\nLast 3 x\r\n"),
     {{"id_TXT_NAME", 0, "Infobtxt"}, {"id_TXT_Only", 1, "Infobtxt"}, {"id_TXT_Last", 2, "Infobtxt"}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SymbolFileCases,
                         ::testing::Combine(::testing::ValuesIn(kListCases), ::testing::Bool()),
                         [](const auto& info) {
                             // GoogleTest needs names that are unique and made of letters, digits
                             // and underscores. The suffix keeps the two runs of one case apart.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_faithful" : "_plain");
                         });

TEST(Symbols1996, FilesShareOneBufferAndLoadEndIsKept) {
    SymbolFiles files;
    files.enum_ids = "enum E { A };\r\n// a long trailing comment";
    files.snd_files = "S\r\n";
    const OriginalSymbols symbols = parse_symbols_1996(files, true);
    EXPECT_EQ(Records(symbols), (std::vector<Sym>{{"A", 0, "E"}, {"id_SND_S", 0, "Sndfiles"}}));
    // Each file is loaded over the one before it, so the three bytes of the sound list replace
    // only bytes 0 to 2, and both lengths describe that last file.
    EXPECT_EQ(symbols.image->symbol_load_end, 3);
    EXPECT_EQ(symbols.image->source_length, 3);
    // The stale tail of the header stays behind the sound list.
    EXPECT_EQ(symbols.image->source_byte(10), files.enum_ids->at(10));
}

TEST(Symbols1996, HeaderWithoutBrace) {
    SymbolFiles files = Header("#define NOTHING 1\r\n");
    files.snd_files = "Hit\r\n";
    // The faithful mode gives up on the whole set. The plain mode below turns the same finding
    // into a warning and still reads the sound list after it.
    EXPECT_EQ(RuntimeError(files, true),
              "enumIDs.h has no '{': the original LoadSymbols would scan past its buffer");
    const OriginalSymbols symbols = parse_symbols_1996(files, false);
    EXPECT_EQ(Records(symbols), (std::vector<Sym>{{"id_SND_Hit", 0, "Sndfiles"}}));
    EXPECT_EQ(symbols.warnings,
              (std::vector<std::string>{
                  "enumIDs.h has no '{' (no enum): the original LoadSymbols would scan past its buffer"}));
}

TEST(Symbols1996, FortyByteToken) {
    // Seven characters of prefix and 33 of filler make 40, the shortest token the faithful mode
    // refuses; the check with 39 characters at the end of the test shows the other side of the
    // limit.
    const std::string name = "id_MSG_" + std::string(33, 'x');  // 40 characters
    const SymbolFiles files = Header("enum E { " + name + " };");
    EXPECT_EQ(RuntimeError(files, true),
              "symbol file token '" + name +
                  "' is 40 bytes or longer: the original compiler's LoadSymbols would "
                  "overwrite its counters");
    const OriginalSymbols symbols = parse_symbols_1996(files, false);
    ASSERT_EQ(symbols.records.size(), 1u);
    EXPECT_EQ(symbols.records[0].name, name);
    // The two limits are separate: one concerns tokens of 40 bytes or more, the other names of
    // more than 35 characters. This name breaks both, so it is warned about twice.
    ASSERT_EQ(symbols.warnings.size(), 2u);
    EXPECT_EQ(symbols.warnings[0], "symbol file token '" + name +
                                       "' is 40 bytes or longer: the original compiler's LoadSymbols would "
                                       "overwrite its counters");
    EXPECT_EQ(symbols.warnings[1],
              "symbol " + name +
                  " is longer than 35 characters: the original compiler could not have looked it up");
    // The record keeps all 40 characters, but the row has room for 36. Reading the row stops there
    // only because the value that follows is 0 and so begins with a zero byte.
    EXPECT_EQ(symbols.image->string_at(19068), name.substr(0, 36));
    EXPECT_EQ(symbols.image->word_at(19068 + 36), 0u);

    // 39 characters is still read.
    const std::string shorter = name.substr(0, 39);
    EXPECT_EQ(RuntimeError(Header("enum E { " + shorter + " };"), true), "no error");
}

TEST(Symbols1996, LongNamesAsTheOriginalSawThem) {
    const std::string name = "id_MSG_" + std::string(29, 'n');  // 36 characters
    std::string header = "enum E { " + name + "\r\n";
    // The long name comes first with value 0, F1 to F64 take 1 to 64, and the long name comes
    // again with 65, which makes 66 records.
    for (int i = 1; i < 65; ++i) header += "F" + std::to_string(i) + "\r\n";
    header += name + " };";
    const OriginalSymbols faithful = parse_symbols_1996(Header(header), true);
    ASSERT_EQ(faithful.records.size(), 66u);
    EXPECT_EQ(faithful.records[0].name, name);         // value 0: cut after 36
    // A name of 36 characters fills its field and leaves no terminator, so reading goes on into
    // the value. 65 is stored low byte first as 0x41, 0, 0, 0, which adds one "A" and then stops.
    EXPECT_EQ(faithful.records[65].name, name + "A");  // value 65 is 'A'
    EXPECT_TRUE(faithful.warnings.empty());

    const OriginalSymbols plain = parse_symbols_1996(Header(header), false);
    EXPECT_EQ(plain.records[65].name, name);
    // In plain mode the names stay whole, and each of the two long ones gets its own warning.
    EXPECT_EQ(plain.warnings.size(), 2u);
}

TEST(Symbols1996, ValueWithoutZeroByteRunsIntoTheNextRow) {
    const std::string name = std::string(36, 'v');
    // A value without a 0 byte needs too many symbols; use the row writer.
    OriginalSymbols symbols;
    SymbolRowWriter writer(symbols);
    // Stored low byte first, 0x44434241 is the text "ABCD" without a zero byte. Reading therefore
    // crosses into the next row, adds "next" and stops at the padding behind it.
    writer.add(name, 0x44434241, "E");
    writer.add("next", 1, "E");
    // Finishing comes after both rows have been added, since the first name as read back depends
    // on the contents of the row behind it.
    writer.finish(true, &symbols.warnings);
    EXPECT_EQ(symbols.records[0].name, name + "ABCDnext");
    EXPECT_EQ(symbols.records[1].name, "next");
}

TEST(Symbols1996, ImageSizeFollowsTheSymbolCount) {
    struct Case {
        int count;
        int32_t area_end;
        int32_t size;
    };
    // 2,099 symbols and the end row fill the area exactly: 19068 + 40 * 2100 = 103068. Fewer
    // symbols do not shrink it. One more puts the end of the rows at 103108, and the area then
    // ends at 103136, so the two ends must not be taken for the same. The image is 39,040 bytes
    // longer than the area in each case.
    const Case cases[] = {
        {0, 103068, 103068 + 39040}, {2099, 103068, 103068 + 39040}, {2100, 103136, 142176}};
    for (const Case& c : cases) {
        std::string list = "title\r\n";
        for (int i = 0; i < c.count; ++i) list += "AA_" + std::to_string(i) + "\r\n";
        const OriginalSymbols symbols = parse_symbols_1996(Anim(list), false);
        ASSERT_EQ(symbols.records.size(), static_cast<size_t>(c.count));
        EXPECT_EQ(symbols.image->symbol_rows_end, 19068 + 40 * (c.count + 1));
        EXPECT_EQ(symbols.image->symbol_area_end, c.area_end) << c.count;
        EXPECT_EQ(symbols.image->size, c.size) << c.count;
        EXPECT_EQ(symbols.image->bytes.size(), static_cast<size_t>(c.size));
    }
}

TEST(Symbols1996, ValuesCountInSixteenBits) {
    std::string list = "title\r\n";
    // Two more than a signed 16-bit number can count: record 32767 still has its own index as
    // value, record 32768 wraps to -32768, and the row stores that negative value extended to 32
    // bits.
    for (int i = 0; i < 32770; ++i) list += "AA_" + std::to_string(i) + "\r\n";
    const OriginalSymbols symbols = parse_symbols_1996(Anim(list), false);
    ASSERT_EQ(symbols.records.size(), 32770u);
    EXPECT_EQ(symbols.records[32767].value, 32767);
    EXPECT_EQ(symbols.records[32768].value, -32768);
    EXPECT_EQ(symbols.records[32769].value, -32767);
    EXPECT_EQ(static_cast<int32_t>(symbols.image->word_at(19068 + 40 * 32768 + 36)), -32768);
}

TEST(Symbols1996, FaithfulTooLargeFile) {
    SymbolFiles files;
    // The text is one unbroken run of letters, yet the error expected is the one about the file's
    // size, not one about a long token.
    files.info_text = std::string(79999, 'a');
    EXPECT_EQ(RuntimeError(files, true),
              "symbol file of 79999 bytes or more: the original throws \"This plan file is too large\" while "
              "loading "
              "symbols");
    files.info_text = std::string(79998, 'a');
    EXPECT_EQ(RuntimeError(files, false), "no error");
}

TEST(Symbols1996, FaithfulCommentOnTheLastLineHangs) {
    const SymbolFiles files = Sound("Hit\r\n// last");
    // The comment has no line end after it, so the skip to the end of the line never finds one.
    // The plain mode stops at the end of the text and then adds a sound with an empty name, seen
    // as the bare prefix id_SND_.
    EXPECT_THROW(parse_symbols_1996(files, true), Hazard);
    EXPECT_EQ(Records(parse_symbols_1996(files, false)),
              (std::vector<Sym>{{"id_SND_Hit", 0, "Sndfiles"}, {"id_SND_", 1, "Sndfiles"}}));
}

TEST(Symbols1996, InfoTextBlankLastLine) {
    // The empty token leaves the reader at the end of the text, and the line
    // skip after it then runs away in the faithful model.
    const SymbolFiles files = Info("A 1 a\r\n \r\n");
    EXPECT_EQ(Records(parse_symbols_1996(files, false)),
              (std::vector<Sym>{{"id_TXT_A", 0, "Infobtxt"}, {"id_TXT_", 1, "Infobtxt"}}));
    // Written out instead of using RuntimeError because the kind of the Hazard is what matters
    // here, not its message.
    try {
        parse_symbols_1996(files, true);
        FAIL();
    } catch (const Hazard& h) {
        EXPECT_EQ(h.kind, "hang");
    }
}

TEST(Symbols1996, TrailingIdentifier) {
    struct Case {
        const char* text;
        int64_t end;
        const char* id;
    };
    // The end is exclusive, and white space before it, line breaks included, is skipped. With end
    // 9, "enum Foo " gives "Foo", while "x = " ends in a sign and gives nothing. An end beyond the
    // text counts as its length, and a negative one as 0.
    const Case cases[] = {
        {"enum Foo {", 9, "Foo"}, {"enum Foo\r\n{", 10, "Foo"}, {"x = (", 4, ""}, {"a_1 ", 4, "a_1"},
        {"abc", 2, "ab"},         {"abc", 99, "abc"},           {"abc", -5, ""},  {"", 0, ""}};
    for (const Case& c : cases) EXPECT_EQ(trailing_identifier(c.text, c.end), c.id) << c.text;
}

TEST(Symbols1996, ReadGameFileIgnoresCase) {
    writers::TempDir dir;
    writers::WriteFileText(dir.Path() / "ANIMDATA" / "ANIMASSM.TXT", "anim");
    writers::WriteFileText(dir.Path() / "sndfiles.LST", "snd");
    SymbolText text = "unchanged";
    EXPECT_TRUE(read_game_file(dir.Str(), "AnimData/Animassm.txt", text));
    EXPECT_EQ(*text, "anim");
    EXPECT_TRUE(read_game_file(dir.Str(), "Sndfiles.lst", text));
    EXPECT_EQ(*text, "snd");
    // Reset so that the three failing reads, for a missing file, a missing subfolder and a missing
    // root, can be seen to leave the caller's text alone.
    text = "unchanged";
    EXPECT_FALSE(read_game_file(dir.Str(), "AnimData/Other.txt", text));
    EXPECT_FALSE(read_game_file(dir.Str(), "Missing/Animassm.txt", text));
    EXPECT_FALSE(read_game_file(dir.Str() + "/nowhere", "Sndfiles.lst", text));
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "unchanged");
    EXPECT_EQ(find_entry_nocase(dir.Str(), "animdata"), "ANIMDATA");
    // The whole name has to match apart from case; a name that is only the beginning of an entry
    // finds nothing.
    EXPECT_EQ(find_entry_nocase(dir.Str(), "animdat"), "");
}

TEST(Symbols1996, FindEntryPrefersExactThenSmallest) {
    writers::TempDir dir;
    // The three names are separate files only on a file system that tells case apart, which this
    // test relies on.
    for (const char* name : {"enumids.h", "ENUMIDS.H", "EnumIDs.h"})
        writers::WriteFileText(dir.Path() / name, name);
    // No entry has exactly this spelling, so the smallest in byte order wins. Capitals sort before
    // small letters, which puts "ENUMIDS.H" ahead of "EnumIDs.h" and "enumids.h". The choice thus
    // does not depend on the order in which the folder lists its entries.
    EXPECT_EQ(find_entry_nocase(dir.Str(), "enumIDs.h"), "ENUMIDS.H");
    EXPECT_EQ(find_entry_nocase(dir.Str(), "EnumIDs.h"), "EnumIDs.h");
}

TEST(Symbols1996, LoadFromTheSyntheticFolder) {
    writers::TempDir dir;
    writers::WritePlanSymbolFiles(dir.Path());
    for (bool faithful : {false, true}) {
        std::string error;
        const OriginalSymbols symbols = load_symbols_1996(dir.Str(), &error, faithful);
        EXPECT_EQ(error, "");
        EXPECT_TRUE(symbols.warnings.empty());
        const std::vector<Sym> records = Records(symbols);
        ASSERT_EQ(records.size(), 46u + 3 + 3 + 100);
        // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so
        // the commas inside would split the macro's arguments.
        EXPECT_EQ(records[0], (Sym{"id_MSG_Null", 0, "ID_MSG"}));
        EXPECT_EQ(records[3], (Sym{"id_MSG_Goal", 3, "ID_MSG"}));
        EXPECT_EQ(records[4], (Sym{"id_COL_Dromer", 0, "CollisionObjectID"}));
        EXPECT_EQ(records[7], (Sym{"id_BEH_Idle", 0, "Behavior_IDs"}));
        EXPECT_EQ(records[45], (Sym{"id_STAT_Hits", 2, "StatID"}));
        EXPECT_EQ(records[46], (Sym{"AA_Idle", 0, "Animassm"}));
        EXPECT_EQ(records[48], (Sym{"AA_TurnLeft", 2, "Animassm"}));
        EXPECT_EQ(records[49], (Sym{"id_SND_Hit1", 0, "Sndfiles"}));
        EXPECT_EQ(records[51], (Sym{"id_SND_Whistle", 2, "Sndfiles"}));
        EXPECT_EQ(records[52], (Sym{"id_TXT_GOAL", 0, "Infobtxt"}));
        EXPECT_EQ(records[151], (Sym{"id_TXT_TEXT_99", 99, "Infobtxt"}));
    }
}

TEST(Symbols1996, MissingFiles) {
    writers::TempDir dir;
    writers::WriteFileText(dir.Path() / "SndFiles.LST", "Hit\r\n");
    std::string error;
    const OriginalSymbols symbols = load_symbols_1996(dir.Str(), &error, false);
    EXPECT_EQ(error, "no enumIDs.h in " + dir.Str());
    // A missing header is reported, but the symbols of the other files are still returned. Callers
    // must look at the error, since a list with records in it does not mean that the load was
    // complete.
    EXPECT_EQ(Records(symbols), (std::vector<Sym>{{"id_SND_Hit", 0, "Sndfiles"}}));
    // The error text is never cleared.
    writers::WriteFileText(dir.Path() / "enumids.h", "enum E { A };");
    error = "earlier";
    EXPECT_EQ(load_symbols_1996(dir.Str(), &error, false).records.size(), 2u);
    EXPECT_EQ(error, "earlier");
}

// Such files are refused unread and named: the first of them is the error.
TEST(Symbols1996, FoldersAndDevicesInPlaceOfFilesAreNamed) {
    writers::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "enumIDs.h");
    std::filesystem::create_symlink("/dev/zero", dir.Path() / "SndFiles.lst");
    writers::WriteFileText(dir.Path() / "InfoBTxt.lst", "GOAL 10 Goal!\r\n");
    std::string error;
    OriginalSymbols symbols = load_symbols_1996(dir.Str(), &error, false);
    // Both the header and the sound list are unusable, and the header's message is the one kept.
    // The info list is still read.
    EXPECT_EQ(error, dir.Str() + "/enumIDs.h is a folder, not a file");
    EXPECT_EQ(Records(symbols), (std::vector<Sym>{{"id_TXT_GOAL", 0, "Infobtxt"}}));
    std::filesystem::remove(dir.Path() / "enumIDs.h");
    error.clear();
    symbols = load_symbols_1996(dir.Str(), &error, false);
    // With the folder gone the header is simply missing, and that is reported ahead of the device
    // standing in for the sound list. Only once a real header exists does the device's own message
    // appear.
    EXPECT_EQ(error, "no enumIDs.h in " + dir.Str());
    std::filesystem::remove(dir.Path() / "SndFiles.lst");
    writers::WriteFileText(dir.Path() / "enumIDs.h", "enum E { A };");
    std::filesystem::create_symlink("/dev/zero", dir.Path() / "SndFiles.lst");
    error.clear();
    load_symbols_1996(dir.Str(), &error, false);
    EXPECT_EQ(error, dir.Str() + "/SndFiles.lst is not a regular file");
}

TEST(Symbols1996, DialectDispatch) {
    writers::TempDir dir;
    writers::WriteFileText(dir.Path() / "ENUMIDS.H", "enum E { A };");
    std::string error;
    // Dialects 0 and 1 need only the ids header and differ in mode: 0 reads plainly and 1
    // faithfully, as the image's flag shows.
    EXPECT_EQ(load_symbols_1999(dir.Str(), 0, &error).records.size(), 1u);
    EXPECT_FALSE(load_symbols_1999(dir.Str(), 0, &error).image->rows_are_original);
    EXPECT_TRUE(load_symbols_1999(dir.Str(), 1, &error).image->rows_are_original);
    EXPECT_EQ(error, "");
    for (uint8_t dialect : {2, 3}) {
        error.clear();
        EXPECT_TRUE(load_symbols_1999(dir.Str(), dialect, &error).records.empty());
        EXPECT_EQ(error, "no reservedEnumIDs.h and enumIDs.h in " + dir.Str());
        // Without a place for the error text the same failure is thrown instead, so a caller
        // passing null must be ready to catch it.
        EXPECT_THROW(load_symbols_1999(dir.Str(), dialect, nullptr), std::runtime_error);
        EXPECT_THROW(parse_symbol_file(SymbolFiles{}, dialect), std::runtime_error);
    }
    // This shorter name is accepted for the reserved header as well. Its symbols come before those
    // of the ids header, so id_MSG_R is record 0.
    writers::WriteFileText(dir.Path() / "renumids.h", "enum reservedMsgIDs { id_MSG_R };");
    const OriginalSymbols found = load_symbols_1999(dir.Str(), 3, &error);
    EXPECT_EQ(error, "");
    EXPECT_FALSE(found.image->rows_are_original);
    ASSERT_FALSE(found.records.empty());
    EXPECT_EQ(found.records[0].name, "id_MSG_R");
    EXPECT_EQ(found.records[0].source, "reservedMsgIDs");
    EXPECT_TRUE(parse_symbol_file(Header("enum E { A };"), 1).image->rows_are_original);
}

TEST(Symbols1996, FromVocabulary) {
    Vocabulary vocabulary;
    // The vocabulary's parser honours initialisers, so id_MSG_B has the value 3 here, where
    // parse_symbols_1996 would number the tokens.
    ASSERT_TRUE(vocabulary.parse_header("enum ID_MSG { id_MSG_A, id_MSG_B = 3 }; enum T { P };"));
    vocabulary.set_namespace_enum_name(9, "T");
    const OriginalSymbols symbols = symbols_from_vocabulary(vocabulary);
    EXPECT_EQ(Records(symbols),
              (std::vector<Sym>{{"id_MSG_A", 0, "ID_MSG"}, {"id_MSG_B", 3, "ID_MSG"}, {"P", 0, "T"}}));
    EXPECT_FALSE(symbols.image->rows_are_original);
    // The second row starts 40 bytes after the first, so records from a vocabulary are laid out in
    // the image just like those read from files. The name set for namespace 9 is carried over too,
    // next to the ID_MSG already known for 0.
    EXPECT_EQ(symbols.image->string_at(19068 + 40), "id_MSG_B");
    EXPECT_EQ(symbols.namespace_enum_name(9), "T");
    EXPECT_EQ(symbols.namespace_enum_name(0), "ID_MSG");
}

TEST(Symbols1996, SmallHelpers) {
    EXPECT_EQ(path_file_name("a/b\\c.txt"), "c.txt");
    EXPECT_EQ(path_file_name("c.txt"), "c.txt");
    EXPECT_EQ(path_file_name("dir/"), "");
    const std::vector<std::string> list = {"Alpha", "BETA"};
    ASSERT_NE(find_nocase_in(list, "beta"), nullptr);
    // The result points at the list's own entry with its own spelling, so it is usable only while
    // the list is alive and unchanged. Null means that nothing matched.
    EXPECT_EQ(*find_nocase_in(list, "beta"), "BETA");
    EXPECT_EQ(find_nocase_in(list, "gamma"), nullptr);
}

}  // namespace
}  // namespace ortex::cc
