#include "app/audio/AudioMgr.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "app/audio/SoundDevice.h"
#include "app/audio/WavFile.h"
#include "app/core/AppContext.h"
#include "app/core/FileSystem.h"
#include "app/core/GameClock.h"
#include "app/core/GameOptions.h"
#include "app/core/GameSingletons.h"
#include "app/core/LoadAside.h"
#include "app/core/ProcessHost.h"
#include "base/FileIdentity.h"
#include "base/InstallDoor.h"
#include "base/StopState.h"
#include "base/WarningTally.h"
#include "base/WholeFile.h"
#include "geometry/RandomStream.h"

int32_t g_MusicPickRing[kMusicPickRingSize] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                               -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int32_t g_MusicPickPosition = 0;

namespace {

constexpr const char* kSoundListFile = "SndFiles.lst";

std::vector<int> s_musicTracks;
bool s_musicTracksBuilt = false;
// The file each listed track was found as, to name it once it is gone.
std::map<int, std::string> s_trackFiles;
// The track the device plays, or -1.
int s_playingTrack = -1;
// The names already logged as unfit to be tracks: the list is built once,
// but a name is looked up again at each pick.
std::set<std::string> s_refusedNames;

enum class TrackLookup { kFound, kMissing, kRefused };

// Looks for the track as flac, mp3, then wav; a name that is there but is not
// a regular file is passed over and logged, a name that is not there is not.
TrackLookup LookUpMusicTrack(int track, char* buffer, size_t bufferSize) {
    TrackLookup result = TrackLookup::kMissing;
    for (const char* extension : {"flac", "mp3", "wav"}) {
        std::snprintf(buffer, bufferSize, "%sMusic\\Track%02d.%s", g_AppContext.dataFolder.c_str(), track,
                      extension);
        const std::string path = ResolveBackslashPath(buffer);
        const door::PathKind kind = door::Lookup(path);
        if (kind == door::PathKind::kFile) return TrackLookup::kFound;
        const char* why = nullptr;
        if (kind == door::PathKind::kLinkLoop) {
            why = "is reached through a loop of symbolic links";
        } else if (kind == door::PathKind::kFolder) {
            why = "is a folder, not a file";
        } else if (kind == door::PathKind::kOther) {
            why = "is not a regular file";
        } else if (kind == door::PathKind::kBrokenLink) {
            why = "is a link to a missing file";
        }
        if (!why) continue;
        result = TrackLookup::kRefused;
        if (s_refusedNames.insert(path).second)
            SDL_Log("Music track %s is not played: it %s", path.c_str(), why);
    }
    return result;
}

// The samples held, by the file they were read from and where in it: a list
// that names one file on many lines (or in many spellings) holds its samples
// once, shared by every sound that names it, for as long as one holds them.
struct HeldSamples {
    FileIdentity file;
    uint32_t offset = 0;
    uint32_t size = 0;
    auto operator<=>(const HeldSamples&) const = default;
};
std::map<HeldSamples, std::weak_ptr<uint8_t[]>> s_heldSamples;
std::mutex s_heldSamplesLock;
uint64_t s_sampleReads = 0;

// Brings the sample bytes the header named into memory; false, with nothing
// held, when they cannot be allocated or read.
bool ReadSamples(SoundEntry& sound, const char* path) {
    HeldSamples key;
    const bool identified = IdentifyFile(ResolveBackslashPath(path), key.file);
    key.offset = sound.dataOffset;
    key.size = sound.dataSize;
    std::lock_guard<std::mutex> lock(s_heldSamplesLock);
    if (identified) {
        const auto it = s_heldSamples.find(key);
        if (it != s_heldSamples.end()) {
            if ((sound.samples = it->second.lock())) return true;
            s_heldSamples.erase(it);
        }
    }
    sound.samples.reset(new (std::nothrow) uint8_t[sound.dataSize]);
    ++s_sampleReads;
    if (sound.samples && ReadWavData(path, sound.dataOffset, sound.dataSize, sound.samples.get())) {
        if (identified) s_heldSamples[key] = sound.samples;
        return true;
    }
    sound.samples.reset();
    return false;
}

// True only for a plain name whose file is not there; asks nothing of the
// program around it, so that it may run on any thread.
bool SoundFileMissing(const SoundEntry& sound) {
    if (!IsPlainSoundName(sound.name)) return false;
    const door::PathKind kind = door::Lookup(SoundFilePath(sound).c_str());
    return kind == door::PathKind::kMissing || kind == door::PathKind::kBrokenLink;
}

}  // namespace

uint64_t SampleReads() {
    std::lock_guard<std::mutex> lock(s_heldSamplesLock);
    return s_sampleReads;
}

AudioMgr* TheAudioMgr() {
    return g_GameSingletons.Get<AudioMgr>(GameSingletons::AudioMgr);
}

AudioMgr::~AudioMgr() {
    g_SoundDevice.Close();
    soundList.reset();
}

void AudioMgr::Init() {
    ReadList();
    OpenDevice();
    LoadSounds();
    ApplyVolumes();
}

void AudioMgr::ReadList() {
    soundList = std::make_unique<SoundList>();
    try {
        soundList->Read(kSoundListFile);
    } catch (const SoundListError& e) {
        // The game goes on without effects; the music does not need the list.
        g_AppContext.ReportMessage("%s", e.what());
        soundList->Clear();
        listMissing = true;
    }
}

void AudioMgr::OpenDevice() {
    if (g_SoundOffSwitch) {
        soundOff = 1;
        musicOff = 1;
    }
    if (!soundOff && !g_SoundDevice.Open()) soundOff = 1;
}

