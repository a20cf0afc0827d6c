/*
 * Runs path lookup, whole-file reads and file replacement against real files in temporary folders.
 * The lookup tests share a fixture that collects warnings through an installed sink, so they check
 * both the path found and whether an ambiguity was reported. The read tests compare status and
 * resulting size for two kinds of output buffer. The last test needs the ID of a process that has
 * ended, so it forks a child and reaps it before it names any leftover files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/FileSystem.h"
#include "tools/writers/TempDir.h"

namespace {

class InstallPathTest : public ::testing::Test {
protected:
    // The warnings are static and outlive a test, so they are cleared before the sink is
    // installed. The lambda needs no capture because it reaches a static member.
    void SetUp() override {
        warnings.clear();
        SetInstallPathWarningSink([](const char* message) { warnings.emplace_back(message); });
        writers::WriteFileText(dir.Path() / "Data/AnimData/AnimAssm.txt", "a");
        writers::WriteFileText(dir.Path() / "Data/enumIDs.h", "b");
        writers::WriteFileText(dir.Path() / "Data/Sounds/crowd.WAV", "c");
    }
    // Takes the sink away again, so that paths resolved by later tests add nothing to this list.
    void TearDown() override { SetInstallPathWarningSink(nullptr); }

    // Ends in a slash so that the relative paths of the cases can be appended directly.
    std::string Root() const { return dir.Str() + "/"; }

    writers::TempDir dir;
    static inline std::vector<std::string> warnings;
};

// The root is passed in its true case, so the cases vary only the part below it.
TEST_F(InstallPathTest, FindsNamesWhateverTheirCase) {
    struct Case {
        const char* asked;
        const char* found;
    };
    const Case cases[] = {
        {"Data/AnimData/AnimAssm.txt", "Data/AnimData/AnimAssm.txt"},
        {"data/animdata/animassm.txt", "Data/AnimData/AnimAssm.txt"},
        {"DATA/ENUMIDS.H", "Data/enumIDs.h"},
        {"Data/Sounds/crowd.wav", "Data/Sounds/crowd.WAV"},
        {"data/sounds", "Data/Sounds"},
        {"data/sounds/", "Data/Sounds/"},
        // Made normal: "//", "./" and "a/.." collapse, so that one file has one path.
        {"data//sounds/./CROWD.wav", "Data/Sounds/crowd.WAV"},
        {"data/animdata/../SOUNDS/crowd.wav", "Data/Sounds/crowd.WAV"},
        // What matches nothing keeps the case given; the folders before it are still found.
        {"data/NewSave.bin", "Data/NewSave.bin"},
        {"data/Missing/File.txt", "Data/Missing/File.txt"},
        {"nothing/at/All", "nothing/at/All"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveInstallPath(Root() + c.asked), Root() + c.found) << c.asked;
    }
    // No folder of the fixture holds two names that differ only in case, so nothing was ambiguous.
    EXPECT_TRUE(warnings.empty());
    // An empty path stays empty and does not turn into the current folder.
    EXPECT_EQ(ResolveInstallPath(""), "");
}

// The root keeps its forward slashes, so the path mixes both separators.
TEST_F(InstallPathTest, BackslashPathsAreResolvedToo) {
    std::string asked = Root() + "DATA\\animdata\\ANIMASSM.TXT";
    EXPECT_EQ(ResolveBackslashPath(asked.c_str()), Root() + "Data/AnimData/AnimAssm.txt");
}

// Needs a file system that tells case apart; elsewhere the three writes would land in one file.
TEST_F(InstallPathTest, NamesDifferingOnlyInCaseGiveTheFirstInByteOrderAndAWarning) {
    writers::WriteFileText(dir.Path() / "Data/teams.cat", "lower");
    writers::WriteFileText(dir.Path() / "Data/TEAMS.CAT", "upper");
    writers::WriteFileText(dir.Path() / "Data/Teams.Cat", "mixed");
    writers::WriteFileText(dir.Path() / "plans/x.pbn", "1");
    writers::WriteFileText(dir.Path() / "Plans/y.pbn", "2");

    // The second round shows that the choice is stable and that the warning comes with each
    // ambiguous lookup, not just the first.
    for (int round = 0; round < 2; ++round) {
        warnings.clear();
        // "Teams.cat" equals none of the three names. In byte order capitals come before small
        // letters, so TEAMS.CAT precedes Teams.Cat, which precedes teams.cat.
        EXPECT_EQ(ResolveInstallPath(Root() + "data/Teams.cat"), Root() + "Data/TEAMS.CAT");
        ASSERT_EQ(warnings.size(), 1u);
        // The warning has to name the two files passed over. The name asked for differs in case
        // from both, so it cannot satisfy these searches.
        EXPECT_NE(warnings[0].find("teams.cat"), std::string::npos);
        EXPECT_NE(warnings[0].find("Teams.Cat"), std::string::npos);
    }

    // The exact name wins without a scan, hence without a warning.
    warnings.clear();
    EXPECT_EQ(ResolveInstallPath(Root() + "Data/teams.cat"), Root() + "Data/teams.cat");
    EXPECT_TRUE(warnings.empty());

    // Folders too: "PLANS" picks "Plans", which holds no x.pbn.
    EXPECT_EQ(ResolveInstallPath(Root() + "PLANS/y.pbn"), Root() + "Plans/y.pbn");
    // The folder is settled before the file is looked for: plans/x.pbn exists, yet the lookup does
    // not go back to try it.
    EXPECT_EQ(ResolveInstallPath(Root() + "PLANS/x.pbn"), Root() + "Plans/x.pbn");
    // One warning for each of the two PLANS lookups; the exact lookup before them added none.
    EXPECT_EQ(warnings.size(), 2u);
}

// The label becomes the test's name unchanged, so it may hold only letters and digits. The size is
// what the buffer must have afterwards, 0 for each refused read.
struct WholeFileCase {
    const char* what;
    const char* path;  // inside the fixture folder, or absolute
    uint64_t cap;
    ReadStatus status;
    size_t size;
};

class WholeFileTest : public ::testing::TestWithParam<WholeFileCase> {};

TEST_P(WholeFileTest, ReadsRegularFilesUpToTheirCapAndRefusesEverythingElse) {
    const WholeFileCase& c = GetParam();
    writers::TempDir dir;
    writers::WriteFileText(dir.Path() / "ten.txt", "0123456789");
    writers::WriteFileText(dir.Path() / "empty.txt", "");
    writers::WriteFileText(dir.Path() / "folder/inside.txt", "x");
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir.Path() / "folder", dir.Path() / "link-to-folder");
    // A leading slash marks a path outside the fixture, used for the device.
    const std::string path = c.path[0] == '/' ? c.path : dir.File(c.path);

    // Both buffers start with content, so a size of 0 after a refusal proves that the old content
    // was cleared.
    std::string text = "stale";
    EXPECT_EQ(ReadWholeFile(path, text, c.cap), c.status);
    EXPECT_EQ(text.size(), c.size);
    std::vector<uint8_t> bytes{1, 2, 3};
    EXPECT_EQ(ReadWholeFile(path, bytes, c.cap), c.status);
    EXPECT_EQ(bytes.size(), c.size);
}

// The cap is inclusive: ten bytes pass with a cap of 10, and a cap of 9 refuses the file instead
// of cutting it. A cap of 0 still accepts an empty file. A regular file in the place of a folder
// counts as missing.
INSTANTIATE_TEST_SUITE_P(
    FileSystem, WholeFileTest,
    ::testing::Values(WholeFileCase{"Regular", "ten.txt", 100, ReadStatus::kOk, 10},
                      WholeFileCase{"ExactlyTheCap", "ten.txt", 10, ReadStatus::kOk, 10},
                      WholeFileCase{"OneOverTheCap", "ten.txt", 9, ReadStatus::kTooLarge, 0},
                      WholeFileCase{"Empty", "empty.txt", 0, ReadStatus::kOk, 0},
                      WholeFileCase{"Missing", "none.txt", 100, ReadStatus::kMissing, 0},
                      WholeFileCase{"MissingFolderOnTheWay", "ten.txt/x", 100, ReadStatus::kMissing, 0},
                      WholeFileCase{"Folder", "folder", 100, ReadStatus::kFolder, 0},
                      WholeFileCase{"LinkToAFolder", "link-to-folder", 100, ReadStatus::kFolder, 0},
                      // Would never end, or block, if it were read.
                      WholeFileCase{"EndlessDevice", "/dev/zero", 100, ReadStatus::kNotAFile, 0},
                      WholeFileCase{"Pipe", "pipe", 100, ReadStatus::kNotAFile, 0}),
    [](const ::testing::TestParamInfo<WholeFileCase>& info) { return std::string(info.param.what); });

// Only the text for kTooLarge shows the limit; the other calls pass 1 and it does not appear.
TEST(FileSystem, ReadFailuresAreDescribedForMessages) {
    EXPECT_EQ(DescribeReadStatus(ReadStatus::kOk, 1), "");
    EXPECT_EQ(DescribeReadStatus(ReadStatus::kMissing, 1), "is missing");
    EXPECT_EQ(DescribeReadStatus(ReadStatus::kFolder, 1), "is a folder, not a file");
    EXPECT_EQ(DescribeReadStatus(ReadStatus::kNotAFile, 1), "is not a regular file");
    EXPECT_EQ(DescribeReadStatus(ReadStatus::kUnreadable, 1), "cannot be read");
    // The limit is given in the largest unit that fits: 64 << 20 is 64 MiB, 65536 is 64 KiB, and
    // 1000, no multiple of 1024, stays in bytes.
    EXPECT_EQ(DescribeReadStatus(ReadStatus::kTooLarge, 64u << 20),
              "is larger than 64 MiB, more than such a file can hold");
    EXPECT_EQ(DescribeReadStatus(ReadStatus::kTooLarge, 65536),
              "is larger than 64 KiB, more than such a file can hold");
    EXPECT_EQ(DescribeReadStatus(ReadStatus::kTooLarge, 1000),
              "is larger than 1000 bytes, more than such a file can hold");
}

// A writer killed before its rename leaves its temporary file; the next write
// of the same file removes those whose process has ended, and nothing else.
TEST(FileSystem, WritersRemoveTheTemporaryFilesOfEndedWriters) {
    const pid_t ended = ::fork();
    // The child leaves through _exit, which skips exit handlers and does not flush the output
    // buffers copied from the parent.
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    // Until it is waited for, an ended child still occupies its process ID and would look alive to
    // a check by ID.
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string dead = std::to_string(ended);
    const std::string self = std::to_string(::getpid());
    // The number after the dash may be as large as 4294967295, the highest 32-bit value.
    const std::vector<std::string> removed = {"a.txt.tmp" + dead + "-0", "a.txt.tmp" + dead + "-4294967295"};
    // Apart from the two running processes, each name departs from the pattern: another base name,
    // a missing dash or number, extra text at either end, or a malformed ID. For an ended process
    // 1234 the last one reads 012340000000, far above a 32-bit ID.
    const std::vector<std::string> kept = {
        "a.txt.tmp1-0",  // a process that runs
        "a.txt.tmp" + self + "-7",
        "b.txt.tmp" + dead + "-0",
        "a.txt.tmp" + dead,
        "a.txt.tmp" + dead + "-",
        "a.txt.tmp" + dead + "-0.bak",
        "a.txt.tmp" + dead + "-0x1",
        "a.txt.tmp-" + dead + "-0",
        "xa.txt.tmp" + dead + "-0",
        "a.txt.tmp0" + dead + "0000000-0",
    };
    const struct {
        const char* what;
        bool (*write)(const std::string& path, std::string_view bytes);
    } cases[] = {
        {"whole",
         [](const std::string& path, std::string_view bytes) { return WriteFileWhole(path, bytes); }},
        {"replacing",
         [](const std::string& path, std::string_view bytes) { return WriteFileReplacing(path, bytes); }},
    };
    // Each writer gets a fresh folder, since the first one's cleanup removes the very files the
    // second must find.
    for (const auto& w : cases) {
        writers::TempDir dir;
        for (const std::string& name : removed) writers::WriteFileText(dir.Path() / name, "cut");
        for (const std::string& name : kept) writers::WriteFileText(dir.Path() / name, "other");
        // Not a file a writer makes.
        std::filesystem::create_directory(dir.Path() / ("a.txt.tmp" + dead + "-1"));
        // The link points at a regular file, so a check that followed it would take it for a
        // leftover. It has to stay, like the directory above.
        std::filesystem::create_symlink(dir.Path() / ("b.txt.tmp" + dead + "-0"),
                                        dir.Path() / ("a.txt.tmp" + dead + "-2"));
        writers::WriteFileText(dir.Path() / "a.txt", "old");

        ASSERT_TRUE(w.write(dir.File("a.txt"), "new")) << w.what;
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            names.push_back(entry.path().filename());
        std::vector<std::string> expected = kept;
        // The whole listing is compared, so a temporary file left behind by this write would fail
        // the test too.
        expected.insert(expected.end(), {"a.txt", "a.txt.tmp" + dead + "-1", "a.txt.tmp" + dead + "-2"});
        // Directory iteration has no fixed order, so both lists are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected) << w.what;
        EXPECT_EQ(writers::ReadFileBytes(dir.Path() / "a.txt"), (std::vector<uint8_t>{'n', 'e', 'w'}))
            << w.what;
    }
}

}  // namespace
