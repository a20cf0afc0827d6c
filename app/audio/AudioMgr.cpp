#include "app/audio/AudioMgr.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <new>

#include "app/audio/SoundDevice.h"
#include "app/audio/WavFile.h"
#include "app/core/AppContext.h"
#include "app/core/FileSystem.h"
#include "app/core/GameClock.h"
#include "app/core/GameOptions.h"
#include "app/core/GameSingletons.h"
#include "geometry/RandomStream.h"

int32_t g_MusicPickRing[kMusicPickRingSize] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                               -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int32_t g_MusicPickPosition = 0;

namespace {

constexpr const char* kSoundListFile = "SndFiles.lst";

std::vector<int> s_musicTracks;
bool s_musicTracksBuilt = false;

// Brings the sample bytes the header named into memory; false, with nothing
// held, when they cannot be allocated or read.
bool ReadSamples(SoundEntry& sound, const char* path) {
    sound.samples.reset(new (std::nothrow) uint8_t[sound.dataSize]);
    if (sound.samples && ReadWavData(path, sound.dataOffset, sound.dataSize, sound.samples.get()))
        return true;
    sound.samples.reset();
    return false;
}

}  // namespace

AudioMgr* TheAudioMgr() {
    return g_GameSingletons.Get<AudioMgr>(GameSingletons::AudioMgr);
}

AudioMgr::~AudioMgr() {
    g_SoundDevice.Close();
    soundList.reset();
}

void AudioMgr::Init() {
    soundList = std::make_unique<SoundList>();
    bool listMissing = false;
    try {
        soundList->Read(kSoundListFile);
    } catch (const SoundListError& e) {
        // The game goes on without effects; the music does not need the list.
        g_AppContext.ReportMessage("%s", e.what());
        soundList->Clear();
        listMissing = true;
    }
    if (g_SoundOffSwitch) {
        soundOff = 1;
        musicOff = 1;
    }
    if (!soundOff && !g_SoundDevice.Open()) soundOff = 1;
    if (listMissing) soundOff = 1;
    for (auto& sound : soundList->entries) {
        sound->loadAttempts = 0;
        LoadSoundData(*sound);
    }
    GameOptions local;
    const GameOptions& options = LiveOptionsOr(local);
    SetSfxVolume(options.GetSfxVolume());
    SetMusicVolume(options.GetMusicVolume());
}

uint32_t AudioMgr::LoadSoundData(SoundEntry& sound) {
    if (sound.loadAttempts >= 2 || sound.loadAttempts == -1) return 0;
    sound.sampleRate = sound.bitsPerSample = sound.channels = 0;
    sound.dataSize = sound.dataOffset = 0;
    sound.samples.reset();
    // The list is outside input: a name may not lead out of the sounds folder.
    if (!IsPlainSoundName(sound.name)) {
        sound.loadAttempts = -1;
        return 0;
    }
    const PathString path = SoundFilePath(sound);
    WavInfo info;
    const int status = ReadWavInfo(path.c_str(), info);
    if (status == kWavMissing) {
        ++sound.loadAttempts;
        return 0;
    }
    if (status != kWavOk) {
        sound.loadAttempts = -1;
        return 0;
    }
    sound.sampleRate = info.sampleRate;
    sound.channels = info.channels;
    sound.bitsPerSample = info.bitsPerSample;
    sound.dataSize = info.dataSize;
    sound.dataOffset = info.dataOffset;
    if (sound.preload != 1) return 0;
    if (ReadSamples(sound, path.c_str())) return sound.dataSize;
    sound.dataSize = sound.dataOffset = 0;
    sound.loadAttempts = -1;
    return 0;
}

void AudioMgr::PlaySound(int index) {
    if (soundOff) return;
    SoundEntry* sound = GetSound(index);
    if (!sound) return;
    // A playing background sound is never restarted, nor a playing sound that
    // is read from its file on every play.
    if (sound->playState == kSoundPlaying && (sound->group == kBackgroundSoundGroup || !sound->samples))
        return;
    if (sound->dataSize == 0) LoadSoundData(*sound);
    g_SoundDevice.Play(*sound);
}

void AudioMgr::PlayGroupSound(int group) {
    if (soundOff || !soundList) return;
    SoundEntry* sound = soundList->PickVariant(group);
    if (!sound) return;
    if (sound->dataSize == 0) LoadSoundData(*sound);
    g_SoundDevice.Play(*sound);
}

bool AudioMgr::IsSoundPlaying(int index) const {
    const SoundEntry* sound = GetSound(index);
    return sound && sound->playState == kSoundPlaying;
}

void AudioMgr::StopSound(int index) {
    if (SoundEntry* sound = GetSound(index)) g_SoundDevice.Stop(*sound);
}

