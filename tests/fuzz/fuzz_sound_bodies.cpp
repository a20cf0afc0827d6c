// Feeds arbitrary bytes to a sound effect's WAV file, played as the game plays
// a sound of its list: the header read, then the sample body converted to the
// mixer's rate and channels as it is mixed. The first byte's lowest bit holds
// the samples in memory (the list's preload flag) rather than reading them at
// the play; its next bit makes it a background sound, which may loop.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "tests/fuzz/FuzzAudio.h"

namespace {

// A second and a half of output; a looping sound would go on for ever.
constexpr int kMaxBlocks = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AudioMgr& audio = fuzzing::FuzzAudio();
    if (size < 1) return 0;
    fuzzing::WriteDataFile("Sounds/Fuzz.wav", data + 1, size - 1);
    auto sound = std::make_unique<SoundEntry>();
    sound->name = "Fuzz";
    sound->preload = data[0] & 1;
    sound->group = (data[0] & 2) != 0 ? kBackgroundSoundGroup : 0;
    audio.soundList = std::make_unique<SoundList>();
    audio.soundList->entries.push_back(std::move(sound));
    audio.soundList->entryCount = 1;
    audio.PlaySound(0);
    fuzzing::MixUntil(kMaxBlocks, [&audio] {
        g_SoundDevice.ReapFinished();
        return !audio.IsSoundPlaying(0);
    });
    audio.StopAllSounds();
    audio.soundList.reset();
    return 0;
}
