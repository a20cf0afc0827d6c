/*
 * Drives a keyboard device with key presses, releases and ticks at chosen times and checks the
 * commands it delivers. A recording handler stores them in Deliveries(), which Commands() reads
 * and empties after a step. The clock is fixed, because the time between events decides between a
 * tap, a double tap and a hold. The other tests look at the event table behind these decisions,
 * the word of held keys, and how bindings travel between g_KeyBindings, the device's slots and the
 * Keys section of the ini file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/core/IniFile.h"
#include "scene/DeviceObjects.h"
#include "tests/scene/SceneFixture.h"
#include "tests/support/ParamName.h"

namespace scenetest {
namespace {

// In binding order, which is not slot order: Attack (83) is binding 4 but slot 5, SpeedBurst (68)
// is binding 5 but slot 4. The last two bindings have no slot in the device.
constexpr uint32_t kDefaultBindings[kKeyBindingCount] = {38, 40, 37, 39, 83, 68, 32, 67, 70, 69};

enum : int {
    kUp = 38,
    kDown = 40,
    kLeft = 37,
    kRight = 39,
    kKeyS = 83,  // Attack
    kKeyD = 68,  // SpeedBurst
    kSpace = 32,
    kKeyC = 67,  // Pass
};

// A keyboard device on the fixed clock whose key commands are recorded.
class KeyboardDeviceTest : public SceneTest {
protected:
    // The bindings must be in place before the device is built, since its slots are filled from
    // them. The handler is added last and listens for key commands alone.
    void SetUp() override {
        SceneTest::SetUp();
        std::copy(std::begin(kDefaultBindings), std::end(kDefaultBindings), g_KeyBindings);
        def = NullDef("Keyboard", 20);
        device = std::make_unique<KeyboardDeviceObj>(86, &def);
        handler = std::make_unique<RecordingHandler>(device.get(), kKeyCommandMessage);
        device->AddMessageHandler(handler.get());
    }
    void TearDown() override {
        device.reset();
        std::copy(std::begin(kDefaultBindings), std::end(kDefaultBindings), g_KeyBindings);
        SceneTest::TearDown();
    }
    // Commands delivered since the last call.
    std::vector<int> Commands() {
        std::vector<int> out;
        for (const Delivery& d : Deliveries()) {
            // 86 is the id the device was built with.
            EXPECT_EQ(d.sender, 86);
            out.push_back(d.value);
        }
        Deliveries().clear();
        return out;
    }
    // Moves the clock and nothing else; a hold is noticed when a 't' step runs UpdateHeldKeys.
    void At(int ms) { g_FixedClockMs = ms; }

    ObjectDef def;
    std::unique_ptr<KeyboardDeviceObj> device;
    std::unique_ptr<RecordingHandler> handler;
};

// One step of a key script: at a time, press or release a key (or run the
// held-key tick), with the result and the commands it must give.
struct KeyStep {
    int ms;
    char action;  // 'd' down, 'u' up, 't' tick
    int key;
    // In the scripts 1 means a command was delivered, 0 that none was, and -1 that the key is not
    // bound.
    int result;
    std::vector<int> commands;
};
struct KeyScript {
    const char* name;
    std::vector<KeyStep> steps;
};
std::ostream& operator<<(std::ostream& out, const KeyScript& s) {
    return out << s.name;
}

class KeyScriptTest : public KeyboardDeviceTest, public ::testing::WithParamInterface<KeyScript> {};

TEST_P(KeyScriptTest, DeliversTheScriptedCommands) {
    // The device was made at 1000 ms: every key counts as released at 1050.
    for (const KeyStep& step : GetParam().steps) {
        At(step.ms);
        // Stays 0 for a tick, so a command given by a tick shows in the command list only.
        int result = 0;
        if (step.action == 'd') result = device->OnKeyDown(step.key);
        if (step.action == 'u') result = device->OnKeyUp(step.key);
        if (step.action == 't') device->UpdateHeldKeys();
        EXPECT_EQ(result, step.result) << step.action << " " << step.key << " at " << step.ms;
        EXPECT_EQ(Commands(), step.commands) << step.action << " " << step.key << " at " << step.ms;
    }
}

// A double tap needs a short first press and a short gap: held 100 ms with a gap of 200 counts,
// while a gap of 250 or a first press of 250 does not. A press at 1100 is a double tap because its
// gap from 1050 is 50. Holding Stop gives command 8 once more than 250 ms have passed, so at 2251
// and not at 2250. Attack released after 249 ms gives 12, after 250 nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyScriptTest,
    ::testing::Values(
        KeyScript{"SingleForwardGivesNothing", {{2000, 'd', kUp, 0, {}}, {2400, 'u', kUp, 0, {}}}},
        KeyScript{"DoubleTapRotateLeft",
                  {{2000, 'd', kLeft, 0, {}}, {2100, 'u', kLeft, 0, {}}, {2300, 'd', kLeft, 1, {17}}}},
        KeyScript{"SlowSecondPressIsNoDoubleTap",
                  {{2000, 'd', kLeft, 0, {}}, {2100, 'u', kLeft, 0, {}}, {2350, 'd', kLeft, 0, {}}}},
        KeyScript{"LongFirstPressIsNoDoubleTap",
                  {{2000, 'd', kLeft, 0, {}}, {2250, 'u', kLeft, 0, {}}, {2300, 'd', kLeft, 0, {}}}},
        KeyScript{"PressSoonAfterCreationIsADoubleTap", {{1100, 'd', kDown, 1, {10}}}},
        KeyScript{"HoldingStopGivesEightOnce",
                  {{2000, 'd', kDown, 0, {}},
                   {2250, 't', 0, 0, {}},
                   {2251, 't', 0, 0, {8}},
                   {2400, 't', 0, 0, {}},
                   {2500, 'u', kDown, 0, {}}}},
        KeyScript{"StopReleasedEarlyGivesNothing",
                  {{2000, 'd', kDown, 0, {}}, {2200, 'u', kDown, 0, {}}, {2600, 't', 0, 0, {}}}},
        KeyScript{"ShortAttackRelease", {{2000, 'd', kKeyS, 1, {11}}, {2249, 'u', kKeyS, 1, {12}}}},
        KeyScript{"AttackReleasedAt250IsLong", {{2000, 'd', kKeyS, 1, {11}}, {2250, 'u', kKeyS, 0, {}}}},
        KeyScript{"RepeatedKeyDownChangesNothing",
                  {{2000, 'd', kKeyS, 1, {11}}, {2010, 'd', kKeyS, 0, {}}, {2100, 'u', kKeyS, 1, {12}}}},
        KeyScript{"PassWhileShootHeldGivesNothing",
                  {{2000, 'd', kSpace, 1, {22}}, {2500, 'd', kKeyC, 0, {}}, {3000, 'u', kKeyC, 1, {25}}}},
        KeyScript{"TurnsWithAttackHeld",
                  {{2000, 'd', kKeyS, 1, {11}},
                   {2500, 'd', kLeft, 1, {13}},
                   {3000, 'u', kLeft, 0, {}},
                   {3500, 'd', kUp, 1, {15}}}},
        KeyScript{"RotateReleasedWhileStopHeld",
                  {{2000, 'd', kDown, 0, {}},
                   {2100, 'd', kRight, 0, {}},
                   {2200, 'u', kRight, 1, {8}},
                   {2900, 'd', kRight, 0, {}},
                   {3500, 'u', kRight, 1, {8}}}},
        KeyScript{"SpeedBurstPressAndRelease", {{2000, 'd', kKeyD, 1, {20}}, {2600, 'u', kKeyD, 1, {21}}}},
        KeyScript{"ADoubleTapReleasedCountsAsShort",
                  {{2000, 'd', kKeyD, 1, {20}},
                   {2100, 'u', kKeyD, 1, {21}},
                   {2200, 'd', kKeyD, 1, {20}},
                   {2300, 'u', kKeyD, 1, {21}}}},
        KeyScript{"UnboundKeyIsRefused", {{2000, 'd', 'Q', -1, {}}, {2100, 'u', 'Q', -1, {}}}}),
    testsupport::NameFrom<&KeyScript::name>());

// Bit n stands for slot n, so Forward is 0x01 and Attack in slot 5 is 0x20, together 0x21.
// GetHeldBefore gives the word as it was before the latest change.
TEST_F(KeyboardDeviceTest, HeldWordFollowsTheSlots) {
    At(2000);
    device->OnKeyDown(kUp);
    device->OnKeyDown(kKeyS);
    EXPECT_EQ(device->GetHeldKeys(), 0x21u);
    EXPECT_EQ(device->GetHeldBefore(), 0x01u);
    device->OnKeyUp(kUp);
    EXPECT_EQ(device->GetHeldKeys(), 0x20u);
    EXPECT_EQ(device->GetHeldBefore(), 0x21u);
}

// RepeatKey takes a slot number, not a key code. A repeated OnKeyDown on a held key gives nothing,
// while this delivers the press command again without a release.
TEST_F(KeyboardDeviceTest, RepeatTakesAHeldKeyAgain) {
    At(2000);
    EXPECT_EQ(device->RepeatKey(4), -1);  // not held
    EXPECT_EQ(device->RepeatKey(8), -1);  // no such slot
    device->OnKeyDown(kKeyD);
    // Drops the 20 from the press itself, so the one checked below comes from the repeat.
    Commands();
    At(3000);
    EXPECT_EQ(device->RepeatKey(4), 1);
    EXPECT_EQ(Commands(), std::vector<int>{20});
}

TEST_F(KeyboardDeviceTest, TheEventTableIsGroupedByKeySlot) {
    KeyInputSet* set = device->GetCurrentSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(device->GetSetCount(), 1);
    EXPECT_EQ(set->keyCount, 8);
    EXPECT_EQ(set->eventCount, 25);
    // Group g holds the events of slot g - 1, and group 0, for no key, stays empty. The press
    // counts add up to 14 and the release counts to 11, which makes the 25 events.
    const int downCounts[kKeyGroupCount] = {0, 3, 3, 2, 2, 1, 1, 1, 1};
    const int upCounts[kKeyGroupCount] = {0, 0, 0, 2, 2, 2, 1, 2, 2};
    for (int g = 0; g < kKeyGroupCount; ++g) {
        EXPECT_EQ(set->downCount[g], downCounts[g]) << g;
        EXPECT_EQ(set->upCount[g], upCounts[g]) << g;
    }
    // A press event's own key becomes required; the don't-care keys leave the mask.
    const KeyInputEvent& passPress = set->downList[8][0];
    EXPECT_EQ(passPress.required, 0x80u);
    EXPECT_EQ(passPress.mask, 0xFFFFFFC0u | 0x80u);
    EXPECT_EQ(passPress.command, 24u);
    const uint16_t slotKeys[kKeySlotCount] = {38, 40, 37, 39, 68, 83, 32, 67};
    for (int s = 0; s < kKeySlotCount; ++s) EXPECT_EQ(set->keys[s], slotKeys[s]) << s;
}

// Gives the highest set bit counted from 1: 0x81 has bits 0 and 7 and gives 8. Bit 15 and above
// are ignored, so 0x8000 gives 0 and 0x80000020 gives 6.
TEST(KeyGroupIndexTest, HighestOfTheLowFifteenBits) {
    const struct {
        uint32_t bits;
        int group;
    } cases[] = {{0, 0},       {1, 1},      {0x80, 8},    {0x81, 8},
                 {0x4000, 15}, {0x8000, 0}, {0x10001, 1}, {0x80000020, 6}};
    for (auto c : cases) EXPECT_EQ(KeyGroupIndex(c.bits), c.group) << c.bits;
}

TEST_F(KeyboardDeviceTest, BindingsAreWrittenToTheIniAndReadBack) {
    const uint32_t keys[kKeyBindingCount] = {87, 88, 65, 68, 74, 75, 76, 77, 78, 79};
    // The ten bindings are one write of the settings file, from its one parse.
    const size_t parses = IniFile::ParseCount();
    device->SetKeyBindings(keys, kKeyBindingCount);
    EXPECT_LE(IniFile::ParseCount() - parses, 1u);
    EXPECT_EQ(ReadIniInt("Keys", "Forward", 0), 87);
    EXPECT_EQ(ReadIniInt("Keys", "Attack", 0), 74);
    EXPECT_EQ(ReadIniInt("Keys", "Jump", 0), 79);
    // Slots 4 and 5 take bindings 5 (SpeedBurst) and 4 (Attack).
    EXPECT_EQ(device->GetCurrentSet()->keys[4], 75);
    EXPECT_EQ(device->GetCurrentSet()->keys[5], 74);
    // Binding 8 is stored although no slot uses it.
    EXPECT_EQ(KeyboardDeviceObj::GetKeyBindings()[8], 78u);

    // A new device reads the section back.
    std::copy(std::begin(kDefaultBindings), std::end(kDefaultBindings), g_KeyBindings);
    ObjectDef other = NullDef("Keyboard", 20);
    KeyboardDeviceObj again(86, &other);
    EXPECT_TRUE(std::equal(std::begin(keys), std::end(keys), g_KeyBindings));
    EXPECT_EQ(again.OnKeyDown(74), 1);  // Attack
}

// Entries are judged one by one: 300, 0 and -5 leave the defaults standing, and 81 for Pass is
// still taken.
TEST_F(KeyboardDeviceTest, IniValuesOutsideTheKeyRangeKeepTheBinding) {
    WriteIniString("Keys", "Forward", "300");
    WriteIniString("Keys", "Stop", "0");
    WriteIniString("Keys", "Shoot", "-5");
    WriteIniString("Keys", "Pass", "81");
    const uint32_t* read = ReadKeyBindings();
    EXPECT_EQ(read[0], 38u);
    EXPECT_EQ(read[1], 40u);
    EXPECT_EQ(read[6], 32u);
    EXPECT_EQ(read[7], 81u);
}

TEST_F(KeyboardDeviceTest, FewerBindingsTouchOnlyTheSlotsGiven) {
    const uint32_t keys[5] = {87, 88, 65, 68, 74};
    // The count is of bindings, not slots. Five of them reach slots 0 to 3 and 5, with slot 4 left
    // out between.
    device->SetKeyBindings(keys, 5);
    const KeyInputSet* set = device->GetCurrentSet();
    EXPECT_EQ(set->keys[0], 87);
    EXPECT_EQ(set->keys[5], 74);  // Attack, binding 4
    EXPECT_EQ(set->keys[4], 68);  // SpeedBurst, binding 5, was not given and keeps its key
    EXPECT_EQ(g_KeyBindings[5], 68u);
    EXPECT_EQ(ReadIniInt("Keys", "SpeedBurst", -1), 68);  // written by the construction
    EXPECT_EQ(ReadIniInt("Keys", "Attack", -1), 74);
}

// Setting the same keys again clears it too. The bits name slots, so one kept across a change
// could stand for a key that is no longer bound there.
TEST_F(KeyboardDeviceTest, ChangingBindingsClearsTheHeldWord) {
    At(2000);
    device->OnKeyDown(kUp);
    device->SetKeyBindings(kDefaultBindings, kKeyBindingCount);
    EXPECT_EQ(device->GetHeldKeys(), 0u);
}

}  // namespace
}  // namespace scenetest
