// Feeds arbitrary bytes to the music player as a track of the Music folder,
// picked by number as the game picks one and decoded through the mixer. The
// first byte, modulo 3, picks the track: 0 track 1, a FLAC file by name, 1
// track 2, an MP3, and 2 track 3, a WAV, whatever the bytes are.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "tests/fuzz/FuzzAudio.h"

namespace {

// About a second and a half of output: a longer track only repeats the work.
constexpr int kMaxBlocks = 64;
const char* const kTracks[] = {"Music/Track01.flac", "Music/Track02.mp3", "Music/Track03.wav"};

}  // namespace

// The set-up before the first input, whose time libFuzzer counts against the
// limit: the mixer and its worker, and the track list, which looks for 99
// tracks in three codings, case-blind. On a loaded machine it held a lone
// replay of an ordinary track near the limit.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::FuzzAudio();
    // Every track is there before the track list is made.
    for (const char* track : kTracks) fuzzing::WriteDataFile(track, nullptr, 0);
    ResetMusicState();
    if (MusicTrackList().size() != std::size(kTracks)) __builtin_trap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AudioMgr& audio = fuzzing::FuzzAudio();
    if (size < 1) return 0;
    // An unplayable track leaves the list: each input starts from a whole one.
    if (MusicTrackList().size() != std::size(kTracks)) ResetMusicState();
    if (MusicTrackList().size() != std::size(kTracks)) __builtin_trap();
    const int track = data[0] % 3;
    fuzzing::WriteDataFile(kTracks[track], data + 1, size - 1);
    audio.PickMusicTrack(track + 1);
    fuzzing::MixUntil(kMaxBlocks, [] { return g_SoundDevice.ReapFinished(); });
    audio.StopMusic();
    return 0;
}
