/*
 * Tests the list of timed HUD messages from reading to display. Lines become numbered texts, queue
 * calls turn those or free text into pending messages with a kind and a duration, and ShowNext,
 * given the current time, moves them one by one to the HUD. A double in the InfoBar slot records
 * what was shown, so the tests need no drawing and no real clock. The last tests cover the match's
 * port to the list and loading from a file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/GameSingletons.h"
#include "frontend/InfoBar.h"
#include "frontend/InfoBarMessageList.h"
#include "tests/support/HudDouble.h"
#include "tests/support/ReporterCapture.h"
#include "tools/writers/TempDir.h"

namespace {

class MessageListTest : public ::testing::Test {
protected:
    // The list under test finds the HUD through this slot. TearDown destroys the double through
    // the slot too, so hud is just for reading and is not deleted here.
    void SetUp() override {
        hud = new HudDouble;
        g_GameSingletons[GameSingletons::InfoBar].Reset<Renderer>(hud);
    }
    void TearDown() override { g_GameSingletons[GameSingletons::InfoBar].Destroy(); }

    void Read(std::vector<std::string> lines) {
        size_t next = 0;
        list.ReadLines([&](std::string& line) {
            if (next == lines.size()) return false;
            line = lines[next++];
            return true;
        });
    }

    HudDouble* hud = nullptr;
    InfoBarMessageList list;
};

TEST_F(MessageListTest, LinesBecomeEntriesAndMalformedOnesNameTheirFault) {
    Read({"# a comment takes no index", "GOAL 12 Goal scored!", "EMPTY", "NOTEXT 7", "SPACES 3 two  words ",
          "BAD x text"});
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(list.texts[0], "Goal scored!");
    EXPECT_EQ(list.GetNumber(0), 12);
    // The number in the fault text is the entry's index, not the line's place in the input. EMPTY
    // is the third line, but the comment takes no index and GOAL has 0, so it reports 1.
    EXPECT_EQ(list.texts[1], "!EEK empty description on line: 1\n");
    EXPECT_EQ(list.GetNumber(1), 0);
    EXPECT_EQ(list.texts[2], "!EEK no string on line: 2\n");
    EXPECT_EQ(list.GetNumber(2), 7);
    // Only the space after the number separates. Double spaces inside the text and a space at its
    // end are kept.
    EXPECT_EQ(list.texts[3], "two  words ");
    EXPECT_EQ(list.GetNumber(3), 3);
    EXPECT_EQ(list.texts[4], "text");
    EXPECT_EQ(list.GetNumber(4), 0);
    EXPECT_EQ(list.GetNumber(5), 0);
    EXPECT_EQ(list.GetNumber(-1), 0);
    list.Unload();
    EXPECT_EQ(list.Count(), 0);
    // A list let go of, a refused one of millions of lines, keeps no room for them.
    EXPECT_EQ(list.texts.capacity(), 0u);
    EXPECT_EQ(list.numbers.capacity(), 0u);
}

TEST_F(MessageListTest, MessagesShowOneAfterAnotherEachForItsDuration) {
    Read({"A 1 first", "B 2 second"});
    list.QueueByIndex(0, 0, 100);
    list.QueueWithPrefix("Red ", 1, 2, 0);
    list.QueueByIndex(2, 1, 100);  // no such entry
    list.QueueText("third", 1, 50);

    // A message queued for 100 ms and shown at 1000 ends at 1100, is still up at that instant and
    // is hidden by the first later step. That step shows nothing new: the next message waits for
    // the following call, so 1101 hides and 1134 shows. Hiding leaves text and colour as they
    // were.
    struct Step {
        uint32_t now;
        bool shown;
        const char* text;
        int32_t colour;
    } steps[] = {
        {1000, true, "first", 0xFF00},     {1100, true, "first", 0xFF00},  // shown until its end time
        {1101, false, "first", 0xFF00},                                    // hidden one step
        {1134, true, "Red second", 0xFF},                                  // duration 0: one step
        {1167, false, "Red second", 0xFF}, {1200, true, "third", 0xFFFF00},
        {1251, false, "third", 0xFFFF00},  {1284, false, "third", 0xFFFF00},  // queue empty
    };
    for (const Step& s : steps) {
        list.ShowNext(s.now);
        EXPECT_EQ(hud->shown, s.shown) << s.now;
        EXPECT_EQ(hud->text, s.text) << s.now;
        EXPECT_EQ(hud->colour, s.colour) << s.now;
    }
}

TEST_F(MessageListTest, ClearHidesTheShownMessageAndDropsThePending) {
    list.QueueText("one", 0, 1000);
    list.QueueText("two", 0, 1000);
    list.ShowNext(10);
    ASSERT_TRUE(hud->shown);
    list.Clear();
    EXPECT_FALSE(hud->shown);
    EXPECT_EQ(list.hideTime, 0u);
    // A further step would bring up "two" if it were still pending. The double keeps "one" because
    // nothing replaced it.
    list.ShowNext(20);
    EXPECT_FALSE(hud->shown);
    EXPECT_EQ(hud->text, "one");
}

TEST_F(MessageListTest, PrefixedMessagesStayBelow272Bytes) {
    Read({"LONG 1 " + std::string(200, 'b')});
    list.QueueWithPrefix(std::string(100, 'a').c_str(), 0, 0, 10);
    ASSERT_EQ(list.queue.size(), 1u);
    // The prefix and text come to 100 + 200 = 300 bytes and are cut to 271, which leaves room for
    // a terminator within 272.
    EXPECT_EQ(list.queue.front().text.size(), 271u);
}

// The match's messages reach the HUD's list through the port; before the
// list exists they are dropped.
TEST_F(MessageListTest, TheMatchPortQueuesIntoTheHudsList) {
    HudMatchMessages port;
    EXPECT_FALSE(port.QueueListed(0, 100));
    port.QueueText("lost", 0, 10);
    auto* installed = new InfoBarMessageList;
    g_GameSingletons[GameSingletons::InfoBarMessages].Reset(installed);
    installed->ReadLines([n = 0](std::string& line) mutable {
        if (n++ > 0) return false;
        line = "GOAL 2 Goal!";
        return true;
    });
    // QueueListed takes the kind from the number on the entry's line, here 2, while QueueByIndex
    // and QueuePrefixed take it from the caller. Index 1 is past the single entry, so the next
    // call reports false and queues nothing.
    EXPECT_TRUE(port.QueueListed(0, 100));
    EXPECT_FALSE(port.QueueListed(1, 100));
    EXPECT_TRUE(port.QueueByIndex(0, 1, 200));
    EXPECT_TRUE(port.QueuePrefixed("Red ", 0, 2, 300));
    port.QueueText("Hidden teams enabled", 0, 1500);
    ASSERT_EQ(installed->queue.size(), 4u);
    const InfoBarMessageList::Pending expected[] = {
        {"Goal!", 2, 100}, {"Goal!", 1, 200}, {"Red Goal!", 2, 300}, {"Hidden teams enabled", 0, 1500}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(installed->queue[i].text, expected[i].text) << i;
        EXPECT_EQ(installed->queue[i].kind, expected[i].kind) << i;
        EXPECT_EQ(installed->queue[i].durationMs, expected[i].durationMs) << i;
    }
    installed->ShowNext(10);
    ASSERT_TRUE(hud->shown);
    port.Clear();
    EXPECT_FALSE(hud->shown);
    EXPECT_TRUE(installed->queue.empty());
    // TearDown clears just the InfoBar slot. A list left in this one would outlive the test, and
    // the check that messages are dropped before a list exists would depend on test order.
    g_GameSingletons[GameSingletons::InfoBarMessages].Destroy();
}

TEST(MessageListFile, IsReadFromTheDataFolderAndAMissingOneIsFatal) {
    writers::TempDir tmp;
    // The file is written under a capital name and loaded by a lower-case one, so the lookup must
    // ignore case. The CRLF ends must not reach the texts.
    writers::WriteFileText(tmp.Path() / "Data" / "INFOBTXT.LST", "# list\r\nHELLO 5 Hello there\r\nX 6\r\n");
    const PathString saved = g_AppContext.dataFolder;
    g_AppContext.dataFolder = ((tmp.Path() / "Data").string() + "\\").c_str();
    InfoBarMessageList list;
    EXPECT_TRUE(list.Load("infobtxt.lst"));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.texts[0], "Hello there");
    EXPECT_EQ(list.GetNumber(1), 6);

    // A blank line, first or not, ends nothing: only the end of the file does.
    writers::WriteFileText(tmp.Path() / "Data" / "blank.lst", "\r\nA 1 One\n\r\n\nB 2 Two");
    InfoBarMessageList blank;
    blank.Load("blank.lst");
    EXPECT_EQ(blank.texts, (std::vector<std::string>{"One", "Two"}));

    testsupport::ReporterCapture capture;
    const std::string fatal = capture.FatalOf([&] { list.Load("missing.lst"); });
    EXPECT_NE(fatal.find("ERROR OPENING INFOBAR LIST FILE "), std::string::npos) << fatal;
    g_AppContext.dataFolder = saved;
}

}  // namespace