void AudioMgr::StopAllSounds() {
    g_SoundDevice.StopAll();
}

int AudioMgr::PreloadGroup(int group) {
    if (!soundList) return 0;
    int held = 0;
    for (auto& entry : soundList->entries) {
        SoundEntry& sound = *entry;
        if (sound.group != group) continue;
        if (sound.dataSize == 0 && sound.loadAttempts < 2) LoadSoundData(sound);
        if (sound.dataSize == 0) continue;
        if (sound.samples) {
            ++held;
            continue;
        }
        if (ReadSamples(sound, SoundFilePath(sound).c_str())) {
            ++held;
        } else {
            sound.dataSize = 0;
        }
    }
    return held;
}

void AudioMgr::UnloadGroup(int group) {
    if (!soundList) return;
    // Playing voices keep their own copies.
    for (auto& sound : soundList->entries) {
        if (sound->group == group) sound->samples.reset();
    }
}

void AudioMgr::SetSfxVolume(int level) {
    if (!soundOff) g_SoundDevice.SetSfxLevel(level);
}

int AudioMgr::GetSfxVolume() const {
    return soundOff ? 0 : g_SoundDevice.SfxLevel();
}

void AudioMgr::SetMusicVolume(int level) {
    if (!musicOff) g_SoundDevice.SetMusicLevel(level);
}

int AudioMgr::GetMusicVolume() const {
    return g_SoundDevice.MusicLevel();
}

void AudioMgr::StopMusic() {
    g_SoundDevice.StopMusic();
}

void AudioMgr::PickMusicTrack(int track) {
    if (musicOff) return;
    StopMusic();
    const std::vector<int>& tracks = MusicTrackList();
    if (tracks.empty()) {
        musicOff = 1;
        return;
    }
    const bool shuffled = track == -1;
    // A track that cannot be played leaves the list, as if its file were
    // missing, so that it is tried once; a shuffle then picks again.
    while (!tracks.empty()) {
        if (shuffled) track = tracks[size_t(ShuffleMusicTrack())];
        const auto listed = std::find(tracks.begin(), tracks.end(), track);
        char path[kMusicPathSize];
        if (listed == tracks.end() || !FindMusicTrackFile(track, path, sizeof path)) return;
        if (g_SoundDevice.PlayMusicFile(path) || !g_SoundDevice.IsOpen()) return;
        s_musicTracks.erase(listed);
        if (!shuffled) return;
    }
}

bool FindMusicTrackFile(int track, char* buffer, size_t bufferSize) {
    for (const char* extension : {"flac", "mp3", "wav"}) {
        std::snprintf(buffer, bufferSize, "%sMusic\\Track%02d.%s", g_AppContext.dataFolder.c_str(), track,
                      extension);
        std::error_code error;
        if (std::filesystem::is_regular_file(ResolveBackslashPath(buffer), error)) return true;
    }
    return false;
}

const std::vector<int>& MusicTrackList() {
    if (!s_musicTracksBuilt) {
        s_musicTracksBuilt = true;
        s_musicTracks.clear();
        char path[kMusicPathSize];
        for (int track = 1; track <= kMaxMusicTrack; ++track) {
            if (FindMusicTrackFile(track, path, sizeof path)) s_musicTracks.push_back(track);
        }
    }
    return s_musicTracks;
}

int ShuffleMusicTrack() {
    const std::vector<int>& tracks = MusicTrackList();
    const uint64_t n = tracks.size();
    // The shuffle takes over the shared stream: seed = game time, count = draws made.
    const uint32_t seed = static_cast<uint32_t>(GetGameTimeMs());
    g_RandomSeed = seed;
    auto draw = [&](uint32_t k) {
        g_RandomDrawCount = k + 1;
        const uint32_t v = RandomHashAt(seed, k) >> 1;
        return static_cast<int32_t>((n * v) >> 31);
    };
    int32_t choice = -1;
    for (uint32_t k = 0; k < n; ++k) {
        const int32_t candidate = draw(k);
        if (candidate != g_MusicPickRing[(uint32_t(g_MusicPickPosition) + k) % kMusicPickRingSize]) {
            choice = candidate;
            break;
        }
    }
    if (choice < 0) choice = draw(uint32_t(n));
    g_MusicPickRing[g_MusicPickPosition] = choice;
    g_MusicPickPosition = (g_MusicPickPosition + 1) % kMusicPickRingSize;
    return choice;
}

void ResetMusicState() {
    s_musicTracks.clear();
    s_musicTracksBuilt = false;
    for (int32_t& pick : g_MusicPickRing) pick = -1;
    g_MusicPickPosition = 0;
}
