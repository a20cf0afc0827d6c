// The key configuration: capturing a key for an action, the keys refused,
// and what OK and Cancel leave in the keyboard device and the settings file.
#include <memory>

#include "app/core/IniFile.h"
#include "frontend/KeyConfigScreen.h"
#include "render/Bitmap.h"
#include "scene/GamepadMapping.h"
#include "scene/ObjectDef.h"
#include "tests/frontend/ScreensFixture.h"

namespace fetest {
namespace {

// Listed in device order, the order of g_KeyBindings. The screen numbers its slots differently:
// device entry 4 (83) is slot 5 and device entry 9 (69) is slot 4.
constexpr uint32_t kDefaultKeys[kKeyBindingCount] = {38, 40, 37, 39, 83, 68, 32, 67, 70, 69};
// The sample's key pictures: a waiting slot is red, a key grey.
constexpr uint32_t kWaiting = 0x802020;
constexpr uint32_t kShown = 0x505050;
// Slot numbers on the screen, which are also the widget indexes of the action buttons. They must
// not be used to index g_KeyBindings.
constexpr int kAttack = 5;
constexpr int kJump = 4;

class KeyConfigTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        std::copy(std::begin(kDefaultKeys), std::end(kDefaultKeys), g_KeyBindings);
        def.name = "Keyboard";
        def.modelFile = "null";
        def.typeCode = 20;
        device = std::make_unique<KeyboardDeviceObj>(86, &def);
        // The global is set before the screen is made, and TearDown clears it before the device is
        // released.
        g_KeyboardDevice = device.get();
        // The device wrote its keys when it was made; the test looks at what the screen writes.
        std::filesystem::remove(QuobeIniPath());
        g_AppContext.appState = kAppStateKeyConfig;
        screen = Show(new KeyConfigScreen);
    }
    void TearDown() override {
        // The screen goes first, while the keyboard device still exists; then the global pointer
        // is cleared, and only then is the device deleted.
        g_GameSingletons[GameSingletons::CurrentScreen].Destroy();
        g_KeyboardDevice = nullptr;
        device.reset();
        // The bindings are global, so a test that pressed OK would otherwise pass its keys on to
        // later tests.
        std::copy(std::begin(kDefaultKeys), std::end(kDefaultKeys), g_KeyBindings);
        ScreensTest::TearDown();
    }
    uint32_t KeyColour(int slot) const {
        const DIBitmap* b = screen->GetWidget(KeyConfigScreen::kFirstKeyPicture + slot)->FrameAt(0).bitmap;
        // Reads the pixel at (1, 1), one in from the corner. A missing picture gives 0, which
        // matches neither of the two colours.
        return b ? b->pixels[size_t(b->width) + 1] : 0;
    }

    // Declared before the device, so it is destroyed after it.
    ObjectDef def;
    std::unique_ptr<KeyboardDeviceObj> device;
    KeyConfigScreen* screen = nullptr;
};

TEST_F(KeyConfigTest, SlotsShowTheDeviceKeysInTheirOrder) {
    const uint32_t slots[KeyConfigScreen::kSlots] = {38, 40, 37, 39, 69, 83, 68, 67, 32, 70};
    for (int slot = 0; slot < KeyConfigScreen::kSlots; ++slot) {
        // The working bindings are kept in slot order, which is why the expected list differs from
        // kDefaultKeys.
        EXPECT_EQ(g_WorkingKeyBindings[slot], slots[slot]) << slot;
        EXPECT_EQ(KeyColour(slot), kShown) << slot;
    }
    EXPECT_STREQ(KeyConfigScreen::KeyPicture('Q'), "keyq");
    EXPECT_STREQ(KeyConfigScreen::KeyPicture(221), "keyrbrk");
    // Keys without a picture of their own share "key-", and the capture refuses them.
    EXPECT_STREQ(KeyConfigScreen::KeyPicture(116), "key-");
}

TEST_F(KeyConfigTest, AClickedActionTakesTheNextFreeKey) {
    ClickWidget(screen, kAttack);
    // The pending index names the picture widget and not the action button that was clicked.
    EXPECT_EQ(screen->PendingIndex(), KeyConfigScreen::kFirstKeyPicture + kAttack);
    EXPECT_EQ(KeyColour(kAttack), kWaiting);
    EXPECT_TRUE(screen->GetWidget(kAttack)->IsHeld());
    Key(screen, 'Q');
    EXPECT_EQ(g_WorkingKeyBindings[kAttack], uint32_t('Q'));
    EXPECT_EQ(KeyColour(kAttack), kShown);
    EXPECT_FALSE(screen->GetWidget(kAttack)->IsHeld());
    EXPECT_TRUE(Sounds().empty());
    // The device keeps its keys until OK.
    EXPECT_EQ(g_KeyBindings[4], 83u);
}

