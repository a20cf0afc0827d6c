// Feeds arbitrary bytes to the music player as a track of the Music folder,
// picked by number as the game picks one and decoded through the mixer. The
// first byte picks the track: 1 is a FLAC file, 2 an MP3 and 3 a WAV by
// name, whatever the bytes are.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/FuzzAudio.h"

namespace {

// Past a second and a half the decoder only goes on as it went.
constexpr int kMaxBlocks = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AudioMgr& audio = fuzzing::FuzzAudio();
    static const bool written = [] {
        // Every track exists before the track list is made.
        for (const char* name : {"Track01.flac", "Track02.mp3", "Track03.wav"})
            fuzzing::WriteDataFile((std::string("Music/") + name).c_str(), nullptr, 0);
        return !MusicTrackList().empty();
    }();
    (void)written;
    if (size < 1) return 0;
    static const char* const kTracks[] = {"Music/Track01.flac", "Music/Track02.mp3", "Music/Track03.wav"};
    const int track = data[0] % 3;
    fuzzing::WriteDataFile(kTracks[track], data + 1, size - 1);
    audio.PickMusicTrack(track + 1);
    fuzzing::MixUntil(kMaxBlocks, [] { return g_SoundDevice.ReapFinished(); });
    audio.StopMusic();
    return 0;
}
