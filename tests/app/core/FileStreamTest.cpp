#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/core/FileStream.h"
#include "base/DecodeDeadline.h"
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

// The read system calls this process has made so far.
uint64_t ReadCalls() {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "syscr:") return value;
    return 0;
}

// Lines of every length up to past the line buffer, and runs of line ends,
// over several read-ahead buffers: the same lines as a byte at a time, and
// Read, Seek and AtEnd where the lines read so far end. A list of many lines
// costs a read per buffer, not a system call per line.
TEST(FileStream, LinesOverManyBuffersAsReadAByteAtATime) {
    std::string text;
    std::vector<std::string> expected;
    for (int i = 0; text.size() < 400'000; ++i) {
        const std::string line(static_cast<size_t>(i * 7 % 300) + 1, static_cast<char>('a' + i % 26));
        text += line;
        for (size_t at = 0; at < line.size(); at += FileStream::kLineMax)
            expected.push_back(line.substr(at, FileStream::kLineMax));
        text += i % 5 == 0 ? "\r\n\n\r" : i % 3 == 0 ? "\n" : "\r\n";
    }
    writers::TempDir dir;
    writers::WriteFileText(dir.Path() / "many.txt", text);
    FileStream file;
    ASSERT_TRUE(file.Open(dir.File("many.txt").c_str(), FileStream::kRead));
    const uint64_t callsBefore = ReadCalls();
    std::vector<std::string> lines;
    while (!file.AtEnd() && lines.size() < expected.size() / 2) {
        const char* line = nullptr;
        const int n = file.ReadLine(&line);
        if (n > 0) lines.emplace_back(line, static_cast<size_t>(n));
    }
    // Where the reader stands, the next bytes come.
    const int64_t at = file.Seek(0, FileStream::kFromCurrent);
    ASSERT_GT(at, 0);
    char next[5] = {};
    ASSERT_EQ(file.Read(next, 4), 4u);
    EXPECT_EQ(std::string(next), text.substr(static_cast<size_t>(at), 4));
    ASSERT_EQ(file.Seek(at, FileStream::kFromStart), at);
    while (!file.AtEnd()) {
        const char* line = nullptr;
        const int n = file.ReadLine(&line);
        if (n > 0) lines.emplace_back(line, static_cast<size_t>(n));
    }
    EXPECT_EQ(lines, expected);
    const uint64_t calls = ReadCalls() - callsBefore;
    if (callsBefore > 0) {
        EXPECT_LT(calls, 200u) << "read system calls for " << expected.size() << " lines";
    }
}

// Once the program is asked to stop, no list goes on: a list of millions of
// lines would hold the stop for as long as it takes to read.
TEST(FileStream, AStopEndsEveryList) {
    writers::TempDir dir;
    writers::WriteFileText(dir.Path() / "list.txt", "one\ntwo\n");
    FileStream file;
    ASSERT_TRUE(file.Open(dir.File("list.txt").c_str(), FileStream::kRead));
    EXPECT_EQ(file.ReadLine(), 3);
    NoteCloseStop();
    EXPECT_EQ(file.ReadLine(), 0);
    EXPECT_TRUE(file.AtEnd());
    ClearStopForTests();
    EXPECT_EQ(file.ReadLine(), 3);
    EXPECT_STREQ(file.LineBuffer(), "two");
}

}  // namespace
