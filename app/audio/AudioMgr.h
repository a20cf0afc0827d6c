#pragma once
// The audio manager: the game singleton that plays sound effects by list number
// or by group, loads WAV headers and samples on demand, picks and shuffles the
// music tracks and keeps the effects and music levels.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/audio/SoundList.h"

class AudioMgrBase {
public:
    virtual ~AudioMgrBase() = default;
    virtual void Init() = 0;
    virtual void PlayGroupSound(int group) = 0;
    virtual void PlaySound(int index) = 0;
    virtual void PickMusicTrack(int track) = 0;
    virtual void StopMusic() = 0;
};

class AudioMgr : public AudioMgrBase {
public:
    AudioMgr() = default;
    ~AudioMgr() override;
    AudioMgr(const AudioMgr&) = delete;
    AudioMgr& operator=(const AudioMgr&) = delete;

    // The four steps below in their order.
    void Init() override;
    // The sound list, read where the sounds load (its damage is reported).
    void ReadList();
    // The sound device: on the thread that pumps SDL's events, for SDL's
    // audio is updated from there.
    void OpenDevice();
    // The list, unless read, and the sounds' headers: no SDL call, so it may
    // run aside once the device is open.
    void LoadSounds();
    // The stored volumes, written back to the settings.
    void ApplyVolumes();
    void PlayGroupSound(int group) override;
    void PlaySound(int index) override;
    // A track number, or -1 for a shuffled track. A track whose file is gone
    // leaves the track list, named in the log, and for -1 another is picked
    // in its place. One that the music worker found unplayable, which the
    // device reports as the end of the music, leaves it at the next pick.
    void PickMusicTrack(int track) override;
    void StopMusic() override;

    bool IsSoundPlaying(int index) const;
    void StopSound(int index);
    void StopAllSounds();
    // Brings the samples of every sound of that group number into memory;
    // returns how many of them are held.
    int PreloadGroup(int group);
    void UnloadGroup(int group);
    void SetSfxVolume(int level);
    int GetSfxVolume() const;
    void SetMusicVolume(int level);
    int GetMusicVolume() const;

    // Reads the WAV header (and with the preload flag the samples) of a sound;
    // returns the bytes held in memory.
    uint32_t LoadSoundData(SoundEntry& sound);

    SoundList* GetSoundList() const { return soundList.get(); }
    SoundEntry* GetSound(int index) const { return soundList ? soundList->Get(index) : nullptr; }

    std::unique_ptr<SoundList> soundList;
    int16_t soundOff = 0;
    int16_t musicOff = 0;

private:
    bool listMissing = false;
};

// The audio manager of the running game (slot 39), or null.
// The reads of a sound's samples into memory this run: for tests.
uint64_t SampleReads();
AudioMgr* TheAudioMgr();

constexpr int kMusicPickRingSize = 20;
constexpr int kMaxMusicTrack = 99;
constexpr size_t kMusicPathSize = 260;

// The track numbers 1..99 that have a music file, built on first use, less
// those found unplayable since.
const std::vector<int>& MusicTrackList();
// The recent shuffled picks, as positions in MusicTrackList.
extern int32_t g_MusicPickRing[kMusicPickRingSize];
extern int32_t g_MusicPickPosition;
// Chooses a position in MusicTrackList that differs from the ring's recent
// picks; reseeds the shared random stream with the game time.
int ShuffleMusicTrack();
// Looks for the track as flac, mp3, then wav in the data folder's Music
// folder. A name there that is not a regular file (a folder, a pipe, a link
// to a device or to nothing) is passed over and logged, once for each name.
bool FindMusicTrackFile(int track, char* buffer, size_t bufferSize);
// Forgets the track list and the recent picks (a new installation in tests).
void ResetMusicState();
