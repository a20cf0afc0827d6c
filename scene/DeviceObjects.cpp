/*
 * Turns presses and releases of eight key slots into numbered commands, handed straight to the
 * device's own message handlers. InitKeyInput sorts the built-in events into a press list and a
 * release list per key; OnKeyDown and OnKeyUp scan the list of the key that changed and compare
 * the held word with each event's chord. A hold event is only armed on the press, and
 * UpdateHeldKeys sends it on a later tick. The bindings sit in one global table, loaded from and
 * saved to the settings file.
 */
#include "scene/DeviceObjects.h"

#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/GameClock.h"
#include "app/core/IniFile.h"
#include "scene/Match.h"
#include "scene/Sceneman.h"

namespace {

// Each value is 1 shifted left by the key's slot number, so this order must agree with
// KeySlotToBinding.
enum : uint32_t {
    kForward = 0x01,
    kStop = 0x02,
    kRotateLeft = 0x04,
    kRotateRight = 0x08,
    kSpeedBurst = 0x10,
    kAttack = 0x20,
    kShoot = 0x40,
    kPass = 0x80,
    kAllSlots = 0xFF,
};

constexpr uint32_t kHoldBit = 0x20000000u;
// A release compares without its double-tap bits; the short and release bits stay.
constexpr uint32_t kReleaseCompareBits = 0xC0007FFFu;

// kStop gives 0x00020002. Being above 0xFFFF is what tells OnKeyDown that a press event wants a
// double tap.
constexpr uint32_t DoubleTap(uint32_t key) {
    return key | key << 16;
}
constexpr uint32_t Release(uint32_t key) {
    return key | kKeyEventRelease;
}
constexpr uint32_t ShortRelease(uint32_t key) {
    return key | kKeyEventRelease | kKeyEventShort;
}

// A key code fits the 16-bit slots and names a key (0 is none).
bool InKeyRange(int64_t value) {
    return value > 0 && value < 256;
}

uint32_t MatchNowMs() {
    const Match* match = TheMatch();
    return static_cast<uint32_t>(match ? match->GetMatchTimeMs() : GetGameTimeMs());
}

uint32_t TickMatchTimeMs() {
    const Match* match = TheMatch();
    return static_cast<uint32_t>(match ? match->GetTickMatchTimeMs() : GetGameTimeMs());
}

}  // namespace

// {key flags, chord keys, don't-care keys, command}
const KeyInputEvent DefaultKeyInputEvents[kDefaultKeyEventCount] = {
    {kStop | kHoldBit, 0, kForward | kPass, 8},
    {Release(kRotateRight), kStop, kForward | kPass, 8},
    {ShortRelease(kRotateRight), kStop, kForward | kPass, 8},
    {Release(kRotateLeft), kStop, kForward | kPass, 8},
    {ShortRelease(kRotateLeft), kStop, kForward | kPass, 8},
    {DoubleTap(kForward), 0, kStop | kSpeedBurst | kPass, 9},
    {DoubleTap(kStop), 0, kForward | kSpeedBurst | kPass, 10},
    {kAttack, 0, kAllSlots & ~(kAttack | kShoot), 11},
    {ShortRelease(kAttack), 0, kAllSlots & ~(kAttack | kShoot), 12},
    {kRotateLeft, kAttack, kForward | kStop | kRotateRight | kSpeedBurst | kPass, 13},
    {kRotateRight, kAttack, kForward | kStop | kRotateLeft | kSpeedBurst | kPass, 14},
    {kForward, kAttack, kRotateLeft | kRotateRight | kSpeedBurst | kPass, 15},
    {kStop, kAttack, kForward | kRotateLeft | kRotateRight | kSpeedBurst | kPass, 16},
    {DoubleTap(kRotateLeft), 0, kForward | kRotateRight | kSpeedBurst | kPass, 17},
    {DoubleTap(kRotateRight), 0, kForward | kRotateLeft | kSpeedBurst | kPass, 18},
    {DoubleTap(kForward), kAttack, kRotateLeft | kRotateRight | kSpeedBurst | kPass, 19},
    {kSpeedBurst, 0, kForward | kRotateLeft | kRotateRight | kAttack | kPass, 20},
    {Release(kSpeedBurst), 0, kAllSlots, 21},
    {ShortRelease(kSpeedBurst), 0, kAllSlots, 21},
    {kShoot, 0, kForward | kRotateLeft | kRotateRight | kSpeedBurst | kPass, 22},
    {Release(kShoot), 0, kAllSlots, 23},
    {ShortRelease(kShoot), 0, kAllSlots, 23},
    {kPass, 0, kAllSlots & ~kShoot, 24},
    {Release(kPass), 0, kAllSlots, 25},
    {ShortRelease(kPass), 0, kAllSlots, 25},
};

