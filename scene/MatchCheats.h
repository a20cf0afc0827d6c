#pragma once
#include <array>
#include <cstdint>

class Sceneman;

// A typed word: stored as (index of its last key, key byte, keys xor key byte).
struct CheatWord {
    std::array<uint8_t, 34> stored;
    void (*action)(Sceneman* scene);
};
constexpr int kCheatWordCount = 15;
extern const std::array<CheatWord, kCheatWordCount> CheatWordTable;

struct DebugCheatLabel {
    void (*action)(Sceneman* scene);
    const char* label;
    bool needsMatch;
};
extern const std::array<DebugCheatLabel, kCheatWordCount> DebugCheatLabelTable;

// Feeds one key (virtual-key code) into the ring of the last 32 typed keys;
// runs the action of a word the newest keys spell. Enter clears the ring.
int MatchCheatWords(unsigned char ch);
void ClearCheatRing();
