/*
 * Lets the player rebind ten actions through a working copy of the keyboard bindings. The
 * constructor copies the device's keys into slot order; a click on an action blanks its key
 * picture and makes it wait, and the next acceptable key goes into the working copy. OK writes the
 * copy back to the device, while Cancel leaves without doing so. Slots follow the order of the
 * buttons on the screen and bindings the order of the device, so each passage between the two goes
 * through kButtons.
 */
#include "frontend/KeyConfigScreen.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "app/core/AppContext.h"
#include "base/CaseBlind.h"
#include "frontend/FrontEndFlow.h"
#include "frontend/ScreenArt.h"
#include "scene/DeviceObjects.h"
#include "scene/GamepadMapping.h"

// Both arrays are indexed by slot, not by device binding.
uint32_t g_WorkingKeyBindings[KeyConfigScreen::kSlots] = {};
uint32_t g_SavedKeyBindings[KeyConfigScreen::kSlots] = {};

namespace {

constexpr int kMessageLeftUp = 514;
constexpr int kKeyTab = 9;
constexpr int kKeyEscape = 27;

struct ActionButton {
    const char* art;
    int x, y;
    int binding;  // the device binding it edits; -1 for OK and Cancel
};
// The position in this table is the widget index, and for the first ten also the slot. Slot 4, for
// instance, edits binding 9. Those ten hold each binding from 0 to 9 exactly once, which OnCommand
// needs to fill the whole key array.
constexpr ActionButton kButtons[12] = {
    {"OPFRWD", 122, 113, 0},  {"OPSTOP", 173, 152, 1},  {"ROTALT", 75, 190, 2},   {"ROTART", 56, 228, 3},
    {"OPJUMP", 52, 264, 9},   {"ATTACK", 389, 114, 4},  {"BURST", 388, 152, 5},   {"OPPASS", 386, 188, 7},
    {"OPPSHOT", 386, 226, 6}, {"OPQSHOT", 386, 264, 8}, {"OPOKAY", 170, 305, -1}, {"OPCANC", 344, 305, -1},
};
constexpr int kKeyPictureX[KeyConfigScreen::kSlots] = {261, 261, 261, 261, 262, 330, 330, 330, 330, 330};
constexpr int kKeyPictureY[KeyConfigScreen::kSlots] = {112, 150, 188, 226, 264, 112, 150, 188, 226, 264};

struct KeyArt {
    uint32_t key;
    const char* picture;
};
// Together with the letters this table decides which keys can be bound, since OnKey refuses a key
// without a picture. A new key needs an entry here.
constexpr KeyArt kKeyArt[] = {
    {37, "keyarlt"},  {39, "keyarrt"},  {38, "keyarup"},  {40, "keyardn"},  {33, "keypgup"},
    {34, "keypgdn"},  {32, "keyspac"},  {16, "keyshif"},  {9, "keytab"},    {13, "keyentr"},
    {36, "keyhome"},  {35, "keyend"},   {8, "keyback"},   {17, "keyctrl"},  {45, "keyins"},
    {46, "keydel"},   {106, "keyastr"}, {111, "keyfrsl"}, {220, "keybasl"}, {188, "keycoma"},
    {186, "keysemi"}, {190, "keyperi"}, {219, "keylbrk"}, {221, "keyrbrk"},
};
constexpr const char* kLetterArt[26] = {
    "keya", "keyb", "keyc", "keyd", "keye", "keyf", "keyg", "keyh", "keyi", "keyj", "keyk", "keyl", "keym",
    "keyn", "keyo", "keyp", "keyq", "keyr", "keys", "keyt", "keyu", "keyv", "keyw", "keyx", "keyy", "keyz"};
constexpr const char* kNoKey = "key-";

// The gamepad actions of slots 4 to 9, and of bindings 4 to 9.
constexpr const char* kSlotActions[6] = {"Jump", "Attack", "SpeedBurst", "Pass", "Shoot", "QuickShot"};
// The same six actions in binding order: slot 4 and binding 9 both come to "Jump".
constexpr const char* kBindingActions[6] = {"Attack", "SpeedBurst", "Shoot", "Pass", "QuickShot", "Jump"};
constexpr const char* kStickPrompts[4] = {"StickUp", "StickDown", "StickLeft", "StickRight"};

bool InTable(uint32_t key) {
    // Comparing pointers is enough, because KeyPicture returns kNoKey itself for an unknown key.
    return KeyConfigScreen::KeyPicture(key) != kNoKey;
}

}  // namespace

std::vector<ControllerPrompt> KeyConfigScreen::MakePrompts() {
    int32_t size[2];
    MenuArtSize("keyv", size);
    const int w = size[0], h = size[1];
    std::vector<ControllerPrompt> prompts;
    for (int slot = 0; slot < KeyConfigScreen::kSlots; ++slot) {
        const char* name =
            slot < 4 ? kStickPrompts[slot] : KeyConfigScreen::FindGamepadButtonFor(kSlotActions[slot - 4]);
        // The four stick directions have fixed names; an action with no gamepad button gets no
        // prompt.
        if (!name) continue;
        // Places the prompt near the top right corner of the key picture. For a picture 60 wide
        // and 40 high it goes 45 to the right of the picture's left edge and 5 above its top, with
        // a size value of 20.
        prompts.push_back({name, float(kKeyPictureX[slot] + w - (3 * (h / 2)) / 4),
                           float(kKeyPictureY[slot] - h / 8), float(h / 2)});
    }
    return prompts;
}

const char* KeyConfigScreen::KeyPicture(uint32_t key) {
    if (key >= 'A' && key <= 'Z') return kLetterArt[key - 'A'];
    for (const KeyArt& art : kKeyArt)
        if (art.key == key) return art.picture;
    return kNoKey;
}