// Slots 4 and 5 are crossed: slot 4 is the speed burst, binding 5, and slot 5 the attack, binding
// 4. Bindings 8 and 9 have no slot, so they are stored and saved but raise no command here.
const int KeySlotToBinding[kKeySlotCount] = {0, 1, 2, 3, 5, 4, 6, 7};

uint32_t g_KeyBindings[kKeyBindingCount] = {38, 40, 37, 39, 83, 68, 32, 67, 70, 69};

const char* const KeyBindingNames[kKeyBindingCount] = {"Forward",   "Stop",       "RotateLeft", "RotateRight",
                                                       "Attack",    "SpeedBurst", "Shoot",      "Pass",
                                                       "QuickShot", "Jump"};

// kAttack, 0x20, is bit 5 and gives group 6. For a single key the group is its slot plus one,
// which OnKeyDown and OnKeyUp rely on; group 0 is left for events that name no key.
int KeyGroupIndex(uint32_t keyBits) {
    for (int bit = 14; bit >= 0; --bit) {
        if (keyBits & (1u << bit)) return bit + 1;
    }
    return 0;
}

DeviceObject::DeviceObject(int id, ObjectDef* def) : EngineObject(id, def) {
    controlledObject = this;
    messageTarget = this;
}

DeviceObject::~DeviceObject() = default;

// Goes twice over a copy of the table: the first pass counts each group so the lists can be
// allocated to size, the second fills them. Both must skip the same events, or a list would
// overrun. Table order survives inside a group and decides which event is tried first.
bool InitKeyInput(std::unique_ptr<KeyInputSet[]>& sets, int16_t& setCount, DeviceObject* device) {
    sets = std::make_unique<KeyInputSet[]>(1);
    setCount = 1;
    KeyInputSet& set = sets[0];
    set.keyCount = kKeySlotCount;
    set.eventCount = kDefaultKeyEventCount;
    // The set's key codes come from the bindings, so the device must see it now.
    device->currentSet = &set;
    if (auto* keyboard = dynamic_cast<KeyboardDeviceObj*>(device)) {
        // Writes the settings back as well, so missing or out-of-range entries end up in the file
        // with the values in use.
        keyboard->SetKeyBindings(ReadKeyBindings(), kKeyBindingCount);
    }

    KeyInputEvent events[kDefaultKeyEventCount];
    for (int i = 0; i < kDefaultKeyEventCount; ++i) {
        events[i] = DefaultKeyInputEvents[i];
        KeyInputEvent& e = events[i];
        const int group = KeyGroupIndex(e.flags & 0x7FFF);
        if (!(e.flags & kKeyEventRelease)) {
            // A press is matched with its own key already held; a release is matched after the
            // key's bit is cleared, so it must not require it.
            e.required |= e.flags & 0x7FFF;
            ++set.downCount[group];
        } else if (group == 0) {
            g_AppContext.ReportMessage("NULL KEY UP KeyInput EVENT ENCOUNTERED IN InitKeyInput\n");
        } else {
            ++set.upCount[group];
        }
    }
    for (int g = 0; g < kKeyGroupCount; ++g) {
        if (set.downCount[g] > 0) set.downList[g] = std::make_unique<KeyInputEvent[]>(set.downCount[g]);
        if (set.upCount[g] > 0) set.upList[g] = std::make_unique<KeyInputEvent[]>(set.upCount[g]);
    }
    int downFill[kKeyGroupCount] = {};
    int upFill[kKeyGroupCount] = {};
    for (KeyInputEvent& e : events) {
        // Compares the chord keys and whatever is not marked don't-care. For kRotateLeft with
        // kAttack, required is 0x24 and the don't-care keys are 0x9B, so among the eight slots the
        // mask is 0x64: both must be down and kShoot must be up.
        e.mask = (e.required & 0xFFFF) | ~e.mask;
        const int group = KeyGroupIndex(e.flags & 0x7FFF);
        if (!(e.flags & kKeyEventRelease)) {
            set.downList[group][downFill[group]++] = e;
        } else if (group == 0) {
            g_AppContext.ReportMessage("NULL KEY UP KeyInput EVENT ENCOUNTERED IN InitKeyInput\n");
        } else {
            set.upList[group][upFill[group]++] = e;
        }
    }
    return true;
}

