#pragma once
// The mixer: a mixing engine without a device of its own whose output an SDL
// audio stream pulls on SDL's audio thread. Eight voices play sound effects,
// each from its own copy of the samples; one decoder plays the music.
#include <miniaudio.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/audio/MusicFile.h"

struct SDL_AudioStream;
struct SoundEntry;

constexpr int kMixerVoiceCount = 8;
constexpr int kMixerSampleRate = 44100;
constexpr int kMixerChannels = 2;
// The most frames mixed at once; the callback's buffer lives on the stack.
constexpr int kMixBlockFrames = 1024;
constexpr int kMaxSoundLevel = 7;
// Background sounds longer than this loop.
constexpr uint32_t kLoopingDataSize = 0x8800;
constexpr float kLimiterCeiling = 0.95f;
constexpr float kLimiterRecovery = 0.00003f;

struct MixerVoice {
    SoundEntry* sound = nullptr;  // not owned; null while the voice is free
    std::vector<uint8_t> sampleCopy;
    ma_audio_buffer_ref buffer{};
    ma_sound engineSound{};
};

// The music as the engine reads it: the decoder, through a source that tells
// the track's file how many frames came out, so that its read budget refills.
struct MusicSource {
    ma_data_source_base base{};
    ma_decoder* decoder = nullptr;
    MusicFile* file = nullptr;
};

struct MixerState {
    ma_engine engine{};
    ma_sound_group effectsGroup{};
    ma_sound_group musicGroup{};
    SDL_AudioStream* stream = nullptr;
    MixerVoice voices[kMixerVoiceCount];
    // The decoder reads the track through this file only.
    MusicFile musicFile;
    ma_decoder musicDecoder{};
    MusicSource musicSource{};
    ma_sound musicSound{};
    std::string musicPath;
    bool musicPlaying = false;
    float limiterGain = 1.0f;
};

class SoundDevice {
public:
    // Without an output the mixer is read by hand (MixBlock): for tests and
    // measurements that must not race the audio thread.
    enum class Output { Device, None };

    constexpr SoundDevice() = default;
    ~SoundDevice() { Close(); }
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    bool Open(Output output = Output::Device);
    void Close();
    bool IsOpen() const { return m_mixer != nullptr; }

    void Play(SoundEntry& sound);
    void Stop(SoundEntry& sound);
    void StopAll();
    // False, with the reason in the log, for a track that is not a regular
    // file, not one of the containers the tracks come in, or that no decoder
    // accepts within the read budget; nothing plays then.
    bool PlayMusicFile(const char* path);
    void StopMusic();
    // Frees the voices that have played to their end; true when the music
    // ended since the last call. Takes the audio lock only when something
    // ended, so that a frame never waits on the mixing of a block.
    bool ReapFinished();
    // True when the music that ended last was cut off by its read budget,
    // until the next track starts or the music is stopped.
    bool MusicEndedOverBudget() const { return m_musicOverBudget; }

    bool SetSfxLevel(int level);
    bool SetMusicLevel(int level);
    int SfxLevel() const { return m_sfxLevel; }
    int MusicLevel() const { return m_musicLevel; }

    MixerState* Mixer() { return m_mixer; }
    int BusyVoiceCount() const;

private:
    void Lock();
    void Unlock();
    // Uninitialises a busy voice and marks its sound stopped.
    static void FreeVoice(MixerVoice& voice);
    // Uninitialises the music sound and its decoder when music is playing.
    static void FreeMusic(MixerState& mixer);

    MixerState* m_mixer = nullptr;
    bool m_ownsAudioSubsystem = false;
    bool m_musicOverBudget = false;
    int32_t m_sfxLevel = 0;
    int32_t m_musicLevel = 0;
};

// Process-wide; its destructor closes the device at exit.
extern SoundDevice g_SoundDevice;

// level / 7 after clamping to 0..7.
float LevelToGain(int level);

// Scales stereo frames so that no sample exceeds the ceiling. The gain drops at
// once and recovers slowly, carried from frame to frame and call to call.
void ApplyLimiter(float* frames, uint32_t frameCount, float& gain);

// Reads up to kMixBlockFrames frames of mixed output into out (stereo floats)
// and limits them; returns the frames read.
uint32_t MixBlock(MixerState& mixer, float* out, uint32_t frames);

// The audio stream's data callback, on SDL's audio thread.
void MixAudioCallback(void* userdata, SDL_AudioStream* stream, int wantedBytes, int totalBytes);
