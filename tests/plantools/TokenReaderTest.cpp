/*
 * Checks how plan text is loaded into an image, split into tokens and copied into a bounded sink.
 * A test loads text, which resets the read position, then calls read_token until it returns an
 * empty string; the sink keeps the bytes that fit and notes an overflow. Faithful mode works on a
 * fixed 80000-byte source buffer in which older text survives and reads can run on into the output
 * words. Plain mode sizes the buffer to the text and sees zeros past its end.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "plantools/OriginalImage.h"

namespace ortex::cc {
namespace {

const char* const kTooLarge = "This plan file is too large.  Why not break it up into separate plans?\n";

// The mode must be set before loading, because the load itself depends on it: faithful mode
// refuses 79999 bytes, plain mode takes over a million.
OriginalImage Loaded(const std::string& text, bool faithful) {
    OriginalImage image = build_original_image();
    image.faithful = faithful;
    load_plan_source(image, text);
    return image;
}

// Bundles a sink with the memory it points to. A copied Sink would still point at the bytes of the
// first one, so use it in place.
struct Sink {
    std::array<uint8_t, 64> bytes{};
    TokenSink sink;
    Sink() {
        sink.data = bytes.data();
        sink.capacity = 64;
    }
};

// Reads tokens until the first empty one (which is included).
std::vector<std::string> Tokens(OriginalImage& image, size_t max = 100) {
    // One sink serves the whole run, so later tokens overwrite earlier ones; the returned strings
    // are what the tests compare.
    Sink s;
    std::vector<std::string> out;
    while (out.size() < max) {
        out.push_back(image.read_token(s.sink));
        if (out.back().empty()) break;
    }
    return out;
}

struct TokenCase {
    const char* name;
    std::string text;
    std::vector<std::string> tokens;
};

// gtest picks this up by argument type, so a failing parameter is shown by its name instead of its
// fields.
void PrintTo(const TokenCase& c, std::ostream* os) {
    *os << c.name;
}

class TokenReading : public ::testing::TestWithParam<std::tuple<TokenCase, bool>> {};

// Both modes must give the same tokens here, because these texts never make the reader look past
// their end.
TEST_P(TokenReading, ReadsTheOriginalsTokens) {
    const auto& [c, faithful] = GetParam();
    OriginalImage image = Loaded(c.text, faithful);
    EXPECT_EQ(Tokens(image), c.tokens) << c.name;
}

const TokenCase kTokenCases[] = {
    {"crlf", "A B\r\nC", {"A", "B", "C", ""}},
    {"lf", "A\nB\n", {"A", "B", ""}},
    {"bare_cr_swallows_next_line", "A B\rC\r\nD", {"A", "B", "D", ""}},
    {"separators", "A,B&C\tD", {"A", "B", "C", "D", ""}},
    {"brace_after_word", "x}", {"x", "}", ""}},
    {"two_braces", "}}", {"}", "}", ""}},
    {"brace_then_word", "} y", {"}", "y", ""}},
    {"slash_slash_line", "// note\nA", {"A", ""}},
    {"slash_star_line", "/* note\nA", {"A", ""}},
    {"paren_line", "( note\nA", {"A", ""}},
    {"hash_line", "#define X 1\nA", {"A", ""}},
    {"comment_inside_word", "A/*x y\nB", {"A", "B", ""}},
    {"paren_inside_word", "A(1) tail\nB", {"A", "B", ""}},
    {"lone_slash_is_a_character", "a/b c", {"a/b", "c", ""}},
    {"quotes_mean_nothing", "\"two words\"", {"\"two", "words\"", ""}},
    {"only_separators", " ,&\t", {""}},
    {"empty", "", {""}},
};

// Combines 17 texts with two modes into 34 tests. The suffix keeps the names unique, as gtest
// requires.
INSTANTIATE_TEST_SUITE_P(Cases, TokenReading,
                         ::testing::Combine(::testing::ValuesIn(kTokenCases), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_faithful" : "_plain");
                         });

TEST(TokenReader, StartIsTheFirstCharacter) {
    OriginalImage image = Loaded("  // c\n\t abc }", false);
    Sink s;
    int32_t start = -1;
    EXPECT_EQ(image.read_token(s.sink, &start), "abc");
    // Counting from 0, the comment line fills offsets 2 to 6, a tab and a space follow, and abc
    // starts at 9. The start is where the token begins, not where the call began.
    EXPECT_EQ(start, 9);
    EXPECT_EQ(image.read_token(s.sink, &start), "}");
    EXPECT_EQ(start, 13);
    EXPECT_EQ(image.position, 14);
}

TEST(TokenReader, FaithfulLoadLimit) {
    OriginalImage image = build_original_image();
    // The largest text accepted: 79998 bytes at 0 to 79997, then the terminator at 79998.
    load_plan_source(image, std::string(79998, 'a'));
    EXPECT_EQ(image.source_length, 79998);
    EXPECT_EQ(image.source[79998], 0);

    // A position other than zero shows below that the failed load did not reset it.
    image.position = 5;
    try {
        load_plan_source(image, std::string(79999, 'b'));
        FAIL();
    } catch (const Thrown& t) {
        EXPECT_EQ(t.message, kTooLarge);
    }
    // The copied bytes and the length stay; nothing else is reset.
    EXPECT_EQ(image.source_length, 79999);
    EXPECT_EQ(image.source[79998], 'b');
    EXPECT_EQ(image.position, 5);
    EXPECT_EQ(image.source.size(), 80000u);
    // Even a text far larger than the buffer must not make it grow.
    EXPECT_THROW(load_plan_source(image, std::string(200000, 'c')), Thrown);
    EXPECT_EQ(image.source.size(), 80000u);
}

TEST(TokenReader, PlainModeReadsLargeTexts) {
    std::string text;
    for (int i = 0; i < 250000; ++i) text += "ab\r\n";
    text += "end";
    ASSERT_GT(text.size(), 1000000u);
    OriginalImage image = Loaded(text, false);
    EXPECT_EQ(image.source_length, static_cast<int32_t>(text.size()));
    // The default maximum of 100 would stop far too early. The 250002 tokens are 250000 times
    // "ab", then "end" and the closing empty string.
    const std::vector<std::string> tokens = Tokens(image, 300000);
    ASSERT_EQ(tokens.size(), 250002u);
    EXPECT_EQ(tokens[249999], "ab");
    EXPECT_EQ(tokens[250000], "end");
    EXPECT_EQ(image.source_byte(image.source_length + 1), 0);
}

TEST(TokenReader, FaithfulCommentAtTheEndHangs) {
    OriginalImage image = Loaded("A // ", true);
    Sink s;
    EXPECT_EQ(image.read_token(s.sink), "A");
    try {
        // The comment has no line end, and the rest of the buffer is zeros with no output words
        // behind it, so the skip finds no LF and ends in a Hazard.
        image.read_token(s.sink);
        FAIL();
    } catch (const Hazard& h) {
        EXPECT_EQ(h.kind, "hang");
        EXPECT_EQ(
            h.message,
            "the original compiler would scan past the end of its source buffer looking for a line end (a "
            "comment or bare CR at the end of the file)");
    }
    // The scan gave up at 200000, the first position that source_byte refuses in faithful mode.
    EXPECT_EQ(image.position, 200000);

    // In plain mode the end of the text also ends the comment, so the same input gives a normal
    // empty token.
    OriginalImage plain = Loaded("A // ", false);
    EXPECT_EQ(Tokens(plain), (std::vector<std::string>{"A", ""}));
    EXPECT_FALSE(plain.read_past_end);
}

TEST(TokenReader, FaithfulBareCrAtTheEndRunsIntoTheOutputWords) {
    OriginalImage image = build_original_image();
    image.words = {0x41414141u, 0x0A000000u};  // a LF in the last byte of word 1
    // Loading resets word_count but leaves the words in place, so the LF set above is still there
    // to be found.
    load_plan_source(image, "A\r");
    Sink s;
    EXPECT_EQ(image.read_token(s.sink), "A");
    // Output words follow the source buffer from 80000 on, low byte first. The LF is at 80007, and
    // reading continues one past it.
    EXPECT_EQ(image.position, 80008);
    EXPECT_TRUE(image.read_past_end);
}

TEST(TokenReader, FaithfulSkipFindsStaleLineEnds) {
    OriginalImage image = build_original_image();
    load_plan_source(image, "first line\r\nsecond");
    // The new text and its terminator cover offsets 0 to 3 only. The LF of the first text stays at
    // 11, so the skip below stops at 12.
    load_plan_source(image, "x #");
    EXPECT_FALSE(image.read_past_end);
    image.skip_line();  // from 'x' over the stale "st line\r\n"
    EXPECT_EQ(image.position, 12);
    EXPECT_TRUE(image.read_past_end);
    // A stale brace beyond the text is read as a token; other stale bytes are not.
    Sink s;
    load_plan_source(image, "}}}}}");
    load_plan_source(image, "a ");
    // Offset 2 holds the terminator of "a ", which ends reading with an empty token. Offset 3
    // still holds a brace from the text before.
    image.position = 2;
    EXPECT_EQ(image.read_token(s.sink), "");
    image.position = 3;
    EXPECT_EQ(image.read_token(s.sink), "}");
    EXPECT_EQ(image.position, 4);
}

TEST(TokenReader, SourceBytes) {
    OriginalImage image = build_original_image();
    const std::string longer(100, 'L');
    load_plan_source(image, longer);
    // The short text and its terminator replace offsets 0 to 5, leaving the letters L at 6 to 99.
    load_plan_source(image, "short");
    image.words = {0x04030201u, 0xFFu};
    struct Case {
        int64_t pos;
        char byte;
    };
    // Covers the text, its terminator, stale bytes, the end of the buffer and the words behind it.
    // Word 0 gives 1 at 80000 and 4 at 80003, and 0xFF reads as -1 because the byte is signed.
    // Past the last word the result is 0.
    const Case faithful[] = {{-1, 0},    {0, 's'},   {5, 0},     {6, 'L'},   {99, 'L'},
                             {100, 0},   {79999, 0}, {80000, 1}, {80003, 4}, {80004, -1},
                             {80005, 0}, {80008, 0}, {199999, 0}};
    for (const Case& c : faithful) EXPECT_EQ(image.source_byte(c.pos), c.byte) << c.pos;
    EXPECT_THROW(image.source_byte(200000), Hazard);
    // A position cut to 32 bits would become 0 and return 's' instead of throwing.
    EXPECT_THROW(image.source_byte(int64_t{1} << 40), Hazard);

    image.faithful = false;
    // The buffer still holds the old letters, but plain mode returns 0 for positions outside the
    // text, however large.
    const Case plain[] = {{-1, 0}, {0, 's'}, {5, 0}, {6, 0}, {80000, 0}, {200000, 0}, {int64_t{1} << 40, 0}};
    for (const Case& c : plain) EXPECT_EQ(image.source_byte(c.pos), c.byte) << c.pos;
}

// The plain reader reads nothing past the text: a symbol file of megabytes is
// not held on once a short text follows it.
TEST(TokenReader, PlainLoadLetsALongCopyGo) {
    OriginalImage image = build_original_image();
    image.faithful = false;
    load_plan_source(image, std::string(100000, 'a'));
    // Plain mode allots the length plus two bytes. The slightly shorter text that follows reuses
    // this buffer, while a one-byte text shrinks it to 3.
    EXPECT_EQ(image.source.size(), 100002u);
    load_plan_source(image, std::string(90000, 'c'));
    EXPECT_EQ(image.source.size(), 100002u);
    load_plan_source(image, "b");
    EXPECT_EQ(image.source.size(), 3u);
    EXPECT_EQ(image.source_length, 1);
    EXPECT_EQ(image.source_byte(1), 0);
    EXPECT_EQ(image.source_byte(2), 0);  // stale, but past the text
}

TEST(TokenReader, LoadResetsTheReaderAndNameTables) {
    OriginalImage image = build_original_image();
    // Gives the state a load must clear values that differ from its fresh state, so a missed reset
    // shows up.
    image.position = 9;
    image.word_count = 3;
    image.words = {1, 2, 3};
    image.read_past_end = true;
    image.bytes[24] = 'n';
    load_plan_source(image, "text");
    EXPECT_EQ(image.position, 0);
    EXPECT_EQ(image.word_count, 0);
    // The words themselves stay; only their count goes back to zero.
    EXPECT_EQ(image.words.size(), 3u);
    EXPECT_FALSE(image.read_past_end);
    EXPECT_EQ(image.bytes[24], 0);
}

// The limit decides when overflow is flagged, the capacity how many bytes are stored. They are
// separate, so a token can overflow and still be stored whole.
struct SinkCase {
    int length;
    int32_t limit;
    int32_t capacity;
    bool overflow;
};

TEST(TokenSink, LongTokens) {
    // The prescan's buffer: 40 bytes, then four bytes it can still spill
    // into; the 1996 loader's 64-byte buffer has no limit.
    const SinkCase cases[] = {
        {39, 40, 44, false}, {40, 40, 44, true},  {40, 44, 44, false},
        {41, 44, 44, false}, {42, 44, 44, false}, {43, 44, 44, false},
        {44, 44, 44, true},  {45, 40, 40, true},  {70, -1, 64, false},
    };
    for (const SinkCase& c : cases) {
        std::array<uint8_t, 80> memory{};
        std::array<uint8_t, 80> mask{};
        // The filler 0xEE makes stray writes visible on both sides of the sink, which starts at
        // offset 4.
        memory.fill(0xEE);
        TokenSink sink;
        sink.data = memory.data();
        sink.mask = mask.data();
        sink.offset = 4;
        sink.capacity = c.capacity;
        sink.limit = c.limit;
        OriginalImage image = Loaded(std::string(static_cast<size_t>(c.length), 'k') + " next", false);
        EXPECT_EQ(image.read_token(sink), std::string(static_cast<size_t>(c.length), 'k'));
        EXPECT_EQ(sink.overflow, c.overflow) << c.length << " " << c.limit;
        // The highest index is that of the terminator, counted even when it was not stored.
        EXPECT_EQ(sink.max_index, c.length);
        // Text plus terminator, cut at the capacity: length 39 stores 40 bytes, length 70 stores
        // 64.
        const int stored = std::min(c.length + 1, c.capacity);
        for (int i = 0; i < 80; ++i) {
            const bool written = i >= 4 && i < 4 + stored;
            EXPECT_EQ(mask[i], written ? 1 : 0) << c.length << " at " << i;
            if (!written) {
                EXPECT_EQ(memory[i], 0xEE);
            }
        }
        if (c.length < c.capacity) {
            EXPECT_EQ(memory[4 + c.length], 0);
        }
    }
}

TEST(TokenSink, PutAndGet) {
    std::array<uint8_t, 8> memory{};
    TokenSink sink;
    sink.data = memory.data();
    sink.offset = 2;
    sink.capacity = 4;
    // A negative index sets the overflow flag but neither stores a byte nor moves max_index.
    sink.put(-1, 'a');
    EXPECT_TRUE(sink.overflow);
    EXPECT_EQ(sink.max_index, -1);
    sink.put(3, 'z');
    // Index 4 would be memory[6], just past the four bytes that start at offset 2. It still raises
    // max_index.
    sink.put(4, 'y');  // not stored
    EXPECT_EQ(memory[5], 'z');
    EXPECT_EQ(memory[6], 0);
    EXPECT_EQ(sink.max_index, 4);
    EXPECT_EQ(sink.get(3), 'z');
    // Reads outside the capacity give 0 instead of touching the neighbouring memory.
    EXPECT_EQ(sink.get(4), 0);
    EXPECT_EQ(sink.get(-2), 0);
}

TEST(TokenSink, SixteenBitIndexWraps) {
    // Past 32767 bytes the original's count turned negative: the token text
    // keeps growing, the buffer only records the overflow.
    const std::string token(40000, 'w');
    OriginalImage image = Loaded(token, false);
    std::array<uint8_t, 64> memory{};
    TokenSink sink;
    sink.data = memory.data();
    sink.capacity = 64;
    EXPECT_EQ(image.read_token(sink), token);
    EXPECT_TRUE(sink.overflow);
    // The count stops rising at the largest 16-bit value, since the negative indexes that follow
    // do not raise it.
    EXPECT_EQ(sink.max_index, 32767);
}

}  // namespace
}  // namespace ortex::cc
