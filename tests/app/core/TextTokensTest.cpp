/*
 * Checks the helpers that cut text into tokens and lines. NextToken and ReadTextLine run through
 * tables of cases, each named by its name member, while the keyword, character and comment helpers
 * are called directly. Output buffers are filled with '#' beforehand, so a check can tell bytes
 * that were written from bytes that were left alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/core/FileStream.h"
#include "app/core/TextTokens.h"
#include "tests/support/ParamName.h"
#include "tools/writers/TempDir.h"

namespace {

// One call of NextToken and its outcome. The size counts the terminating zero: with 5, "abcd" fits
// and "abcde" does not.
struct TokenCase {
    const char* name;
    const char* text;
    const char* startChars;
    const char* delimiters;
    uint16_t size;
    bool found;
    const char* token;
    int endOffset;  // -1: null, -2: left as it was
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside the struct.
// Without it a failure would print raw bytes.
void PrintTo(const TokenCase& c, std::ostream* os) {
    *os << c.name;
}

class NextTokenTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(NextTokenTest, Scans) {
    const TokenCase& c = GetParam();
    char buffer[32];
    std::memset(buffer, '#', sizeof buffer);
    const char kUnset = 0;
    // The address of kUnset marks an end pointer that was not written, which differs from null,
    // the answer when the text ends with the token.
    const char* end = &kUnset;
    bool found = NextToken(c.text, buffer, c.startChars, c.delimiters, c.size, &end);
    EXPECT_EQ(found, c.found);
    if (c.found) {
        EXPECT_STREQ(buffer, c.token);
    } else {
        // A refused token, even one that is merely too long, must not leave its beginning in the
        // buffer.
        EXPECT_EQ(buffer[0], '#');
    }
    if (c.endOffset == -1) {
        EXPECT_EQ(end, nullptr);
    } else if (c.endOffset == -2) {
        EXPECT_EQ(end, &kUnset);
    } else {
        EXPECT_EQ(end, c.text + c.endOffset);
    }
}

// The end offset points at the delimiter itself: in "FirstWord" three blanks and eight letters
// give 11. A start character stays part of the token, as in "[abc". In "Quoted" it is also the
// delimiter, so the token has no characters and the call fails at offset 5.
INSTANTIATE_TEST_SUITE_P(
    TextTokens, NextTokenTest,
    ::testing::Values(TokenCase{"FirstWord", "   HomeTeam  = Rovers", nullptr, " =", 32, true, "HomeTeam",
                                11},
                      TokenCase{"ToEndOfText", "\t Rovers", nullptr, " =", 32, true, "Rovers", -1},
                      TokenCase{"Quoted", "name \"Big Red\"", "\"", "\"", 32, false, nullptr, 5},
                      TokenCase{"NoStartChar", "name value", "\"", " ", 32, false, nullptr, -2},
                      TokenCase{"OnlyBlanks", " \t ", nullptr, " ", 32, false, nullptr, -2},
                      TokenCase{"NullText", nullptr, nullptr, " ", 32, false, nullptr, -2},
                      TokenCase{"EmptyToken", "=x", nullptr, "=", 32, false, nullptr, 0},
                      TokenCase{"ExactFit", "abcd efg", nullptr, " ", 5, true, "abcd", 4},
                      TokenCase{"OneTooLong", "abcde fg", nullptr, " ", 5, false, nullptr, -2},
                      TokenCase{"OneTooLongAtEnd", "abcde", nullptr, " ", 5, false, nullptr, -1},
                      TokenCase{"StartCharBegins", "x = [abc] y", "[", "]", 32, true, "[abc", 8}),
    testsupport::NameFrom<&TokenCase::name>());

TEST(TextTokens, FindKeyword) {
    const char* table[] = {"Environment", "HomeTeam", "AwayTeam", "hometeam"};
    // Case is ignored and the first match wins: entry 3 would match as well.
    EXPECT_EQ(FindKeyword("HOMETEAM", table, 4), 1);
    EXPECT_EQ(FindKeyword("environment", table, 4), 0);
    EXPECT_EQ(FindKeyword("Arena", table, 4), -1);
    // "AwayTeam" stands at index 2, outside the two entries that may be searched.
    EXPECT_EQ(FindKeyword("AwayTeam", table, 2), -1);
}

TEST(TextTokens, FindCharAfterBlanksAndSkipPastChar) {
    const char* text = " \t= 5";
    // The blank and the tab are skipped, so '=' is found at offset 2 and the text after it starts
    // at 3. Any other character before it gives null.
    EXPECT_EQ(FindCharAfterBlanks(text, "="), text + 2);
    EXPECT_EQ(SkipPastChar(text, "="), text + 3);
    EXPECT_EQ(FindCharAfterBlanks("x = 5", "="), nullptr);
    EXPECT_EQ(SkipPastChar("x = 5", "="), nullptr);
    EXPECT_EQ(FindCharAfterBlanks("   ", "="), nullptr);
    EXPECT_EQ(FindCharAfterBlanks("", "="), nullptr);
    EXPECT_EQ(FindCharAfterBlanks(static_cast<const char*>(nullptr), "="), nullptr);
    // Only the set's first character counts.
    EXPECT_EQ(FindCharAfterBlanks(":", "=:"), nullptr);

    // Text that can be written to gives back a pointer that can be written through.
    char writable[] = "  {rest";
    char* p = SkipPastChar(writable, "{");
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p, "rest");
}

TEST(TextTokens, IsCommentLine) {
    EXPECT_TRUE(IsCommentLine("# note"));
    // Only the very first character counts; blanks before it are not skipped.
    EXPECT_FALSE(IsCommentLine(" # note"));
    EXPECT_FALSE(IsCommentLine(""));
    EXPECT_FALSE(IsCommentLine(nullptr));
}

// The expected calls in order, each as returned length and buffer text; -1 stands for the end of
// the file.
struct TextLineCase {
    const char* name;
    std::string content;
    size_t bufferSize;
    std::vector<std::pair<int, std::string>> lines;  // ends with -1
};

void PrintTo(const TextLineCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadTextLineTest : public ::testing::TestWithParam<TextLineCase> {};

TEST_P(ReadTextLineTest, Reads) {
    const TextLineCase& c = GetParam();
    writers::TempDir dir;
    writers::WriteFileText(dir.Path() / "list.txt", c.content);
    FileStream file;
    ASSERT_TRUE(file.Open(dir.File("list.txt").c_str(), FileStream::kRead));
    // Eight extra bytes behind the size passed to ReadTextLine show whether it writes too far.
    std::vector<char> buffer(c.bufferSize + 8, '#');
    for (const auto& [length, text] : c.lines) {
        EXPECT_EQ(ReadTextLine(file, buffer.data(), c.bufferSize), length);
        EXPECT_STREQ(buffer.data(), text.c_str());
    }
    // Nothing is written past the buffer.
    for (size_t i = c.bufferSize; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], '#');
}

// CR and LF each end a line, so "\r\n" yields an extra line of length 0. A buffer of 257 holds 256
// characters and the zero; the other 44 of the 300 are dropped, and the next call starts at
// "next". The text with zero bytes needs its length given, or the string would end at the first
// zero.
INSTANTIATE_TEST_SUITE_P(
    TextTokens, ReadTextLineTest,
    ::testing::Values(
        TextLineCase{"CrLfGivesAnEmptyLine", "a\r\nb", 16, {{1, "a"}, {0, ""}, {1, "b"}, {-1, ""}}},
        TextLineCase{"LfAndCr", "ab\ncd\r", 16, {{2, "ab"}, {2, "cd"}, {-1, ""}}},
        TextLineCase{"ZeroBytesSkipped", std::string("a\0b\n\0", 5), 16, {{2, "ab"}, {-1, ""}}},
        TextLineCase{"Empty", "", 16, {{-1, ""}, {-1, ""}}},
        TextLineCase{"LongLineIsCut",
                     std::string(300, 'x') + "\nnext",
                     257,
                     {{256, std::string(256, 'x')}, {4, "next"}, {-1, ""}}},
        TextLineCase{"CutAtEndOfFile", "abcdefgh", 4, {{3, "abc"}, {-1, ""}}}),
    testsupport::NameFrom<&TextLineCase::name>());

}  // namespace