KeyboardDeviceObj::KeyboardDeviceObj(int id, ObjectDef* def) : InputDeviceObj(id, def) {
    InitKeyInput(sets, setCount, this);
    if (setCount > 0) {
        currentSetIndex = 0;
        currentSet = &sets[0];
    }
    doubleTapMs = kDoubleTapMs;
    const uint32_t now = MatchNowMs();
    for (int i = 0; i < 16; ++i) {
        // The release is stamped later than the press, so each slot starts out as up.
        lastPress[i] = now;
        lastRelease[i] = now + 50;
    }
}

KeyboardDeviceObj::~KeyboardDeviceObj() {
    if (g_KeyboardDevice == this) g_KeyboardDevice = nullptr;
}

int KeyboardDeviceObj::FindSlot(int vk) const {
    if (!currentSet) return -1;
    for (int i = 0; i < currentSet->keyCount && i < kKeySlotCount; ++i) {
        if (currentSet->keys[i] == vk) return i;
    }
    return -1;
}

// Runs the handler at once instead of queueing. Flag 0 means a target in control state 3 ignores
// the command.
void KeyboardDeviceObj::Deliver(uint32_t command) {
    if (!messageTarget) return;
    messageTarget->DeliverMessage(kKeyCommandMessage, static_cast<int>(command), 0xFFFF,
                                  messageTarget->GetId(), 0);
}

int KeyboardDeviceObj::OnKeyDown(int vk) {
    heldBefore = held;
    const int i = FindSlot(vk);
    if (i < 0) return -1;
    // An auto-repeat of a key that is already down.
    if (lastRelease[i] < lastPress[i]) return 0;
    prevPress[i] = lastPress[i];
    const uint32_t now = MatchNowMs();
    lastPress[i] = now;
    // Both the gap since the last release and the tap before it must be under 250 ms: down at
    // 1000, up at 1100, down at 1200 is a double tap.
    const bool doubleTap = now - lastRelease[i] < doubleTapMs && lastRelease[i] - prevPress[i] < doubleTapMs;
    held |= 1u << i;
    const int group = i + 1;
    const KeyInputEvent* list = currentSet->downList[group].get();
    const int count = currentSet->downCount[group];
    if (!list || count == 0) return 0;
    // With kAttack held, a double tap of kForward sends 15 and then 19, so two events may be
    // taken.
    const int limit = doubleTap ? 2 : 1;
    int taken = 0;
    bool delivered = false;
    for (int n = 0; n < count && taken < limit; ++n) {
        const KeyInputEvent& e = list[n];
        if ((held & e.mask) != e.required) continue;
        // Tested before the double-tap check, because hold bits also lie above 0xFFFF. An armed
        // event is not yet a delivery, so the call can still return 0.
        if (e.flags & kKeyEventHold) {
            armed[i] = &e;
            holdPending |= 1u << i;
            ++taken;
        } else if (e.flags > 0xFFFF && !doubleTap) {
            continue;
        } else {
            Deliver(e.command);
            delivered = true;
            ++taken;
        }
    }
    return delivered ? 1 : 0;
}

