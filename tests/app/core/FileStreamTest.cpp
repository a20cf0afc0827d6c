#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/core/FileStream.h"
#include "tests/support/ParamName.h"
#include "tests/support/ReporterCapture.h"
#include "tools/writers/TempDir.h"

namespace {

std::vector<std::string> ReadAllLines(FileStream& file, std::vector<int>* lengths = nullptr) {
    std::vector<std::string> lines;
    for (int guard = 0; guard < 100; ++guard) {
        const char* line = nullptr;
        int n = file.ReadLine(&line);
        if (lengths != nullptr) lengths->push_back(n);
        if (n == 0) break;
        EXPECT_EQ(line, file.LineBuffer());
        lines.emplace_back(line, n);
    }
    return lines;
}

struct LineCase {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
    // What the call after the first 0 gives: the text behind a leading line end.
    std::string after;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReadLineTest, GivesTheLinesUpToTheFirstZero) {
    const LineCase& c = GetParam();
    writers::TempDir dir;
    writers::WriteFileText(dir.Path() / "lines.txt", c.content);
    FileStream file;
    ASSERT_TRUE(file.Open(dir.File("lines.txt").c_str(), FileStream::kRead));
    std::vector<int> lengths;
    EXPECT_EQ(ReadAllLines(file, &lengths), c.lines);
    EXPECT_EQ(file.ReadLine(), static_cast<int>(c.after.size()));
    EXPECT_EQ(file.LineBuffer(), c.after);
}

const std::string k300(300, 'x');
const std::string k256(256, 'y');

INSTANTIATE_TEST_SUITE_P(
    FileStream, ReadLineTest,
    ::testing::Values(
        LineCase{"CrLf", "one\r\ntwo\r\nthree\r\n", {"one", "two", "three"}, ""},
        LineCase{"Lf", "one\ntwo\nthree\n", {"one", "two", "three"}, ""},
        LineCase{"Cr", "one\rtwo\rthree\r", {"one", "two", "three"}, ""},
        LineCase{"BlankLinesVanish", "one\r\n\r\n\n\rtwo\n\n", {"one", "two"}, ""},
        LineCase{"LastLineWithoutEnd", "one\nlast", {"one", "last"}, ""},
        LineCase{"BlanksAreKept", "  \t \nx", {"  \t ", "x"}, ""},
        LineCase{"StartsWithLineEnd", "\r\none\n", {}, "one"}, LineCase{"Empty", "", {}, ""},
        LineCase{"ThreeHundred", k300 + "\nnext", {k300.substr(0, 256), k300.substr(256), "next"}, ""},
        LineCase{"ExactlyFull", k256 + "\r\nnext", {k256}, "next"},
        LineCase{"ExactlyFullAtEnd", k256, {k256}, ""}),
    testsupport::NameFrom<&LineCase::name>());

TEST(FileStream, OpenModes) {
    writers::TempDir dir;
    std::string path = dir.File("save.bin");

    FileStream file;
    EXPECT_FALSE(file.Open(path.c_str(), FileStream::kRead));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.CloseWithResult());
    EXPECT_EQ(file.Read(nullptr, 4), 0u);
    EXPECT_EQ(file.Seek(0, FileStream::kFromStart), -1);

    // Update creates a missing file.
    ASSERT_TRUE(file.Open(path.c_str(), FileStream::kUpdate));
    EXPECT_EQ(file.Write("abcdef", 6), 6u);
    EXPECT_TRUE(file.CloseWithResult());
    EXPECT_FALSE(file.IsOpen());

    // Update keeps what is there and writes over it in place.
    ASSERT_TRUE(file.Open(path.c_str(), FileStream::kUpdate));
    EXPECT_EQ(file.Seek(2, FileStream::kFromStart), 2);
    EXPECT_EQ(file.Write("XY", 2), 2u);
    EXPECT_EQ(file.Seek(0, 1), 0);
    char buf[8] = {};
    EXPECT_EQ(file.Read(buf, sizeof buf), 6u);
    EXPECT_STREQ(buf, "abXYef");
    EXPECT_EQ(file.Read(buf, 1), 0u);
    EXPECT_EQ(file.Seek(-2, FileStream::kFromEnd), 4);
    EXPECT_EQ(file.Seek(1, FileStream::kFromCurrent), 5);
    // Unknown origins count from the start.
    EXPECT_EQ(file.Seek(3, 7), 3);
    file.Close();

    // Create truncates.
    ASSERT_TRUE(file.Open(path.c_str(), FileStream::kCreate));
    EXPECT_EQ(file.Seek(0, FileStream::kFromEnd), 0);
    file.Close();

