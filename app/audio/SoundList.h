#pragma once
// The sound list "SndFiles.lst": every sound effect of the game by number, with
// the groups whose variants the game alternates between.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/PathString.h"

constexpr int kSoundGroupCount = 15;
constexpr int16_t kNoSoundInGroup = -9999;
// Background sounds that may loop.
constexpr int32_t kBackgroundSoundGroup = 666;
// The front-end sounds, held in memory while the menus show.
constexpr int32_t kFrontEndSoundGroup = 777;

enum SoundPlayState : int32_t {
    kSoundStopped = 1,
    kSoundListed = 2,
    kSoundPlaying = 4,
};

struct SoundEntry {
    int32_t index = 0;
    std::string name;
    int32_t length = 0;  // milliseconds, as the list gives it
    int32_t group = -1;
    int32_t playState = kSoundListed;
    int32_t sampleRate = 0;
    int32_t bitsPerSample = 0;
    int32_t channels = 0;
    uint32_t dataSize = 0;  // 0 until the header has been read
    uint32_t dataOffset = 0;
    // The samples held in memory (preloaded), shared with the voices that play them.
    std::shared_ptr<uint8_t[]> samples;
    // The samples a play read from the file, while a voice still plays them.
    std::weak_ptr<const uint8_t[]> lastRead;
    int32_t preload = 0;
    // Failed openings of a missing file, or -1 for a file that is not a usable WAV.
    int32_t loadAttempts = 0;
    // Plans reset both before a play; distance-gated plays put their attenuation in the second.
    int32_t levels[2] = {0, 0};
};

// Thrown when the list file cannot be opened.
class SoundListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SoundList {
public:
    SoundList() { Clear(); }
    void Clear();

    // Reads the list file of the data folder; throws SoundListError when it
    // cannot be opened. Returns the number of sounds.
    int Read(const char* name);
    // The same from lines given one by one (nextLine returns false at the end).
    int ReadLines(const std::function<bool(std::string& line)>& nextLine);

    // Alternates between the first two sounds of a group; null for a group
    // without sounds or a number outside 0..14.
    SoundEntry* PickVariant(int group);

    int Count() const { return entryCount; }
    SoundEntry* Get(int index) {
        return index >= 0 && index < entryCount ? entries[size_t(index)].get() : nullptr;
    }

    int16_t firstSound[kSoundGroupCount];
    int16_t soundCount[kSoundGroupCount];
    int16_t entryCount = 0;
    std::vector<std::unique_ptr<SoundEntry>> entries;
    // The header line's number, which nothing uses; it tells a list that is
    // not one. Unset without a header line or without a number in it.
    std::optional<long long> headerCount;
};

// The alternation counter that every group shares.
extern uint16_t g_SoundVariantCounter;

// A sound name that stays inside the sounds folder (no separators, no drive, no "..").
bool IsPlainSoundName(const std::string& name);
// The sound's WAV file in the sounds folder, in the program's backslash form.
PathString SoundFilePath(const SoundEntry& sound);
