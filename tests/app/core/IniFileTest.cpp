/*
 * Checks how INI settings are read from and written to disk, from calls that take a path up to the
 * game options built on them. Two tables pair file text with the value read or the bytes left
 * after a write. Single tests then cover links, folders, pipes, size bounds, read-only files, full
 * disks and the count of parses. Tests on the QuobeIni fixture find the file through the global
 * data folder, which the fixture sets before each test and clears after it, along with batch mode.
 * Parse counts and captured reports are shared beyond one call, so tests compare differences or
 * watch the order of successes and failures.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/FileSystem.h"
#include "app/core/GameOptions.h"
#include "app/core/IniFile.h"
#include "base/LoadBudget.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ParamName.h"
#include "tests/support/ReporterCapture.h"
#include "tests/support/SmallTmpfs.h"
#include "tools/writers/SettingsFiles.h"
#include "tools/writers/TempDir.h"

using namespace writers;
namespace fs = std::filesystem;

namespace {

// Takes the bytes as they are, so a comparison also sees whether a line ended in CR LF, in LF or
// in nothing.
std::string ReadText(const fs::path& p) {
    auto b = ReadFileBytes(p);
    return {b.begin(), b.end()};
}

}  // namespace

struct IniRead {
    const char* what;
    const char* file;
    const char* section;
    const char* key;
    // No case stores 99 as a value, so 99 means the key was not found, while 0 means it was found
    // but held no usable number.
    int32_t expected;  // GetInt with default 99
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label; without it a
// failure would show the struct's raw bytes, mostly pointers.
void PrintTo(const IniRead& c, std::ostream* os) {
    *os << c.what;
}

class IniFileRead : public testing::TestWithParam<IniRead> {};

TEST_P(IniFileRead, GetInt) {
    TempDir dir;
    WriteFileText(dir.Path() / "quobe.ini", GetParam().file);
    EXPECT_EQ(IniFile::GetInt(dir.File("quobe.ini"), GetParam().section, GetParam().key, 99),
              GetParam().expected);
}

// Two outcomes must stay apart: a key that is absent gives the default 99, a key that is present
// without a number gives 0. The lookup stops at the first section of the name, so a key that
// stands only in a second [Options] counts as absent. Digits are taken up to the first other
// character, 1200ms giving 1200, and 99999999999999 is held at 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniFileRead,
    testing::Values(
        IniRead{"plain", "[Options]\nDifficulty=2\n", "Options", "Difficulty", 2},
        IniRead{"blanks and case", " [ options ]\t\n  difficulty\t =  2 \r\n", "Options", "Difficulty", 2},
        IniRead{"CR LF lines", "[Options]\r\nBrutality=0\r\nDifficulty=2\r\n", "Options", "Difficulty", 2},
        IniRead{"second section never read", "[Options]\n[Misc]\n[Options]\nDifficulty=2\n", "Options",
                "Difficulty", 99},
        IniRead{"key of another section", "[Misc]\nDifficulty=2\n[Options]\n", "Options", "Difficulty", 99},
        IniRead{"key before any section", "Difficulty=2\n[Options]\n", "Options", "Difficulty", 99},
        IniRead{"word without equals sign", "[Options]\nDifficulty\n", "Options", "Difficulty", 99},
        IniRead{"longer key is another key", "[Options]\nDifficultyX=2\n", "Options", "Difficulty", 99},
        IniRead{"negative reads as 0", "[Options]\nDifficulty=-3\n", "Options", "Difficulty", 0},
        IniRead{"letters read as 0", "[Options]\nDifficulty=hard\n", "Options", "Difficulty", 0},
        IniRead{"empty value reads as 0", "[Options]\nDifficulty=\n", "Options", "Difficulty", 0},
        IniRead{"digits up to the first other character", "[Options]\nPeriodLength=1200ms\n", "Options",
                "PeriodLength", 1200},
        IniRead{"beyond 32 bits gives the limit", "[Options]\nPeriodLength=99999999999999\n", "Options",
                "PeriodLength", 2147483647},
        IniRead{"missing section", "[Misc]\nInstallLevel=1\n", "Options", "Difficulty", 99},
        IniRead{"empty file", "", "Options", "Difficulty", 99}),
    testsupport::NameFrom<&IniRead::what>());

struct IniWrite {
    const char* what;
    const char* before;  // null: no file
    // The whole file byte for byte, so a change to a neighbouring line or line end fails the case
    // too.
    const char* after;
};

void PrintTo(const IniWrite& c, std::ostream* os) {
    *os << c.what;
}

class IniFileWrite : public testing::TestWithParam<IniWrite> {};

TEST_P(IniFileWrite, SetValue) {
    TempDir dir;
    const fs::path ini = dir.Path() / "quobe.ini";
    // With a null text the folder stays empty, and SetValue has to create the file itself.
    if (GetParam().before) WriteFileText(ini, GetParam().before);
    // The value is passed as text and written under the caller's spelling of the key. A failure
    // ends the case here, since there may then be no file to compare.
    ASSERT_TRUE(IniFile::SetValue(ini.string(), "Options", "Difficulty", "2"));
    EXPECT_EQ(ReadText(ini), GetParam().after);
    EXPECT_FALSE(fs::exists(dir.Path() / "quobe.ini.tmp"));
}

// A new line takes the file's first line end, and CR LF where the file has none: "[Misc]\nA=1"
// grows with LF, a bare "[Options]" with CR LF. A last line without its end is given one before
// anything follows it. A replaced key line is written anew, so " difficulty = 1 ; old" becomes
// "Difficulty=2" and loses its trailing remark, while the header keeps its blanks and case.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniFileWrite,
    testing::Values(
        IniWrite{"no file", nullptr, "[Options]\r\nDifficulty=2\r\n"},
        IniWrite{"behind the last key, before a trailing blank line",
                 "[Options]\nBrutality=1\n\n[Misc]\nA=1\n",
                 "[Options]\nBrutality=1\nDifficulty=2\n\n[Misc]\nA=1\n"},
        IniWrite{"replaces the key line only", " [ options ]\n difficulty = 1 ; old\nBrutality = 1\n",
                 " [ options ]\nDifficulty=2\nBrutality = 1\n"},
        IniWrite{"missing section appended behind a blank line", "[Misc]\nA=1",
                 "[Misc]\nA=1\n\n[Options]\nDifficulty=2\n"},
        IniWrite{"no second blank line", "[Misc]\r\nA=1\r\n\r\n",
                 "[Misc]\r\nA=1\r\n\r\n[Options]\r\nDifficulty=2\r\n"},
        IniWrite{"into the first of two sections", "[Options]\nA=1\n[Options]\nDifficulty=0\n",
                 "[Options]\nA=1\nDifficulty=2\n[Options]\nDifficulty=0\n"},
        IniWrite{"comments kept, behind the header", "; settings\n[Options]\n\n; end\n",
                 "; settings\n[Options]\n\n; end\nDifficulty=2\n"},
        IniWrite{"header only", "[Options]", "[Options]\r\nDifficulty=2\r\n"},
        // Each line keeps its own end; a new one takes the file's first.
        IniWrite{"mixed line ends kept", "[Misc]\r\nA=1\n[Options]\nB=1\r\n",
                 "[Misc]\r\nA=1\n[Options]\nB=1\r\nDifficulty=2\r\n"},
        IniWrite{"a last line without its end", "[Options]\nB=1", "[Options]\nB=1\nDifficulty=2\n"}),
    testsupport::NameFrom<&IniWrite::what>());

// CR counts as a blank, which lets lines cut at LF come out clean from CR LF files; blanks inside
// the text stay. The last check guards against a comparison that stops at the shorter string and
// takes a prefix for a match.
TEST(IniFile, TrimAndCompare) {
    EXPECT_EQ(TrimBlanks(" \t\r a b \r\t "), "a b");
    EXPECT_EQ(TrimBlanks(" \t\r"), "");
    EXPECT_TRUE(EqualsNoCase("Options", "oPTIONS"));
    EXPECT_FALSE(EqualsNoCase("Options", "Option"));
}

using testsupport::FileSizeLimit;

TEST(IniFile, FailedWriteLeavesTheFileWhole) {
    TempDir dir;
    const fs::path ini = dir.Path() / "quobe.ini";
    WriteFileText(ini, "[Options]\nDifficulty=1\n");
    // A folder of the name an older version used for its temporary file is
    // none of the program's business.
    fs::create_directory(dir.Path() / "quobe.ini.tmp");
    {
        // The new text is 23 bytes long, beyond the limit of 8, so the write must fail part way.
        // The limit ends with this block, which is why the same SetValue succeeds further down.
        FileSizeLimit limit(8);
        EXPECT_FALSE(IniFile::SetValue(ini.string(), "Options", "Difficulty", "2"));
    }
    EXPECT_EQ(ReadText(ini), "[Options]\nDifficulty=1\n");
    std::vector<std::string> names;
    // Directory order is unspecified, hence the sort. The list must hold exactly the two names set
    // up above: a temporary file left behind by the failed write would be a third.
    for (const auto& entry : fs::directory_iterator(dir.Path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"quobe.ini", "quobe.ini.tmp"}));
    EXPECT_TRUE(IniFile::SetValue(ini.string(), "Options", "Difficulty", "2"));
    EXPECT_EQ(ReadText(ini), "[Options]\nDifficulty=2\n");
    EXPECT_TRUE(fs::is_directory(dir.Path() / "quobe.ini.tmp"));
}

TEST(IniFile, RewriteThroughASymlinkChangesTheFileItPointsTo) {
    TempDir dir;
    const fs::path real = dir.Path() / "settings" / "real.ini";
    WriteFileText(real, "[Options]\nDifficulty=1\n");
    // Mode 0640 is set explicitly so that a replacement created with some default mode would show
    // up in the permission check below.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("settings/real.ini", dir.Path() / "middle.ini");
    // Two links in a row: quobe.ini leads by an absolute path to middle.ini, which leads by a
    // relative one to settings/real.ini. The relative target counts from the folder of the link,
    // not from the working directory, and a rewrite has to follow both.
    fs::create_symlink(dir.Path() / "middle.ini", dir.Path() / "quobe.ini");
    const std::string ini = (dir.Path() / "quobe.ini").string();

    ASSERT_TRUE(IniFile::SetValue(ini, "Options", "Difficulty", "2"));
    // Renaming a new file onto the given path would turn the link into a plain file and leave
    // real.ini with the old value, so both links must still be links.
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "quobe.ini"));
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "middle.ini"));
    EXPECT_EQ(ReadText(real), "[Options]\nDifficulty=2\n");
    EXPECT_EQ(IniFile::GetInt(ini, "Options", "Difficulty", 99), 2);
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // One entry in the target's folder means that no temporary file stayed beside real.ini.
    EXPECT_EQ(std::distance(fs::directory_iterator(real.parent_path()), fs::directory_iterator()), 1);
}

TEST(IniFile, AFolderInPlaceOfTheFileReadsDefaultsOnceReportedAndIsNeverReplaced) {
    std::vector<std::string>& shown = testsupport::ReporterCapture::Shown();
    testsupport::ReporterCapture reporters;
    TempDir dir;
    const fs::path ini = dir.Path() / "folder.ini";
    // The inner folder gives the later check something to find: if it is still there, the folder
    // was neither removed nor replaced.
    fs::create_directories(ini / "inside");
    EXPECT_EQ(IniFile::GetInt(ini.string(), "Options", "Difficulty", 99), 99);
    EXPECT_EQ(IniFile::GetString(ini.string(), "Options", "Name", "dflt"), "dflt");
    EXPECT_FALSE(IniFile::SetValue(ini.string(), "Options", "Difficulty", "2"));
    EXPECT_TRUE(fs::is_directory(ini / "inside"));
    // Two reads and a write met the same folder, yet only one message was shown.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Settings file \"" + ini.string() +
                            "\" is a folder, not a file; the default settings are used.");
}

// Settings the reader could not take in would be lost if the write went on
// with the one line it adds.
TEST(IniFile, AFileThatCannotBeReadIsNeverRewritten) {
    testsupport::ReporterCapture reporters;
    TempDir dir;
    const std::string settings = "[Misc]\r\nInstallLevel=2\r\n[Graphics]\r\nRenderer=0\r\n";
    // Both files are over the 1 MiB bound: the first by just the length of its settings, the
    // second by a single line of 10 MiB. Both begin with readable settings, so a reader that took
    // only the first part would find InstallLevel=2.
    const std::vector<std::pair<const char*, std::string>> files = {
        {"padded.ini", settings + std::string(1u << 20, ';')},
        {"oneline.ini", settings + "Comment=" + std::string(10u << 20, 'x') + "\r\n"},
    };
    for (const auto& [name, text] : files) {
        const fs::path ini = dir.Path() / name;
        WriteFileText(ini, text);
        // The default 7 and not the stored 2 must come back: a file beyond the bound is refused as
        // a whole.
        EXPECT_EQ(IniFile::GetInt(ini.string(), "Misc", "InstallLevel", 7), 7) << name;
        EXPECT_FALSE(IniFile::SetValue(ini.string(), "Gameplay", "EscapePauses", "0")) << name;
        // A write based on what was read would leave only the few bytes of the new setting, which
        // the size would show.
        EXPECT_EQ(fs::file_size(ini), text.size()) << name;
    }
    const fs::path pipe = dir.Path() / "pipe.ini";
    // Opening a pipe for reading normally waits until someone opens it for writing. Nobody does
    // here, so a plain open would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(IniFile::SetValue(pipe.string(), "Options", "Difficulty", "2"));
    EXPECT_EQ(fs::status(pipe).type(), fs::file_type::fifo);
}

// A file the reader takes is never rewritten into one it refuses: 900 KiB of
// short LF lines would pass the 1 MiB bound with a CR on each.
TEST(IniFile, ARewrittenFileStaysReadable) {
    TempDir dir;
    const fs::path ini = dir.Path() / "quobe.ini";
    // Lines of 4 bytes fill the file to about 921,600 bytes. A CR on each of the roughly 230,000
    // lines would bring it to about 1,152,000, beyond the bound of 1,048,576.
    std::string text = "[Options]\nDifficulty=2\n";
    while (text.size() < (900u << 10)) text += ";ab\n";
    WriteFileText(ini, text);
    ASSERT_EQ(IniFile::GetInt(ini.string(), "Options", "Difficulty", 7), 2);
    EXPECT_TRUE(IniFile::SetValue(ini.string(), "Misc", "InstallLevel", "2"));
    EXPECT_EQ(IniFile::GetInt(ini.string(), "Options", "Difficulty", 7), 2);
    EXPECT_EQ(IniFile::GetInt(ini.string(), "Misc", "InstallLevel", 7), 2);
    EXPECT_LE(fs::file_size(ini), 1u << 20);

    // One that the write itself would carry over the bound is left as it was.
    text = "[Options]\nDifficulty=2\n" + std::string((1u << 20) - 40, ';') + "\n";
    // The text is 23 + 1,048,536 + 1 bytes, 16 short of the bound. The blank line, the [Misc]
    // header and the Comment line with its 64 characters need 81 more, so this write has to be
    // refused before the file is touched.
    WriteFileText(ini, text);
    int error = 0;
    EXPECT_FALSE(IniFile::SetValue(ini.string(), "Misc", "Comment", std::string(64, 'x'), &error));
    // The optional last argument receives an errno value, which lets a caller tell this refusal
    // from, say, a full disk.
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(ReadText(ini), text);
}

TEST(IniFile, ReadOnlyFileIsNotReplaced) {
    TempDir dir;
    const fs::path ini = dir.Path() / "quobe.ini";
    WriteFileText(ini, "[Options]\nDifficulty=1\n");
    fs::permissions(ini, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Some users, root among them, may write whatever the mode bits say, and the test would prove
    // nothing for them. Opening for both input and output does not truncate, so the probe leaves
    // the text as it was.
    if (std::fstream(ini, std::ios::in | std::ios::out))
        GTEST_SKIP() << "file permissions do not bind this user";
    // Renaming over a file needs write permission on its folder, not on the file itself. The
    // folder here is writable, so SetValue has to look at the file's own permission to refuse.
    EXPECT_FALSE(IniFile::SetValue(ini.string(), "Options", "Difficulty", "2"));
    EXPECT_EQ(ReadText(ini), "[Options]\nDifficulty=1\n");
}

// Gives each test a data folder of its own through the global context. A test may point dataFolder
// elsewhere or turn batch mode on without undoing it, because TearDown resets both.
class QuobeIni : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_dir.Path() / "DATA");
        // The folder on disk is DATA, while the setting says Data and ends in a backslash. The
        // tests therefore pass only if the path is matched without regard to case and the
        // backslash is taken as a separator.
        g_AppContext.dataFolder = PathString((m_dir.Str() + "/Data\\").c_str());
    }
    void TearDown() override {
        // The context outlives the fixture, so a folder left here would still lead later tests to
        // this test's directory.
        g_AppContext.dataFolder.Clear();
        SetBatchMode(false);
    }
    TempDir m_dir;
};

TEST_F(QuobeIni, ReadAndWrittenUnderTheNameFoundOnDisk) {
    const fs::path ini = m_dir.Path() / "DATA" / "QUOBE.INI";
    WriteFileText(ini, "[OPTIONS]\nDIFFICULTY=0\n");
    EXPECT_EQ(ReadIniInt("Options", "Difficulty", 1), 0);
    EXPECT_TRUE(WriteIniInt("Options", "Difficulty", 2));
    EXPECT_TRUE(WriteIniString("Misc", "Potatoe", "1"));
    // The header found on disk keeps its capitals, but the key line is replaced and takes the
    // caller's spelling. The new section comes behind a blank line, with LF as in the rest of the
    // file.
    EXPECT_EQ(ReadText(ini), "[OPTIONS]\nDifficulty=2\n\n[Misc]\nPotatoe=1\n");
    EXPECT_EQ(ReadIniString("Misc", "Potatoe", "0"), "1");
    EXPECT_EQ(fs::directory_iterator(m_dir.Path() / "DATA")->path().filename(), "QUOBE.INI");
}

TEST_F(QuobeIni, MissingFileGivesDefaultsAndIsCreatedByTheFirstWrite) {
    EXPECT_EQ(ReadIniInt("Graphics", "ShadowSoftness", 12), 12);
    EXPECT_EQ(ReadIniString("Gamepad", "A", "Attack"), "Attack");
    EXPECT_TRUE(WriteIniInt("Keys", "Forward", -38));
    // With no existing name to match, the file is created as quobe.ini in lower case inside the
    // DATA folder that was found, and its lines end in CR LF.
    EXPECT_EQ(ReadText(m_dir.Path() / "DATA" / "quobe.ini"), "[Keys]\r\nForward=-38\r\n");
}

// The start sets many settings to the values they have: none of those writes
// replaces the file.
TEST_F(QuobeIni, AWriteThatChangesNoByteLeavesTheFileAlone) {
    const fs::path ini = m_dir.Path() / "DATA" / "quobe.ini";
    WriteFileText(ini, "[Options]\r\nDifficulty=2\r\n");
    // A replaced file is a new one with its own inode number, so an equal number before and after
    // shows that no replacement took place, which comparing the text could not.
    const auto inode = [&] {
        struct stat st {};
        ::stat(ini.c_str(), &st);
        return st.st_ino;
    };
    const auto before = inode();
    EXPECT_TRUE(WriteIniInt("Options", "Difficulty", 2));
    EXPECT_EQ(inode(), before);
    EXPECT_TRUE(WriteIniInt("Options", "Difficulty", 1));
    EXPECT_NE(inode(), before);
    EXPECT_EQ(ReadText(ini), "[Options]\r\nDifficulty=1\r\n");
}

// A start on a full disk writes several settings in a row: the player hears
// of it once, and again only after a write has succeeded.
TEST_F(QuobeIni, FailedWritesAreReportedOnce) {
    testsupport::SmallTmpfs disk(64 << 10);
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs";
    testsupport::ReporterCapture reporters;
    // Moves the settings from the fixture's folder to the small disk, so that filling it makes the
    // writes fail.
    g_AppContext.dataFolder = PathString((disk.Folder() + "\\").c_str());
    // A failure is reported after a success, whatever an earlier test left.
    ASSERT_TRUE(WriteIniInt("Options", "Difficulty", 1));
    disk.Fill();
    EXPECT_FALSE(WriteIniInt("Options", "Difficulty", 2));
    EXPECT_FALSE(WriteIniInt("Options", "Brutality", 0));
    // Two writes failed in a row, but the second adds no message.
    ASSERT_EQ(reporters.Shown().size(), 1u);
    EXPECT_EQ(reporters.Last(),
              "Settings file \"" + disk.File("quobe.ini") +
                  "\" could not be written: No space left on device. Settings changed now are "
                  "not kept.");
    // Room is needed for one successful write, because that success is what allows the next
    // failure to be reported. Without it the count below would stay at 1.
    disk.Free();
    EXPECT_TRUE(WriteIniInt("Options", "Difficulty", 2));
    disk.Fill();
    EXPECT_FALSE(WriteIniInt("Options", "Brutality", 0));
    EXPECT_EQ(reporters.Shown().size(), 2u);
}

// While another file is being read, a report about the settings file names
// that file alone; the reading's location is back for what follows.
TEST_F(QuobeIni, ReportsAboutTheSettingsFileNameNoFileBeingRead) {
    testsupport::SmallTmpfs disk(64 << 10);
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs";
    testsupport::ReporterCapture reporters;
    const std::string config = m_dir.File("Data/common.cfg");
    ReportLocation reading(config);
    reading.SetLine(11);
    // A folder in place of the settings file provokes the first report, on reading. The second
    // comes from the full disk after the data folder is switched.
    fs::create_directories(m_dir.Path() / "DATA" / "quobe.ini");
    EXPECT_EQ(ReadIniInt("Options", "Difficulty", 1), 1);
    g_AppContext.dataFolder = PathString((disk.Folder() + "\\").c_str());
    ASSERT_TRUE(WriteIniInt("Options", "Difficulty", 1));  // a failure is reported after a success
    disk.Fill();
    EXPECT_FALSE(WriteIniInt("Options", "Difficulty", 2));
    g_AppContext.ReportMessage("Unknown keyword");
    const std::vector<std::string> expected = {
        "Settings file \"" + m_dir.File("DATA/quobe.ini") +
            "\" is a folder, not a file; the default settings are used.",
        "Settings file \"" + disk.File("quobe.ini") +
            "\" could not be written: No space left on device. Settings changed now are not kept.",
        "Unknown keyword (in \"" + m_dir.File("DATA/common.cfg") + "\", line 11)"};
    EXPECT_EQ(reporters.Shown(), expected);
}

TEST_F(QuobeIni, NothingIsWrittenInBatchMode) {
    SetBatchMode(true);
    // The refusal is visible to the caller as false, and the folder stays without a settings file.
    EXPECT_FALSE(WriteIniInt("Options", "Difficulty", 2));
    EXPECT_FALSE(fs::exists(m_dir.Path() / "DATA" / "quobe.ini"));
}

TEST_F(QuobeIni, GameOptions) {
    WriteFileText(m_dir.Path() / "DATA" / "quobe.ini", "[Misc]\nInstallLevel=2\n");
    // The file must exist before this line, since installLevel is taken from it during
    // construction. The other options are absent from it and give their defaults.
    GameOptions options;
    EXPECT_EQ(options.installLevel, 2);
    EXPECT_EQ(options.GetDifficulty(), 1);
    EXPECT_EQ(options.GetBrutality(), 1);
    EXPECT_EQ(options.GetSfxVolume(), 7);
    EXPECT_EQ(options.GetMusicVolume(), 4);
    EXPECT_EQ(options.GetScreenSize(), 6);
    EXPECT_EQ(options.GetPeriodLength(), 300000);
    EXPECT_TRUE(options.SetSfxVolume(3));
    EXPECT_TRUE(options.SetPeriodLength(120000));
    EXPECT_EQ(options.GetSfxVolume(), 3);
    EXPECT_EQ(options.GetPeriodLength(), 120000);
    // Overwriting the whole file also drops the SfxVolume=3 set above, so the getter falls back to
    // 7, while installLevel keeps the value from construction.
    WriteFileText(m_dir.Path() / "DATA" / "quobe.ini", "[Misc]\nInstallLevel=0\n");
    EXPECT_EQ(options.installLevel, 2);    // read once
    EXPECT_EQ(options.GetSfxVolume(), 7);  // every read reads the file
}

TEST_F(QuobeIni, OptionsOutOfTheirRangeReadAsTheirDefaults) {
    struct Case {
        const char* line;
        // A pointer to a const member function lets each row name the getter that its line is
        // meant for.
        int32_t (GameOptions::*get)() const;
        int32_t expected;
    };
    // A value outside the range gives the default and is not moved to the nearest bound:
    // MusicVolume accepts 7, yet 70 reads as 4. Both ends of a range belong to it, so PeriodLength
    // takes 1000 and 1200000 but gives 300000 for 999 and 1200001. The text must be a number
    // throughout, apart from blanks around it and a leading plus: 120000ms is refused here,
    // whereas the plain GetInt would take its digits.
    const Case cases[] = {
        {"Difficulty=2", &GameOptions::GetDifficulty, 2},
        {"Difficulty=3", &GameOptions::GetDifficulty, 1},
        // Not a number the range holds: the plain read's 0 for these is no choice the file made.
        {"Difficulty=-1", &GameOptions::GetDifficulty, 1},
        {"Difficulty=-5", &GameOptions::GetDifficulty, 1},
        {"Difficulty=abc", &GameOptions::GetDifficulty, 1},
        {"Difficulty=", &GameOptions::GetDifficulty, 1},
        {"Difficulty=0x", &GameOptions::GetDifficulty, 1},
        {"Difficulty= 0 ", &GameOptions::GetDifficulty, 0},
        {"Difficulty=+2", &GameOptions::GetDifficulty, 2},
        {"Brutality=0", &GameOptions::GetBrutality, 0},
        {"Brutality=3", &GameOptions::GetBrutality, 1},
        {"SfxVolume=0", &GameOptions::GetSfxVolume, 0},
        {"SfxVolume=8", &GameOptions::GetSfxVolume, 7},
        {"MusicVolume=7", &GameOptions::GetMusicVolume, 7},
        {"MusicVolume=70", &GameOptions::GetMusicVolume, 4},
        {"ScreenSize=0", &GameOptions::GetScreenSize, 0},
        {"ScreenSize=7", &GameOptions::GetScreenSize, 6},
        {"PeriodLength=180000", &GameOptions::GetPeriodLength, 180000},
        {"PeriodLength=1000", &GameOptions::GetPeriodLength, 1000},
        {"PeriodLength=999", &GameOptions::GetPeriodLength, 300000},
        {"PeriodLength=0", &GameOptions::GetPeriodLength, 300000},
        {"PeriodLength=1200000", &GameOptions::GetPeriodLength, 1200000},
        {"PeriodLength=1200001", &GameOptions::GetPeriodLength, 300000},
        {"PeriodLength=2147483647", &GameOptions::GetPeriodLength, 300000},
        {"PeriodLength=99999999999", &GameOptions::GetPeriodLength, 300000},
        {"PeriodLength=-99999999999999999999", &GameOptions::GetPeriodLength, 300000},
        {"PeriodLength=120000ms", &GameOptions::GetPeriodLength, 300000},
    };
    // One object serves all the rows because its getters look at the file again on each call.
    GameOptions options;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        WriteFileText(m_dir.Path() / "DATA" / "quobe.ini", std::string("[Options]\r\n") + c.line + "\r\n");
        // The inner parentheses are required, since a call binds tighter than the .* operator.
        EXPECT_EQ((options.*c.get)(), c.expected);
    }
}

TEST_F(QuobeIni, SampleFileHoldsTheDefaults) {
    WriteQuobeIni(m_dir.Path() / "DATA" / "quobe.ini");
    GameOptions options;
    EXPECT_EQ(options.GetPeriodLength(), 300000);
    // The default passed is 0, so 70 can only come from the sample file; the same holds for the 12
    // below.
    EXPECT_EQ(ReadIniInt("Keys", "QuickShot", 0), 70);
    EXPECT_EQ(ReadIniInt("Graphics", "ShadowSoftness", 0), 12);
    EXPECT_EQ(ReadIniString("Gamepad", "A", "Attack"), "Attack");
}

// A settings file at the reader's bound is a million lines, and a start reads
// settings dozens of times: it is split into settings once, and again only
// when its bytes change (a write of the program's, or of someone else's).
TEST_F(QuobeIni, TheFileIsParsedOnceUntilItsBytesChange) {
    const fs::path ini = m_dir.Path() / "DATA" / "quobe.ini";
    // The four lines take 49 bytes, and blank lines of 2 bytes bring the text to 1,048,575, one
    // byte under the bound. The writes below only exchange one digit for another, so the file
    // stays readable throughout.
    std::string text = "[Options]\r\nDifficulty=2\r\n[Misc]\r\nInstallLevel=1\r\n";
    while (text.size() + 2 <= (size_t(1) << 20)) text += "\r\n";
    WriteFileText(ini, text);
    // The counter runs on across tests, so only its growth from here on says anything.
    const size_t before = IniFile::ParseCount();
    GameOptions options;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(options.GetDifficulty(), 2);
        EXPECT_EQ(ReadIniInt("Misc", "InstallLevel", 0), 1);
        EXPECT_EQ(ReadIniString("Options", "Missing", "none"), "none");
    }
    // The constructor and the 60 reads of the loop share one parse, including the reads of a key
    // that does not exist.
    EXPECT_EQ(IniFile::ParseCount() - before, 1u);
    // Writes of the values the file holds change nothing and parse nothing.
    EXPECT_TRUE(WriteIniInt("Options", "Difficulty", 2));
    EXPECT_EQ(IniFile::ParseCount() - before, 1u);
    EXPECT_EQ(ReadText(ini), text);
    // A write that changes the file is written from what is kept, and the
    // file it wrote is not parsed again.
    EXPECT_TRUE(WriteIniInt("Options", "Difficulty", 0));
    EXPECT_EQ(options.GetDifficulty(), 0);
    EXPECT_TRUE(WriteIniInt("Options", "Difficulty", 1));
    EXPECT_EQ(options.GetDifficulty(), 1);
    EXPECT_EQ(IniFile::ParseCount() - before, 1u);
    // A change from outside the program, the same size as before, is read.
    std::string edited = ReadText(ini);
    // The 14 is the length of "InstallLevel=1", and the new text is as long. A check of the file
    // size alone would miss this edit and return the old 1.
    edited.replace(edited.find("InstallLevel=1"), 14, "InstallLevel=2");
    WriteFileText(ini, edited);
    EXPECT_EQ(ReadIniInt("Misc", "InstallLevel", 0), 2);
    EXPECT_EQ(IniFile::ParseCount() - before, 2u);
}

// Settings written together are the bytes the same settings written one by
// one would give, in one write of the file: comments, unknown sections, line
// ends, the case of keys and sections, a last line without its end all kept.
TEST(IniFile, SettingsWrittenTogetherAreOneWriteOfTheSameBytes) {
    // The list names some settings twice in different case. The later entry wins, as it does when
    // written one by one: Forward ends as 39, not 38, and Potatoe ends empty but present.
    const std::vector<IniSetting> keys = {{"Keys", "Forward", "38"}, {"Options", "Difficulty", "2"},
                                          {"Keys", "Back", "40"},    {"keys", "FORWARD", "39"},
                                          {"Misc", "Potatoe", "1"},  {"Options", "Brutality", "0"},
                                          {"MISC", "potatoe", ""}};
    // The null stands for no file at all, which is different from the empty text after it. One
    // text ends in a lone CR, others lack a last line end or the sections to be written.
    const char* befores[] = {
        nullptr,
        "",
        "[Options]\nBrutality=1\n\n[Misc]\nA=1\n",
        "; settings\r\n[Unknown]\r\nX = 1 ; kept\r\n[OPTIONS]\r\n\r\n DIFFICULTY = "
        "1\r\n[Options]\r\nBrutality=3\r\n",
        "[Misc]\r\nA=1\n[Keys]\nBack=1\r\n\r\n",
        "[Options]\nBrutality=1",
        "[Keys]\r\nForward=1\r",
        "[Misc]",
    };
    for (const char* before : befores) {
        TempDir one, together;
        const fs::path a = one.Path() / "quobe.ini", b = together.Path() / "quobe.ini";
        if (before) {
            WriteFileText(a, before);
            WriteFileText(b, before);
        }
        for (const IniSetting& k : keys)
            ASSERT_TRUE(IniFile::SetValue(a.string(), k.section, k.key, k.value));
        const size_t parses = IniFile::ParseCount();
        ASSERT_TRUE(IniFile::SetValues(b.string(), keys));
        // At most one parse for the whole list; seven separate passes over the file would exceed
        // it.
        EXPECT_LE(IniFile::ParseCount() - parses, 1u);
        EXPECT_EQ(ReadText(b), ReadText(a)) << (before ? before : "no file");
        EXPECT_EQ(IniFile::GetInt(b.string(), "Keys", "forward", 0), 39);
        EXPECT_EQ(IniFile::GetString(b.string(), "Misc", "Potatoe", "-"), "");
    }
}

// A key line holds its section by number, never by a copy of its name: a
// file of one section of a long name and many long keys, half of them the
// same, holds a few times its bytes.
TEST(IniFile, KeysDoNotCopyTheirSectionsName) {
    TempDir dir;
    const fs::path ini = dir.Path() / "quobe.ini";
    std::string text = "[" + std::string(512 << 10, 's') + "]\r\n";
    // Starts at 1 for the header line; the loop adds one for each key line.
    uint64_t lines = 1;
    // A key line takes at most 4,088 bytes here, so the margin of 4100 keeps the text within 1
    // MiB. Names repeat after 60 lines, which gives most keys a second line.
    for (int i = 0; text.size() + 4100 < (1u << 20); ++i, ++lines)
        text += std::string(4080, 'k') + std::to_string(i % 60) + "=" + std::to_string(i) + "\r\n";
    WriteFileText(ini, text);
    // Has to be open before the read below, so that the memory and steps of that load are counted
    // in it.
    ScopedLoadBudget outer(text.size());
    if (!outer.MemoryCounted()) GTEST_SKIP() << "the allocator does not count";
    // Key 7 stands on the lines for i = 7 and i = 67; the first one counts, so the result is 7 and
    // not 67. The capitals make the comparison ignore case over the full length of both names.
    EXPECT_EQ(IniFile::GetInt(ini.string(), std::string(512 << 10, 'S'), std::string(4080, 'K') + "7", 0), 7);
    // There are over a hundred keys, so a copy of the 512 KiB section name for each would take
    // more than 50 MiB, far above six times a text of about 1 MiB.
    EXPECT_LT(outer.Charged(), 6 * text.size());
    // A step a line, counted by the load.
    EXPECT_GE(outer.Steps(), lines);
}

// Only the first section of a name counts, and in it the first line of a key,
// whatever the case; keys before any section belong to none.
TEST(IniFile, ParsedSettingsFollowTheFirstSectionAndKey) {
    TempDir dir;
    const std::string path = (dir.Path() / "quobe.ini").string();
    WriteFileText(path,
                  "Loose=5\n[Options]\nKey = 1 \r\nkey=2\n [options] \nKey=3\nOther=4\n[A=B]\nC=6\n[]\n=7\n");
    EXPECT_EQ(IniFile::GetInt(path, "options", "KEY", 99), 1);
    // Other stands only under the second header, " [options] ", which is the same section in
    // another case and is therefore passed over.
    EXPECT_EQ(IniFile::GetInt(path, "Options", "Other", 99), 99);
    // The empty name does match a section here, the one headed [], but Loose stands before the
    // first header and is not part of it.
    EXPECT_EQ(IniFile::GetInt(path, "", "Loose", 99), 99);
    // The brackets decide that a line is a header, even with an equals sign between them.
    EXPECT_EQ(IniFile::GetInt(path, "A=B", "C", 99), 6);
    // Under [] the line "=7" is a setting with an empty key, so empty names are looked up like
    // others and do not mean that something is missing.
    EXPECT_EQ(IniFile::GetInt(path, "", "", 99), 7);
    EXPECT_EQ(IniFile::GetString(path, "Options", "Key", "-"), "1");
}