    // An unknown mode reads.
    ASSERT_TRUE(file.Open(path.c_str(), 9));
    EXPECT_EQ(file.Write("z", 1), 0u);
}

struct RefusedCase {
    const char* name;
    ReadStatus status;
    const char* why;  // "" for a file that is only missing: its reader says so
};

class RefusedFileTest : public ::testing::TestWithParam<RefusedCase> {};

// Opened as they are, a pipe would wait for a writer forever and /dev/zero or a
// runaway file would be read until memory runs out.
TEST_P(RefusedFileTest, IsRefusedAtOnceWithItsName) {
    const RefusedCase& c = GetParam();
    testsupport::ReporterCapture capture;
    writers::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir.Path() / "zero");
    std::filesystem::create_directories(dir.Path() / "folder");
    { std::ofstream big(dir.Path() / "big", std::ios::binary); }
    std::filesystem::resize_file(dir.Path() / "big", uint64_t(1) << 30);  // sparse: no disk used

    FileStream file;
    const std::string path = dir.File(c.name);
    EXPECT_FALSE(file.Open((dir.Str() + "\\" + c.name).c_str(), FileStream::kRead));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.OpenStatus(), c.status);
    if (c.why[0] == '\0') {
        EXPECT_TRUE(capture.Shown().empty());
    } else {
        EXPECT_EQ(capture.Shown(), std::vector<std::string>{"\"" + path + "\" " + c.why + "."});
    }
}

INSTANTIATE_TEST_SUITE_P(
    FileStream, RefusedFileTest,
    ::testing::Values(RefusedCase{"pipe", ReadStatus::kNotAFile, "is not a regular file"},
                      RefusedCase{"zero", ReadStatus::kNotAFile, "is not a regular file"},
                      RefusedCase{"big", ReadStatus::kTooLarge,
                                  "is larger than 64 MiB, more than such a file can hold"},
                      RefusedCase{"folder", ReadStatus::kFolder, "is a folder, not a file"},
                      RefusedCase{"missing", ReadStatus::kMissing, ""}),
    testsupport::NameFrom<&RefusedCase::name>());

TEST(FileStream, OpensBackslashPathsWhateverTheCase) {
    writers::TempDir dir;
    writers::WriteFileText(dir.Path() / "Data/AnimData/AnimAssm.txt", "first line\r\n");
    std::string asked = dir.Str() + "\\DATA\\animdata\\animassm.TXT";
    FileStream file;
    ASSERT_TRUE(file.Open(asked.c_str(), FileStream::kRead));
    const char* line = nullptr;
    EXPECT_EQ(file.ReadLine(&line), 10);
    EXPECT_STREQ(line, "first line");

    // A file written anew keeps its own name inside the folder found.
    FileStream out;
    std::string created = dir.Str() + "\\data\\NewFile.Txt";
    ASSERT_TRUE(out.Open(created.c_str(), FileStream::kCreate));
    out.Close();
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "Data/NewFile.Txt"));
}

TEST(FileStream, AtEndTellsTheEndFromALeadingLineEnd) {
    writers::TempDir dir;
    writers::WriteFileText(dir.Path() / "lead.txt", "\r\n\none");
    writers::WriteFileText(dir.Path() / "empty.txt", "");
    FileStream file;
    EXPECT_TRUE(file.AtEnd());
    ASSERT_TRUE(file.Open(dir.File("lead.txt").c_str(), FileStream::kRead));
    EXPECT_EQ(file.ReadLine(), 0);
    EXPECT_FALSE(file.AtEnd());
    EXPECT_EQ(file.ReadLine(), 3);
    EXPECT_TRUE(file.AtEnd());
    ASSERT_TRUE(file.Open(dir.File("empty.txt").c_str(), FileStream::kRead));
    EXPECT_TRUE(file.AtEnd());
}

TEST(FileStream, ReopeningClosesThePreviousFile) {
    writers::TempDir dir;
    writers::WriteFileText(dir.Path() / "a.txt", "a");
    writers::WriteFileText(dir.Path() / "b.txt", "b");
    FileStream file;
    ASSERT_TRUE(file.Open(dir.File("a.txt").c_str(), FileStream::kRead));
    ASSERT_TRUE(file.Open(dir.File("b.txt").c_str(), FileStream::kRead));
    EXPECT_EQ(file.ReadLine(), 1);
    EXPECT_STREQ(file.LineBuffer(), "b");
}

}  // namespace
