/*
 * Checks how the game's texts travel from the string tables of an executable into an editable
 * UTF-8 cache file, from there into a table in memory, and back out as 8-bit or UTF-8 strings.
 * Tests build a small executable or a cache in a temporary folder, load it, then compare files,
 * messages and lookups. Lookups read the global table that the last successful load or parse
 * filled, so a test has to load or parse before it looks up. The failure cases also check which
 * files stay behind, since a later load prefers a cache to the executable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/GameText.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ParamName.h"
#include "tools/writers/PeWriter.h"
#include "tools/writers/TempDir.h"

using namespace writers;

namespace {

// Takes the bytes over unconverted, so a comparison also catches a changed line end or UTF-8
// sequence.
std::string ReadText(const std::filesystem::path& p) {
    auto b = ReadFileBytes(p);
    return {b.begin(), b.end()};
}

std::string Folder(const TempDir& dir) {
    return dir.Str() + "/";
}

}  // namespace

TEST(GameText, CacheIsWrittenFromTheExecutableThenRead) {
    TempDir dir;
    PeWriter pe;
    // A string table resource holds blocks of 16 strings, so ids 15 and 16 lie on either side of a
    // block border. Ids 4095 and 4096 do the same for the end of the game's own table.
    pe.AddStringTable({
        {1, u"one"},
        {15, u"tab\there"},
        {16, u"lines\r\nand \\ back"},
        {67, u"Torvane"},
        {70, u""},                             // empty strings are neither stored nor written
        {80, u"caf\u00e9 \u20ac \U0001F600"},  // Latin-1, euro sign, a surrogate pair
        {166, u"replaced by the program's own text"},
        {4095, u"last"},
        {4096, u"beyond the table"},
    });
    // The same id in a second language: neither the cache nor the lookup may take this text over
    // the first one.
    pe.AddStringTable({{67, u"Torvane (other language)"}}, 0x809);
    pe.WriteTo(dir.File("TORVEX.EXE"));

    ASSERT_TRUE(LoadGameTexts(Folder(dir).c_str()));
    const std::string cache = ReadText(dir.Path() / "torvane_Yrra_strings.txt");
    // Keys come in ascending order as four hex digits. 0x00a6 is id 166, whose text from the
    // executable gives way to the program's own, and 0x00a9 (169) is added although the executable
    // has no such string.
    const std::string expected =
        "# Torvane's text, read from TORVEX.EXE. Edit the text after each = to change it.\n"
        "# \\n is a new line and \\t a tab. Delete this file to read it from the game again.\n"
        "0x0001=one\n"
        "0x000f=tab\\there\n"
        "0x0010=lines\\r\\nand \\\\ back\n"
        "0x0043=Torvane\n"
        "0x0050=caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\n"
        "0x00a6=Plug in an Xbox, PlayStation or Switch controller at any time.\\n\\nSkate with the left "
        "stick or "
        "d-pad. A attacks, LB is a speed burst, X shoots and Y passes. Start pauses.\\n\\nIn the menus, A "
        "selects "
        "and B goes back. \n"
        "0x00a9=The [Gamepad] section of quobe.ini picks the action for each button and trigger.\n"
        "0x0fff=last\n";
    EXPECT_EQ(cache, expected);

    EXPECT_STREQ(FindGameText(1), "one");
    EXPECT_STREQ(FindGameText(15), "tab\there");
    EXPECT_STREQ(FindGameText(16), "lines\r\nand \\ back");
    EXPECT_STREQ(FindGameText(80), "caf\xE9 ? ?");
    EXPECT_STREQ(FindGameText(70), "");
    EXPECT_STREQ(FindGameText(4096), "");
    // The eight are 1, 15, 16, 67, 80, 166, 169 and 4095; the empty text 70 and the out-of-range
    // 4096 take no entry.
    EXPECT_EQ(g_GameTextMap.size(), 8u);
}

TEST(GameText, StringCutOffByTheEndOfItsBlock) {
    TempDir dir;
    // Block 1: "ab", then a string of 5 units of which only 2 are there.
    std::vector<uint8_t> block = StringTableBlock({u"ab", u"cd"});
    // "ab" takes 6 bytes (a two-byte count and two units of two bytes), the next count 2 and "cd"
    // 4. Cutting at 12 also drops the counts of the block's other 14 strings.
    block.resize(6 + 2 + 4);
    // Byte 6 is the low byte of the second count, which now says 5 units where 2 remain. The
    // reader has to keep those two and stop at the block's end.
    block[6] = 5;
    // Block 2: "ef", then a count cut in half.
    std::vector<uint8_t> cut = StringTableBlock({u"ef"});
    // Leaves one byte of the second count, too little to read as a count, so this block yields
    // only "ef", under id 16.
    cut.resize(6 + 1);
    PeWriter pe;
    pe.Add(6, 1, block);
    pe.Add(6, 2, cut);
    pe.WriteTo(dir.File("TORVEX.EXE"));

    const StringTableTexts tables = ReadStringTables(dir.File("TORVEX.EXE"));
    ASSERT_TRUE(tables.ok);
    ASSERT_EQ(tables.texts.size(), 3u);
    EXPECT_EQ(tables.texts.at(0), "ab");
    EXPECT_EQ(tables.texts.at(1), "cd");
    EXPECT_EQ(tables.texts.at(16), "ef");

    ASSERT_TRUE(LoadGameTexts(Folder(dir).c_str()));
    EXPECT_STREQ(FindGameText(1), "cd");
}

TEST(GameText, CacheIsUsedWithoutTheExecutable) {
    TempDir dir;
    WriteFileText(dir.Path() / "torvane_Yrra_strings.txt", "# edited\n0x0043=My title\n");
    ASSERT_TRUE(LoadGameTexts(Folder(dir).c_str()));
    EXPECT_STREQ(FindGameText(67), "My title");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "TORVEX.EXE"));
}

// Where file names are case-sensitive, opening the upper-case name alone would miss this file.
TEST(GameText, ExecutableIsFoundWhateverTheCaseOfItsName) {
    TempDir dir;
    PeWriter pe(true);
    pe.AddStringTable({{67, u"Torvane"}});
    pe.WriteTo(dir.File("torvex.exe"));
    ASSERT_TRUE(LoadGameTexts(Folder(dir).c_str()));
    EXPECT_STREQ(FindGameText(67), "Torvane");
}

TEST(GameText, FailsWithoutCacheAndReadableExecutable) {
    TempDir dir;
    EXPECT_FALSE(LoadGameTexts(Folder(dir).c_str()));
    WriteFileText(dir.Path() / "TORVEX.EXE", "MZ not a PE file");
    EXPECT_FALSE(LoadGameTexts(Folder(dir).c_str()));
    // A cache left by a failed load would be taken for the real one at the next start.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "torvane_Yrra_strings.txt"));
}

TEST(GameText, UnwritableCacheFails) {
    TempDir dir;
    PeWriter pe;
    pe.AddStringTable({{67, u"Torvane"}});
    pe.WriteTo(dir.File("TORVEX.EXE"));
    std::string error;
    // The folder "missing" does not exist, so the write fails whatever rights the user running the
    // test has.
    EXPECT_FALSE(
        WriteGameTextsFile(dir.File("TORVEX.EXE"), dir.File("missing/torvane_Yrra_strings.txt"), &error));
    EXPECT_EQ(
        error,
        "Torvane Yrra cannot write its text cache torvane_Yrra_strings.txt beside TORVEX.EXE: No such file "
        "or directory. Let it write to the game folder (or free some space) and start it again.");
}

// A write cut short leaves neither the cache nor its temporary file, and a
// temporary file left by a start that was killed is not the cache.
TEST(GameText, CutWriteLeavesNoCacheAndStrayTemporariesAreNotRead) {
    TempDir dir;
    PeWriter pe;
    pe.AddStringTable({{67, u"Torvane"}});
    pe.WriteTo(dir.File("TORVEX.EXE"));
    WriteFileText(dir.Path() / "torvane_Yrra_strings.txt.tmp1-0", "0x0043=Cut");
    std::string error;
    {
        // The cache's two opening comment lines alone pass 100 bytes, so the write breaks off
        // partway. The limit ends with this block, because the load further down has to write the
        // cache in full.
        testsupport::FileSizeLimit limit(100);
        EXPECT_FALSE(LoadGameTexts(Folder(dir).c_str(), &error));
    }
    EXPECT_EQ(error,
              "Torvane Yrra cannot write its text cache torvane_Yrra_strings.txt beside TORVEX.EXE: File too "
              "large. Let it write to the game folder (or free some space) and start it again.");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename());
    // A directory is listed in no particular order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"TORVEX.EXE", "torvane_Yrra_strings.txt.tmp1-0"}));

    ASSERT_TRUE(LoadGameTexts(Folder(dir).c_str()));
    EXPECT_STREQ(FindGameText(67), "Torvane");
}

// Only a missing pair of files is left to the caller's fixed text; any file
// that is there but unusable is named with the reason.
TEST(GameText, LoadFailuresNameTheFileAndTheReason) {
    const struct {
        const char* what;
        void (*make)(const TempDir& dir);
        const char* error;
    } cases[] = {
        {"both missing", [](const TempDir&) {}, ""},
        {"executable a folder",
         [](const TempDir& dir) { std::filesystem::create_directories(dir.Path() / "TORVEX.EXE"); },
         "Torvane Yrra cannot read its texts: TORVEX.EXE is a folder, not a file."},
        {"executable damaged",
         [](const TempDir& dir) { WriteFileText(dir.Path() / "TORVEX.EXE", "MZ no PE"); },
         "Torvane Yrra cannot read its texts: TORVEX.EXE is damaged or is not a Windows program."},
        {"cache a folder",
         [](const TempDir& dir) {
             std::filesystem::create_directories(dir.Path() / "torvane_Yrra_strings.txt");
         },
         "Torvane Yrra cannot read its text cache: torvane_Yrra_strings.txt is a folder, not a file."},
        {"cache too large",
         [](const TempDir& dir) {
             WriteFileText(dir.Path() / "torvane_Yrra_strings.txt", "");
             // Grows the empty file to one byte over the limit, the smallest size that must be
             // refused.
             std::filesystem::resize_file(dir.Path() / "torvane_Yrra_strings.txt",
                                          kMaxGameTextCacheBytes + 1);
         },
         "Torvane Yrra cannot read its text cache: torvane_Yrra_strings.txt is larger than 4 MiB, more than "
         "such a file can hold."},
    };
    for (const auto& c : cases) {
        TempDir dir;
        c.make(dir);
        // A named failure has to replace the old message. Where no message is expected the string
        // starts empty, so the check shows that the load adds none.
        std::string error = "stale";
        if (std::string(c.error).empty()) error.clear();
        EXPECT_FALSE(LoadGameTexts(Folder(dir).c_str(), &error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

TEST(GameText, TextsLeaveForTheWindowSystemAsUtf8) {
    // Valid UTF-8 passes unchanged; a byte outside a valid sequence counts as Latin-1 and becomes
    // two bytes, as E9 becomes C3 A9. Overlong, surrogate and too-large sequences are therefore
    // converted byte by byte. Some literals are split before an "e" because a hex escape would
    // swallow it as another digit.
    const struct {
        const char* what;
        std::string in, out;
    } cases[] = {
        {"ascii", "Torvane 1996", "Torvane 1996"},
        {"8-bit", "Torvane \xE9t\xE9", "Torvane \xC3\xA9t\xC3\xA9"},
        {"8-bit at the end", "caf\xE9", "caf\xC3\xA9"},
        {"all high bytes", "\x80\xA0\xFF", "\xC2\x80\xC2\xA0\xC3\xBF"},
        // A file name in a message is UTF-8 already.
        {"utf-8 kept",
         "/home/ren\xC3\xA9"
         "e/\xE2\x82\xAC \xF0\x9F\x98\x80",
         "/home/ren\xC3\xA9"
         "e/\xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"mixed",
         "\xE9 in /ren\xC3\xA9"
         "e",
         "\xC3\xA9 in /ren\xC3\xA9"
         "e"},
        {"cut sequence", "\xE2\x82", "\xC3\xA2\xC2\x82"},
        {"overlong", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
        {"surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(GameTextToUtf8(c.in), c.out) << c.what;
    // What the cache decodes comes back as the cache had it.
    EXPECT_EQ(GameTextToUtf8(DecodeGameTextUtf8("Torvane \xC3\xA9t\xC3\xA9")), "Torvane \xC3\xA9t\xC3\xA9");
}

struct CacheCase {
    const char* what;
    const char* cache;
    unsigned id;
    // An empty string here also stands for an id without an entry, as the lookup returns the same
    // for both.
    const char* text;
};

// GoogleTest finds this through the namespace of CacheCase, so it has to stay beside the type.
// Without it a case would be printed as raw bytes.
void PrintTo(const CacheCase& c, std::ostream* os) {
    *os << c.what;
}

class GameTextCache : public testing::TestWithParam<CacheCase> {};

TEST_P(GameTextCache, Reads) {
    // Parsing has to drop the earlier table: the case of a lone comment line expects nothing under
    // id 1, which other cases fill.
    ParseGameTexts(GetParam().cache);
    EXPECT_EQ(std::string(FindGameText(GetParam().id)), GetParam().text);
}

// Keys follow C prefixes, so 0103 is octal for 67. Decoding does not check sequences: a lone E9
// announces three bytes and swallows the space and the "o", giving a value beyond Latin-1 and thus
// "?". A C3 at the very end has nothing to add to its low five bits, which leaves 03.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameTextCache,
    testing::Values(CacheCase{"hex key", "0x0043=a\n", 67, "a"}, CacheCase{"decimal key", "67=a\n", 67, "a"},
                    CacheCase{"octal key", "0103=a\n", 67, "a"},
                    CacheCase{"escapes", "1=a\\tb\\nc\\rd\\\\e\\qf\n", 1, "a\tb\nc\rd\\eqf"},
                    CacheCase{"trailing backslash stays", "1=end\\", 1, "end\\"},
                    CacheCase{"equals sign in the text", "1=a=b=c\n", 1, "a=b=c"},
                    CacheCase{"carriage-return line ends", "1=a\r\n2=b\r\n", 1, "a"},
                    CacheCase{"comment, empty and key-less lines skipped", "#1=x\n\nno key\n1=y\n", 1, "y"},
                    CacheCase{"comment line is no text", "#1=x\n", 1, ""},
                    CacheCase{"later line wins", "1=first\n0x1=second\n", 1, "second"},
                    CacheCase{"two-byte UTF-8", "1=caf\xC3\xA9\n", 1, "caf\xE9"},
                    CacheCase{"three-byte UTF-8 beyond Latin-1", "1=\xE2\x82\xAC!\n", 1, "?!"},
                    CacheCase{"lone 8-bit byte takes two more", "1=caf\xE9 ok\n", 1, "caf?k"},
                    CacheCase{"sequence cut short by the end", "1=x\xC3", 1, "x\x03"},
                    CacheCase{"empty text", "1=\n", 1, ""}),
    testsupport::NameFrom<&CacheCase::what>());

TEST(GameTextTable, RingOfCutCopies) {
    ParseGameTexts("1=first\n2=second\n3=" + std::string(300, 'x') + "\n");
    GameTextTable table(2);
    const char* a = table.GetText(1);
    // The first two calls fill both slots, so a and b are valid together; the third call
    // overwrites what a points to.
    const char* b = table.GetText(2);
    EXPECT_STREQ(a, "first");
    EXPECT_STREQ(b, "second");
    const char* c = table.GetText(3);
    EXPECT_EQ(c, a);  // the third call reuses the first slot
    // A slot holds 255 characters and the terminator, so the 300-character text is cut.
    EXPECT_EQ(std::string(c), std::string(255, 'x'));
    EXPECT_STREQ(table.GetText(99), "");

    GameTextTable one(0);  // at least two slots
    EXPECT_NE(one.GetText(1), one.GetText(2));
}
