/*
 * Spots cheat words in a stream of typed keys and runs the effect tied to the word.
 * MatchCheatWords shifts each key except Enter into a ring that lasts between calls, then tries
 * the rows of CheatWordTable in order against its newest end; the first match empties the ring and
 * calls the row's action with the current scene. Actions that use the scene test it for null
 * first, and the others go to the match, the message queue, the sound port or the players' parts.
 * DebugCheatLabelTable lists the same functions under readable names.
 */
#include "scene/MatchCheats.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "app/core/AppContext.h"
#include "geometry/models/ModComp.h"
#include "scene/GameplayGeometry.h"
#include "scene/GauntletLadder.h"
#include "scene/Match.h"
#include "scene/MatchMessages.h"
#include "scene/MatchPort.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"

namespace {

constexpr int kRingSize = 32;
constexpr unsigned char kEnter = 13;
std::array<unsigned char, kRingSize> g_Ring{};

// Packs a word as last index, key, then the characters xor key: "GILDED" with 0x6E starts 5, 0x6E,
// 0x29. Two of the 34 bytes are the header, so a word may have at most 32 characters, which is
// also the ring's length.
constexpr std::array<uint8_t, 34> Scramble(std::string_view word, uint8_t key) {
    std::array<uint8_t, 34> stored{};
    stored[0] = static_cast<uint8_t>(word.size() - 1);
    stored[1] = key;
    for (size_t i = 0; i < word.size(); ++i) stored[2 + i] = static_cast<uint8_t>(word[i] ^ key);
    return stored;
}

constexpr int kShownMs = 1500;
constexpr int kCheatSound = 190;
constexpr int kGreetingSound = 69;

void Freakout(Sceneman* scene) {
    if (scene) scene->BroadcastSceneMessage(84, 0, 0);
}
void UnlockTeams(Sceneman*) {
    SetGauntletUnlocked(1);
    TheMatchMessages().QueueText("Hidden teams enabled", 0, kShownMs);
}
void CheatSound(Sceneman*) {
    TheMatchPort().PlaySound(kCheatSound);
}
void MaxRatings(Sceneman* scene) {
    if (!scene || scene->viewedPlayer < 0 || scene->viewedPlayer >= 6) return;
    if (auto* dromer = dynamic_cast<PlayerObject*>(scene->GetObject(scene->viewedPlayer))) {
        // The 1 + skips values[0], so these ratings land in slots 1, 3, 11 and 16.
        for (int rating : {0, 2, 10, 15}) dromer->ratings.values[1 + rating] = 100.0f;
    }
}
void UnlockTrophies(Sceneman*) {
    if (Match* match = TheMatch()) {
        for (int n = 0; n < 6; ++n) match->SetAwardFlag(n, 1);
    }
}
void Greeting(Sceneman*) {
    TheMatchPort().PlaySound(kGreetingSound);
    TheMatchMessages().QueueText("Ferrin, it's good to see you", 0, kShownMs);
}
void RestoreShapes(Sceneman* scene) {
    if (!scene) return;
    for (int id : {0, 2, 1, 3}) {
        EngineObject* dromer = scene->GetObject(id);
        if (!dromer) continue;
        for (int part = 1; part <= 14; ++part) {
            ModComp* c = dromer->GetComponent(part);
            if (!c || (c->GetFlags() & kModCompNoGeometry)) continue;
            c->world.scale = {1.0f, 1.0f, 1.0f};
            c->world.ApplyScale();
            c->local.translation = {1.0f, 1.0f, 1.0f};
            c->rescaled = 0;
        }
    }
}

// N is deduced from the array, so a braced list such as {12, 15} passes its own count of 2.
template <size_t N>
void Rescale(const int (&parts)[N], float sx, float sy, float sz) {
    RescaleDromerParts(parts, static_cast<int>(N), sx, sy, sz);
}
constexpr int kAllParts[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
// kAllParts without 4, 7, 9, 12 and 15, which BulkUp and Squash scale by other factors; their
// lists together must name each part once.
constexpr int kBody[] = {1, 2, 3, 5, 6, 8, 10, 11, 13, 14};

// The same factors on every use.
void BulkUp(Sceneman*) {
    Rescale(kBody, 2.0f, 0.9f, 2.0f);
    Rescale({12, 15}, 2.5f, 1.2f, 2.5f);
    Rescale({4, 7, 9}, 3.5f, 1.2f, 3.5f);
}
void Squash(Sceneman*) {
    Rescale(kBody, 1.5f, 0.6f, 1.5f);
    Rescale({4, 7, 9, 12, 15}, 3.5f, 3.5f, 3.5f);
}
void FlipLegs(Sceneman*) {
    Rescale({1, 2, 3, 5, 6, 8}, 3.5f, -4.0f, 3.5f);
    Rescale({4, 7, 9, 12, 15}, 4.5f, 4.5f, 4.5f);
}
void Grow(Sceneman*) {
    Rescale(kAllParts, 1.1f, 1.1f, 1.1f);
}
void Mirror(Sceneman*) {
    Rescale(kAllParts, -1.1f, -1.1f, -1.1f);
}
void UpsideDown(Sceneman*) {
    Rescale(kAllParts, 1.0f, -1.5f, 1.0f);
}
void Stretch(Sceneman*) {
    Rescale(kAllParts, 1.1f, 2.0f, 1.0f);
}
void Shrink(Sceneman*) {
    Rescale(kAllParts, 0.9f, 0.9f, 0.9f);
}

// Compares backwards from the newest key, so whatever was typed before the word does not matter.
// With a last index of 6, ring slot 31 is held against stored[8] and slot 25 against stored[2].
bool Matches(const CheatWord& word) {
    const int last = static_cast<int8_t>(word.stored[0]);
    if (last < 0 || last >= kRingSize) return false;
    const uint8_t key = word.stored[1];
    for (int i = 0; i <= last; ++i) {
        if ((g_Ring[kRingSize - 1 - i] ^ key) != word.stored[2 + last - i]) return false;
    }
    return true;
}

}  // namespace

// Words are in capitals and digits because virtual-key codes for those keys equal their ASCII
// codes. A word that begins a longer one would fire first and clear the ring, so the longer one
// could not be completed.
const std::array<CheatWord, kCheatWordCount> CheatWordTable = {{
    {Scramble("SKATEWILD", 0x5A), &Freakout},
    {Scramble("OPENGATES", 0x33), &UnlockTeams},
    {Scramble("RINGBELL", 0x71), &CheatSound},
    {Scramble("IRONSKIN", 0x2C), &MaxRatings},
    {Scramble("GILDED", 0x6E), &UnlockTrophies},
    {Scramble("FERRIN", 0x19), &Greeting},
    {Scramble("TRUEFORM", 0x47), &RestoreShapes},
    {Scramble("BULKUP", 0x3D), &BulkUp},
    {Scramble("FLATTEN", 0x52), &Squash},
    {Scramble("LEGSUP", 0x28), &FlipLegs},
    {Scramble("GROWTALL", 0x64), &Grow},
    {Scramble("LOOKGLASS", 0x15), &Mirror},
    {Scramble("TOPSY7", 0x4B), &UpsideDown},
    {Scramble("LONGLIMB", 0x36), &Stretch},
    {Scramble("SHRINK9", 0x0F), &Shrink},
}};

const std::array<DebugCheatLabel, kCheatWordCount> DebugCheatLabelTable = {{
    {&Freakout, "Freakout", true},
    {&UnlockTeams, "Unlock all teams", false},
    {&CheatSound, "Play the cheat sound", false},
    {&MaxRatings, "Max the viewed player's ratings", true},
    {&UnlockTrophies, "Unlock all trophies", false},
    {&Greeting, "Ferrin", false},
    {&RestoreShapes, "Restore players' shapes", true},
    {&BulkUp, "Bulk up players", true},
    {&Squash, "Squash players", true},
    {&FlipLegs, "Flip players' legs", true},
    {&Grow, "Grow players", true},
    {&Mirror, "Mirror players", true},
    {&UpsideDown, "Turn players upside down", true},
    {&Stretch, "Stretch players", true},
    {&Shrink, "Shrink players", true},
}};

void ClearCheatRing() {
    g_Ring.fill(0);
}

int MatchCheatWords(unsigned char ch) {
    if (ch == kEnter) {
        ClearCheatRing();
        return 0;
    }
    // The rotation brings the oldest key to the last slot, where the new key overwrites it.
    std::rotate(g_Ring.begin(), g_Ring.begin() + 1, g_Ring.end());
    g_Ring[kRingSize - 1] = ch;
    for (const CheatWord& word : CheatWordTable) {
        if (!Matches(word)) continue;
        ClearCheatRing();
        word.action(TheSceneman());
        return 1;
    }
    return 0;
}