int KeyboardDeviceObj::OnKeyUp(int vk) {
    heldBefore = held;
    const int i = FindSlot(vk);
    if (i < 0) return -1;
    prevRelease[i] = lastRelease[i];
    const uint32_t now = MatchNowMs();
    lastRelease[i] = now;
    const uint32_t d = now - lastPress[i];
    const uint32_t key = 1u << i;
    uint32_t releaseMask;
    if (d < doubleTapMs && lastPress[i] - prevRelease[i] < doubleTapMs) {
        releaseMask = DoubleTap(key) | kKeyEventRelease | kKeyEventShort;
    } else {
        releaseMask = key | kKeyEventRelease;
        if (d < doubleTapMs) releaseMask |= kKeyEventShort;
    }
    // Cleared before matching, and the hold is disarmed with it, so a key let go before
    // UpdateHeldKeys fires sends no hold command.
    held &= ~key;
    holdPending &= ~key;
    armed[i] = nullptr;
    const int group = i + 1;
    const KeyInputEvent* list = currentSet->upList[group].get();
    const int count = currentSet->upCount[group];
    int taken = 0;
    for (int n = 0; list && n < count && taken < 2; ++n) {
        const KeyInputEvent& e = list[n];
        // The second comparison lets a short release after a double tap match a plain
        // short-release event: for slot 2, 0xC0040004 becomes 0xC0000004.
        if (e.flags != releaseMask && e.flags != (releaseMask & kReleaseCompareBits)) continue;
        if ((held & e.mask) != e.required) continue;
        Deliver(e.command);
        ++taken;
    }
    return taken > 0 ? 1 : 0;
}

void KeyboardDeviceObj::UpdateHeldKeys() {
    if (!currentSet) return;
    for (int i = 0; i < currentSet->keyCount && i < kKeySlotCount; ++i) {
        const uint32_t bit = 1u << i;
        if (!(holdPending & bit)) continue;
        if (!(held & bit) || lastRelease[i] > lastPress[i]) {
            holdPending &= ~bit;
            // Strictly longer than 250 ms; clearing the bit afterwards makes it fire once per
            // press.
            armed[i] = nullptr;
        } else if (TickMatchTimeMs() - lastPress[i] > doubleTapMs) {
            if (armed[i]) Deliver(armed[i]->command);
            holdPending &= ~bit;
            armed[i] = nullptr;
        }
    }
}

int KeyboardDeviceObj::RepeatKey(unsigned slot) {
    if (!currentSet || slot >= static_cast<unsigned>(currentSet->keyCount) || slot >= kKeySlotCount)
        return -1;
    if (!(held & (1u << slot))) return -1;
    // Fakes a release just after the last press, or OnKeyDown would drop the call as an
    // auto-repeat.
    lastRelease[slot] = lastPress[slot] + 1;
    return OnKeyDown(currentSet->keys[slot]);
}

void KeyboardDeviceObj::SetKeyBindings(const uint32_t* keys, int count) {
    if (!keys || count < 0) count = 0;
    if (count > kKeyBindingCount) count = kKeyBindingCount;
    for (int i = 0; i < count; ++i) g_KeyBindings[i] = keys[i];
    // A slot takes its key only when its binding was among those given.
    for (int s = 0; s < kKeySlotCount; ++s) {
        const int binding = KeySlotToBinding[s];
        if (binding >= count) continue;
        for (int n = 0; n < setCount; ++n) {
            if (s < sets[n].keyCount) sets[n].keys[s] = static_cast<uint16_t>(keys[binding]);
        }
    }
    // The held bits belonged to the old keys, whose releases may no longer find a slot.
    held = 0;
    // One write of the settings file for them all.
    std::vector<IniSetting> settings;
    for (int i = 0; i < count; ++i)
        settings.push_back({"Keys", KeyBindingNames[i], std::to_string(static_cast<int32_t>(keys[i]))});
    if (!settings.empty()) WriteIniSettings(settings);
}

uint32_t* KeyboardDeviceObj::GetKeyBindings() {
    return g_KeyBindings;
}

uint32_t* ReadKeyBindings() {
    // One buffer shared by the calls: the next call overwrites what an earlier one returned.
    static uint32_t read[kKeyBindingCount];
    for (int i = 0; i < kKeyBindingCount; ++i) {
        const int32_t value = ReadIniInt("Keys", KeyBindingNames[i], static_cast<int32_t>(g_KeyBindings[i]));
        read[i] = InKeyRange(value) ? static_cast<uint32_t>(value) : g_KeyBindings[i];
    }
    return read;
}