void AudioMgr::LoadSounds() {
    if (!soundList) ReadList();
    if (listMissing) soundOff = 1;
    // A list of thousands of names is as many files to look for: they are
    // looked for off the main thread, which keeps the window answering. The
    // look is silent; the files that are there are read here, where what is
    // wrong with one may be shown.
    std::vector<char> missing(soundList->entries.size(), 0);
    {
        // The list's names may spell one file a thousand ways: what the looks
        // warn of is said once for the list, then counted.
        WarningTally tally(kSoundListFile);
        if (!soundOff) {
            RunLoadAside([&] {
                const WarningTally::Join joined(tally);
                for (size_t i = 0; i < missing.size() && !StopRequested(); ++i)
                    missing[i] = SoundFileMissing(*soundList->entries[i]);
            });
        }
        // Without sound (the batch, or no device) nothing is read until a play asks.
        for (size_t i = 0; i < missing.size(); ++i) {
            if (LoadCalledOff()) break;
            SoundEntry& sound = *soundList->entries[i];
            // A missing file counts as the attempt a read of it would have made.
            sound.loadAttempts = missing[i] ? 1 : 0;
            if (!soundOff && !missing[i]) LoadSoundData(sound);
        }
    }
}

void AudioMgr::ApplyVolumes() {
    GameOptions local;
    const GameOptions& options = LiveOptionsOr(local);
    SetSfxVolume(options.GetSfxVolume());
    SetMusicVolume(options.GetMusicVolume());
}

namespace {
// A sound's first play reads its file: in the window, off the main thread,
// which keeps answering meanwhile. The read touches nothing but the entry.
void LoadSoundAside(AudioMgr& audio, SoundEntry& sound) {
    RunLoadAsideInWindow([&] { audio.LoadSoundData(sound); });
}
}  // namespace

uint32_t AudioMgr::LoadSoundData(SoundEntry& sound) {
    if (sound.loadAttempts >= 2 || sound.loadAttempts == -1) return 0;
    sound.sampleRate = sound.bitsPerSample = sound.channels = 0;
    sound.dataSize = sound.dataOffset = 0;
    // Samples read before are of the header read before.
    sound.samples.reset();
    sound.lastRead.reset();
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
        if (status == kWavTooWide)
            SDL_Log("Sound effect %s is not played: it %s", path.c_str(), kSoundTooWide);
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
    if (sound->dataSize == 0) LoadSoundAside(*this, *sound);
    g_SoundDevice.Play(*sound);
}

void AudioMgr::PlayGroupSound(int group) {
    if (soundOff || !soundList) return;
    SoundEntry* sound = soundList->PickVariant(group);
    if (!sound) return;
    if (sound->dataSize == 0) LoadSoundAside(*this, *sound);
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
    if (!soundList || soundOff) return 0;
    int held = 0;
    // The group's files are read off the window's main thread, as a first play's.
    const auto load = [&] {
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
    };
    RunLoadAsideInWindow(load);
    return held;
}

void AudioMgr::UnloadGroup(int group) {
    if (!soundList) return;
    // Playing voices keep the samples they share.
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
    // A track the worker found unplayable goes, so that it is tried once.
    if (g_SoundDevice.MusicEndedUnplayable()) {
        const auto ended = std::find(s_musicTracks.begin(), s_musicTracks.end(), s_playingTrack);
        if (ended != s_musicTracks.end()) s_musicTracks.erase(ended);
    }
    StopMusic();
    s_playingTrack = -1;
    const std::vector<int>& tracks = MusicTrackList();
    if (tracks.empty()) {
        musicOff = 1;
        return;
    }
    const bool shuffled = track == -1;
    // A track that cannot be played, or whose file went away, leaves the
    // list, so that it is tried once; a shuffle then picks again.
    while (!tracks.empty()) {
        if (shuffled) track = tracks[size_t(ShuffleMusicTrack())];
        const auto listed = std::find(tracks.begin(), tracks.end(), track);
        if (listed == tracks.end()) return;
        char path[kMusicPathSize];
        const TrackLookup found = LookUpMusicTrack(track, path, sizeof path);
        if (found == TrackLookup::kFound) {
            if (g_SoundDevice.PlayMusicFile(path)) {
                s_playingTrack = track;
                return;
            }
            if (!g_SoundDevice.IsOpen()) return;
        } else if (found == TrackLookup::kMissing) {
            SDL_Log("Music track %s is not played: its file is gone", s_trackFiles[track].c_str());
        }
        s_musicTracks.erase(listed);
        if (!shuffled) return;
    }
}

bool FindMusicTrackFile(int track, char* buffer, size_t bufferSize) {
    return LookUpMusicTrack(track, buffer, bufferSize) == TrackLookup::kFound;
}

const std::vector<int>& MusicTrackList() {
    if (!s_musicTracksBuilt) {
        s_musicTracksBuilt = true;
        s_musicTracks.clear();
        s_trackFiles.clear();
        char path[kMusicPathSize];
        for (int track = 1; track <= kMaxMusicTrack; ++track) {
            if (!FindMusicTrackFile(track, path, sizeof path)) continue;
            s_musicTracks.push_back(track);
            s_trackFiles[track] = ResolveBackslashPath(path);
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
    s_trackFiles.clear();
    s_musicTracksBuilt = false;
    s_playingTrack = -1;
    s_refusedNames.clear();
    for (int32_t& pick : g_MusicPickRing) pick = -1;
    g_MusicPickPosition = 0;
}
