#pragma once
// What the sound fuzz targets share: the data folder's Sounds and Music
// folders, and an audio manager whose mixer has no output device and is read
// by hand, so that a run needs no sound hardware.
#include <filesystem>

#include "app/audio/AudioMgr.h"
#include "app/audio/SoundDevice.h"
#include "app/core/GameSingletons.h"
#include "tests/fuzz/FuzzFolder.h"

namespace fuzzing {

inline AudioMgr& FuzzAudio() {
    static AudioMgr* const audio = [] {
        const std::filesystem::path& data = DataFolder();
        std::filesystem::create_directories(data / "Sounds");
        std::filesystem::create_directories(data / "Music");
        g_AppContext.soundsFolder = PathString((data / "Sounds").string().c_str());
        if (!g_SoundDevice.Open(SoundDevice::Output::None)) __builtin_trap();
        auto* made = new AudioMgr;
        g_GameSingletons[GameSingletons::AudioMgr].Reset(made);
        made->SetSfxVolume(kMaxSoundLevel);
        made->SetMusicVolume(kMaxSoundLevel);
        return made;
    }();
    return *audio;
}

// Mixes up to blocks blocks of output, fewer once ended() says that what
// plays has come to its end. Before each block the music worker is given the
// time to decode it (the mix is then the same whatever the machine's load);
// one stuck in a decoder shows as the run's timeout. A wait for a full ring
// instead handed over to the worker at every block, and on a loaded machine
// each hand-over cost milliseconds of wall time.
template <typename Ended>
void MixUntil(int blocks, Ended ended) {
    static float out[kMixBlockFrames * kMixerChannels];
    for (int i = 0; i < blocks && !ended(); ++i) {
        while (!g_SoundDevice.WaitForMusicFrames(kMixBlockFrames, 1000)) {
        }
        MixBlock(*g_SoundDevice.Mixer(), out, kMixBlockFrames);
    }
}

}  // namespace fuzzing