int KeyConfigScreen::SlotBinding(int slot) {
    return slot >= 0 && slot < kSlots ? kButtons[slot].binding : -1;
}

const char* KeyConfigScreen::FindGamepadButtonFor(const char* action) {
    for (int i = 0; i < GetGamepadButtonCount(); ++i) {
        // The first button bound to the action wins, whatever the case of the name; entries
        // without an action or a button are passed over.
        const GamepadBindingInfo info = GetGamepadBinding(i);
        if (info.action && info.button && EqualsNoCase(info.action, action)) return info.button;
    }
    return nullptr;
}

const char* KeyConfigScreen::PromptNameForAction(int binding) {
    if (binding >= 0 && binding < 4) return kStickPrompts[binding];
    if (binding >= 4 && binding < kSlots) return FindGamepadButtonFor(kBindingActions[binding - 4]);
    return nullptr;
}

KeyConfigScreen::KeyConfigScreen() {
    LoadBackground("KEYOPS");
    // The twelve buttons come first and the ten key pictures after them, so the picture of a slot
    // is at kFirstKeyPicture plus the slot.
    lastIndex = kFirstKeyPicture + kSlots - 1;
    for (const ActionButton& b : kButtons) {
        int32_t size[2];
        MenuArtSize(b.art, size);
        AddButtonArt(AddWidget<ButtonWidget>(
                         {.rect = {b.x, b.y, size[0], size[1]}, .frames = kIdleHoverHeldFrames, .group = 2}),
                     b.art, "R", "D");
    }
    const uint32_t* device = KeyboardDeviceObj::GetKeyBindings();
    for (int slot = 0; slot < kSlots; ++slot) {
        // The device's array is in binding order, so slot 4 takes its key from device[9].
        g_WorkingKeyBindings[slot] = device[kButtons[slot].binding];
        g_SavedKeyBindings[slot] = g_WorkingKeyBindings[slot];
    }
    for (int slot = 0; slot < kSlots; ++slot)
        AddArtFrame(AddWidget<DisplayWidget>({.rect = {kKeyPictureX[slot], kKeyPictureY[slot]}}),
                    KeyPicture(g_WorkingKeyBindings[slot]));
    CheckWidgets();
    SetControllerPrompts(MakePrompts());
}

KeyConfigScreen::~KeyConfigScreen() {
    // The prompts are set outside this object, so they are emptied here or they would outlast the
    // screen.
    SetControllerPrompts({});
}

int KeyConfigScreen::FindHeldIndex() const {
    for (int i = 0; i <= lastIndex; ++i)
        if (widgets[i] && widgets[i]->IsHeld()) return i;
    return -1;
}

void KeyConfigScreen::ShowKey(int slot, const char* picture) {
    Widget* w = widgets[kFirstKeyPicture + slot].get();
    // The old picture is released first, so that the new one does not join it as a further frame.
    w->ReleaseFrames();
    AddArtFrame(w, picture);
    w->SetDirty(1);
}

void KeyConfigScreen::OnCommand(int message, int index) {
    if (message != kMessageLeftUp || index < 0 || index > kCancel) return;
    if (index == kOkay) {
        std::copy(std::begin(g_WorkingKeyBindings), std::end(g_WorkingKeyBindings), g_SavedKeyBindings);
        if (g_KeyboardDevice) {
            // Puts the keys back into binding order for the device: the key of slot 4 goes to
            // keys[9].
            uint32_t keys[kSlots];
            for (int slot = 0; slot < kSlots; ++slot)
                keys[kButtons[slot].binding] = g_WorkingKeyBindings[slot];
            g_KeyboardDevice->SetKeyBindings(keys, kSlots);
        }
        SetFrontEndState(kAppStateGameConfig);
        return;
    }
    // The edits were made in the working copy alone, so the device keeps its keys and the next
    // visit starts from them.
    if (index == kCancel) {
        SetFrontEndState(kAppStateGameConfig);
        return;
    }
    // One slot waits at a time. If slot 2 is waiting and slot 5 is clicked, slot 2 gets the
    // picture of its unchanged key back before slot 5 is blanked.
    if (pendingIndex >= kFirstKeyPicture && pendingIndex != kFirstKeyPicture + index) {
        const int waiting = pendingIndex - kFirstKeyPicture;
        ShowKey(waiting, KeyPicture(g_WorkingKeyBindings[waiting]));
    }
    ShowKey(index, kNoKey);
    pendingIndex = kFirstKeyPicture + index;
    Refresh();
}

int KeyConfigScreen::OnKey(int key) {
    const int held = FindHeldIndex();
    // With nothing held, or OK or Cancel held, there is no slot to bind and the key is left alone.
    if (held < 0 || held >= kSlots) return 0;
    // Tab and Escape assign nothing: they end the wait, and the slot shows its former key again.
    if (key != kKeyTab && key != kKeyEscape) {
        const uint32_t code = static_cast<uint32_t>(key);
        bool taken = false;
        // The held slot is left out of the search, so pressing the key it already has is accepted.
        for (int slot = 0; slot < kSlots; ++slot)
            if (slot != held && g_WorkingKeyBindings[slot] == code) taken = true;
        // After a refusal the slot stays held and blank, so the player can try another key at
        // once.
        if (taken || !InTable(code)) {
            PlayFrontEndSound(kRefusedSound);
            return 1;
        }
        g_WorkingKeyBindings[held] = code;
    }
    ShowKey(held, KeyPicture(g_WorkingKeyBindings[held]));
    pendingIndex = -1;
    // Letting go of the button ends the wait; while it was held, the next key would be bound to
    // this slot too.
    widgets[held]->SetHeld(0);
    widgets[held]->SetDirty(1);
    Refresh();
    return 1;
}
