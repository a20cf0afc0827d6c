/*
 * Exercises a text class that either points at one shared empty text or owns a block with a
 * length, a capacity and a reference count, along with free functions that build paths and split
 * tab-separated lines. Each test builds its own objects, changes them and reads the state back.
 * Comparing `c_str()` pointers before and after a call tells whether a block was reused or
 * replaced. Several tests pass an object's own characters back to it, so a block must stay
 * readable until the new text is complete. Formatted results are checked against `snprintf`.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/core/GameText.h"
#include "app/core/PathString.h"

namespace {

// Puts a number where a text pointer is expected. The result is no address, so it may only be
// handed to code that recognises such ids and must not be dereferenced.
const char* TextId(uintptr_t id) {
    return reinterpret_cast<const char*>(id);
}

TEST(PathString, NullAndEmptyTextsShareTheEmptyText) {
    for (const char* text : {static_cast<const char*>(nullptr), ""}) {
        PathString s(text);
        EXPECT_FALSE(s.OwnsBlock());
        // Compares addresses, not characters: a private block holding "" would fail here. The
        // count of -1 marks the shared text, where an owned block starts at 1.
        EXPECT_EQ(s.c_str(), PathString::EmptyText.text);
        EXPECT_EQ(s.RefCount(), -1);
        EXPECT_EQ(s.Length(), 0);
    }
    // Braces are needed, as parentheses would declare a function here.
    PathString copy{PathString()};
    EXPECT_FALSE(copy.OwnsBlock());
}

TEST(PathString, TextIdIsLookedUpWhole) {
    for (uintptr_t id : {uintptr_t{67}, uintptr_t{0xFFFF}}) {
        PathString s(TextId(id));
        // The expected text comes from the same lookup, so the test holds whether or not an id has
        // a text. An id without one must end at the shared empty text, not at a block of length 0.
        const char* expected = FindGameText(static_cast<unsigned>(id));
        EXPECT_STREQ(s.c_str(), expected != nullptr ? expected : "");
        if (expected == nullptr) {
            EXPECT_FALSE(s.OwnsBlock());
        }
    }
}

TEST(PathString, OwnedBlocksHaveExactCapacityAndCountOne) {
    PathString s("crowd.wav");
    EXPECT_TRUE(s.OwnsBlock());
    EXPECT_EQ(s.RefCount(), 1);
    EXPECT_EQ(s.Length(), 9);
    EXPECT_EQ(s.Capacity(), 9);

    PathString copy(s);
    // A copy gets a block of its own, so both counts stay at 1 and a change to one object can't
    // show in the other.
    EXPECT_NE(copy.c_str(), s.c_str());
    EXPECT_STREQ(copy.c_str(), "crowd.wav");
    EXPECT_EQ(copy.RefCount(), 1);
}

TEST(PathString, AssignReusesABlockThatFitsAndReplacesOneThatDoesNot) {
    PathString s("abcdefgh");
    const char* block = s.c_str();
    // Three characters fit the capacity of 8, so the pointer and the capacity stay. The ten
    // characters further down do not fit, and the new block holds exactly 10.
    s.Assign(3, "xyz");
    EXPECT_EQ(s.c_str(), block);
    EXPECT_STREQ(s.c_str(), "xyz");
    EXPECT_EQ(s.Length(), 3);
    EXPECT_EQ(s.Capacity(), 8);

    s.Assign(10, "0123456789");
    EXPECT_STREQ(s.c_str(), "0123456789");
    EXPECT_EQ(s.Capacity(), 10);

    // An empty text keeps the block with length 0.
    s.Assign(0, "");
    EXPECT_TRUE(s.OwnsBlock());
    EXPECT_EQ(s.Length(), 0);
    EXPECT_STREQ(s.c_str(), "");

    // Assigning a part of itself, with and without a new block.
    PathString t("folder\\name");
    // Offset 7 skips the six letters of "folder" and the backslash, leaving the four characters of
    // "name" inside the block being written.
    t.Assign(4, t.c_str() + 7);
    EXPECT_STREQ(t.c_str(), "name");
    t.Assign(PathString("a much longer text than before"));
    EXPECT_STREQ(t.c_str(), "a much longer text than before");
    PathString& alias = t;
    // Self-assignment: releasing the block before reading the source would lose the text.
    t = alias;
    EXPECT_STREQ(t.c_str(), "a much longer text than before");
}

TEST(PathString, AppendToItself) {
    PathString s("abc");
    // 3 + 3 characters exceed the capacity of 3, so the block must grow while the source still
    // points into the old one.
    s.Append(s.Length(), s.c_str());
    EXPECT_STREQ(s.c_str(), "abcabc");
    EXPECT_EQ(s.Capacity(), 6);

    // In place when there is room, again from its own characters.
    s.Reserve(20);
    const char* block = s.c_str();
    s.Append(s.Length(), s.c_str());
    EXPECT_EQ(s.c_str(), block);
    EXPECT_STREQ(s.c_str(), "abcabcabcabc");

    PathString empty;
    // Appending nothing to the shared empty text must not allocate a block.
    empty.Append(0, "");
    EXPECT_FALSE(empty.OwnsBlock());
    empty.Append(2, "xy");
    EXPECT_STREQ(empty.c_str(), "xy");
}

TEST(PathString, ReserveKeepsTheText) {
    PathString s("Data\\");
    s.Reserve(260);
    EXPECT_EQ(s.Capacity(), 260);
    EXPECT_STREQ(s.c_str(), "Data\\");
    EXPECT_EQ(s.Length(), 5);
    // A smaller request never shrinks the block. `Clear`, unlike assigning an empty text, gives
    // the block up.
    s.Reserve(3);
    EXPECT_EQ(s.Capacity(), 260);
    s.Clear();
    EXPECT_FALSE(s.OwnsBlock());
    EXPECT_STREQ(s.c_str(), "");
}

std::string Repeat(char c, size_t n) {
    return std::string(n, c);
}

TEST(PathString, FormatReservesTheEstimateAndNeverCuts) {
    PathString s;
    s.Format("Track %d", 7);  // one number and six ordinary characters
    EXPECT_STREQ(s.c_str(), "Track 7");
    EXPECT_EQ(s.Length(), 7);
    // The capacity comes from the estimate made before formatting, 32 for the number plus 6, and
    // not from the final length of 7.
    EXPECT_EQ(s.Capacity(), 38);

    std::string longText = Repeat('x', 5000);
    s.Clear();
    s.Format("<%s>", longText.c_str());
    EXPECT_EQ(s.Length(), 5002);
    EXPECT_EQ(std::string(s.c_str()), "<" + longText + ">");

    // Conversions whose estimate falls short grow to the real length.
    char buf[400];
    // 1e300 prints as 301 digits, a point and 6 decimals, 308 characters in all, so it fits `buf`.
    std::snprintf(buf, sizeof buf, "%f", 1e300);
    PathString f;
    f.Format("%f", 1e300);
    EXPECT_STREQ(f.c_str(), buf);
    EXPECT_EQ(f.Length(), static_cast<int>(std::strlen(buf)));
    EXPECT_GT(f.Length(), 128);

    PathString e;
    e.Format("%E|%s", 12345.678, "tail");
    std::snprintf(buf, sizeof buf, "%E|%s", 12345.678, "tail");
    EXPECT_STREQ(e.c_str(), buf);

    // Arguments after 64-bit and long double conversions are still read right.
    PathString mixed;
    // Reading an argument with the wrong size would shift the ones after it, so "end" and 'q'
    // follow the wide values. 1LL << 40 does not fit in 32 bits, and `%5.2s` turns "abc" into
    // three spaces and "ab".
    mixed.Format("%lld %Lf %s %c %5.2s %%", 1LL << 40, 2.5L, "end", 'q', "abc");
    std::snprintf(buf, sizeof buf, "%lld %Lf %s %c %5.2s %%", 1LL << 40, 2.5L, "end", 'q', "abc");
    EXPECT_STREQ(mixed.c_str(), buf);
}

TEST(PathString, FormatMayReadItsOwnText) {
    PathString s("abc");
    s.Format("%s/%s", s.c_str(), s.c_str());
    EXPECT_STREQ(s.c_str(), "abc/abc");
    // With room for 100 characters the result fits the present block, so writing it straight there
    // would overwrite the argument while it is being read.
    s.Reserve(100);
    s.Format("[%s]", s.c_str());
    EXPECT_STREQ(s.c_str(), "[abc/abc]");
}

TEST(PathString, JoinPath) {
    struct Case {
        const char* folder;
        const char* expected;
    };
    for (const Case& c : {Case{"C:\\Game\\Data\\Sounds", "C:\\Game\\Data\\Sounds\\crowd.wav"},
                          Case{"", "crowd.wav"}, Case{nullptr, "crowd.wav"}}) {
        PathString s;
        s.Reserve(260);
        // The folder and name are joined by a backslash, which is left out when the folder is
        // empty or null.
        s.JoinPath(c.folder, "crowd", "wav");
        EXPECT_STREQ(s.c_str(), c.expected);
        EXPECT_EQ(s.Length(), static_cast<int>(std::strlen(c.expected)));
    }
}

TEST(PathString, MakeDataPath) {
    struct Case {
        const char* base;
        const char* relative;
        const char* expected;
    };
    for (const Case& c : {Case{"C:\\Game\\", "Data\\", "C:\\Game\\Data\\"}, Case{"", nullptr, ""},
                          Case{"Data\\", nullptr, "Data\\"}, Case{"", "Plans", "Plans"}}) {
        // Base and relative part are joined as they stand, with no separator added; a null
        // relative part adds nothing.
        PathString s = MakeDataPath(PathString(c.base), c.relative);
        EXPECT_STREQ(s.c_str(), c.expected);
        EXPECT_EQ(s.OwnsBlock(), c.expected[0] != '\0');
    }
}

TEST(PathString, ToForwardSlashPath) {
    EXPECT_EQ(ToForwardSlashPath("Data\\Music\\Track01.flac"), "Data/Music/Track01.flac");
    EXPECT_EQ(ToForwardSlashPath("plain"), "plain");
    EXPECT_EQ(ToForwardSlashPath(nullptr), "");
}

TEST(PathString, NextTabFieldWalksTheFields) {
    const char* line = "walk\tidle\t12";
    char out[16];
    const char* next = line;
    // A call skips the field at the cursor and copies the one after the next tab. In
    // "walk\tidle\t12" the copied field covers offsets 5 to 8, and the cursor lands on the tab at
    // 9, ready for the next call. It becomes null after the last field.
    EXPECT_EQ(NextTabField(line, out, sizeof out, &next), 4);
    EXPECT_STREQ(out, "idle");
    EXPECT_EQ(next, line + 9);
    EXPECT_EQ(NextTabField(next, out, sizeof out, &next), 2);
    EXPECT_STREQ(out, "12");
    EXPECT_EQ(next, nullptr);

    const char* untouched = line;
    // With no further field the result is -1, the cursor keeps its value and the buffer ends up
    // empty.
    EXPECT_EQ(NextTabField(nullptr, out, sizeof out, &untouched), -1);
    EXPECT_EQ(NextTabField("no tab", out, sizeof out, &untouched), -1);
    EXPECT_EQ(untouched, line);
    EXPECT_STREQ(out, "");

    const char* empty = "a\t\tb";
    // An empty field returns 0, which callers must tell apart from the -1 for no field.
    EXPECT_EQ(NextTabField(empty, out, sizeof out, &next), 0);
    EXPECT_EQ(next, empty + 2);
}

TEST(PathString, NextTabFieldCutsALongField) {
    char out[5] = {'#', '#', '#', '#', '#'};
    const char* next = nullptr;
    // A size of 4 leaves room for three characters and the terminator. The cursor still moves to
    // the tab that ends the whole field, and the '#' in the fifth byte shows that nothing is
    // written past the given size.
    EXPECT_EQ(NextTabField("x\tlongerfield\ty", out, 4, &next), 3);
    EXPECT_STREQ(out, "lon");
    EXPECT_EQ(out[4], '#');
    EXPECT_STREQ(next, "\ty");
}

}  // namespace