TEST_F(KeyConfigTest, KeysTakenOrWithoutAPictureAreRefused) {
    const struct {
        int key;
        const char* why;
    } refused[] = {{38, "bound to forward"}, {116, "F5 has no picture"}, {'A' + 32, "not a key code"}};
    ClickWidget(screen, kAttack);
    // One click serves the whole loop: a refused key plays the sound, leaves the binding alone and
    // keeps the slot waiting for the next try.
    for (const auto& r : refused) {
        Sounds().clear();
        Key(screen, r.key);
        EXPECT_EQ(Sounds(), std::vector<int>{KeyConfigScreen::kRefusedSound}) << r.why;
        EXPECT_EQ(g_WorkingKeyBindings[kAttack], 83u) << r.why;
        EXPECT_TRUE(screen->GetWidget(kAttack)->IsHeld()) << r.why;
    }
    // Its own key again is no change and no refusal.
    Sounds().clear();
    Key(screen, 83);
    EXPECT_TRUE(Sounds().empty());
    EXPECT_FALSE(screen->GetWidget(kAttack)->IsHeld());
}

TEST_F(KeyConfigTest, TabAndEscapeStopWaitingAndEscapeAloneOpensTheMenu) {
    for (int key : {9, 27}) {
        // The click puts the slot into waiting, so Escape only ends the capture. The Escape after
        // the loop finds no waiting slot and opens the pause menu.
        ClickWidget(screen, kJump);
        Key(screen, key);
        EXPECT_EQ(g_WorkingKeyBindings[kJump], 69u) << key;
        EXPECT_EQ(KeyColour(kJump), kShown) << key;
        EXPECT_EQ(State(), kAppStateKeyConfig) << key;
    }
    Key(screen, 27);
    EXPECT_EQ(State(), kAppStatePauseMinimal);
}

TEST_F(KeyConfigTest, ASecondActionRestoresTheFirstPicture) {
    ClickWidget(screen, kJump);
    // Only one slot can wait at a time. The second click gives up the first capture, and the key
    // that follows goes to the second action alone.
    ClickWidget(screen, kAttack);
    EXPECT_EQ(KeyColour(kJump), kShown);
    EXPECT_EQ(KeyColour(kAttack), kWaiting);
    EXPECT_FALSE(screen->GetWidget(kJump)->IsHeld());
    Key(screen, 'Z');
    EXPECT_EQ(g_WorkingKeyBindings[kAttack], uint32_t('Z'));
    EXPECT_EQ(g_WorkingKeyBindings[kJump], 69u);
}

TEST_F(KeyConfigTest, OkStoresAllTenInDeviceOrderAndCancelNothing) {
    ClickWidget(screen, kJump);
    Key(screen, 'J');
    ClickWidget(screen, KeyConfigScreen::kCancel);
    EXPECT_EQ(State(), kAppStateGameConfig);
    EXPECT_EQ(g_KeyBindings[9], 69u);
    // SetUp removed the file after the device was made, so its absence shows that Cancel wrote
    // nothing.
    EXPECT_FALSE(std::filesystem::exists(QuobeIniPath()));

    // Cancel has changed the state, so the state and the screen are set up again for the OK half
    // of the test.
    g_AppContext.appState = kAppStateKeyConfig;
    screen = Show(new KeyConfigScreen);
    ClickWidget(screen, kJump);
    Key(screen, 'J');
    ClickWidget(screen, kAttack);
    Key(screen, 'K');
    ClickWidget(screen, KeyConfigScreen::kOkay);
    EXPECT_EQ(State(), kAppStateGameConfig);
    // Device order again: attack's new key lands in entry 4 and jump's in entry 9.
    const uint32_t expected[kKeyBindingCount] = {38, 40, 37, 39, 'K', 68, 32, 67, 70, 'J'};
    for (int i = 0; i < kKeyBindingCount; ++i) {
        EXPECT_EQ(g_KeyBindings[i], expected[i]) << i;
        // The default of -1 equals no expected key, so a missing entry fails the comparison.
        EXPECT_EQ(ReadIniInt("Keys", KeyBindingNames[i], -1), int32_t(expected[i])) << KeyBindingNames[i];
    }
    // The saved copy is indexed by slot, unlike g_KeyBindings.
    EXPECT_EQ(g_SavedKeyBindings[kJump], uint32_t('J'));
}

TEST_F(KeyConfigTest, PromptsSitBesideTheKeysOfBoundButtons) {
    const auto prompts = KeyConfigScreen::MakePrompts();
    // The sample's "keyv" is 60 x 30: 60 - (3 * 15) / 4 = 49 to the right, 3 up, size 15.
    ASSERT_EQ(prompts.size(), 10u);
    EXPECT_EQ(prompts[0].button, "StickUp");
    // 45 / 4 is cut to 11, which gives the 49.
    EXPECT_EQ(prompts[0].x, 261 + 49);
    EXPECT_EQ(prompts[0].y, 112 - 3);
    EXPECT_EQ(prompts[0].size, 15);
    EXPECT_EQ(prompts[4].button, "B");  // jump
    EXPECT_EQ(prompts[5].button, "A");  // attack
    EXPECT_EQ(prompts[8].button, "RightTrigger");
    // This takes an action in device order: entry 6 holds key 32, which the screen shows in slot
    // 8, hence the same button as prompts[8].
    EXPECT_STREQ(KeyConfigScreen::PromptNameForAction(6), "RightTrigger");
    EXPECT_STREQ(KeyConfigScreen::FindGamepadButtonFor("quickshot"), "RightShoulder");
    // An action name that is not known gives a null pointer, so callers have to check the result.
    EXPECT_EQ(KeyConfigScreen::FindGamepadButtonFor("Dance"), nullptr);
}

}  // namespace
}  // namespace fetest
