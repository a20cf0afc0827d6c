#pragma once
// The mixer: a mixing engine without a device of its own whose output an SDL
// audio stream pulls on SDL's audio thread. Eight voices play sound effects,
// sharing the samples a sound holds; the music comes from a worker thread
// that decodes it ahead of the mixer.
#include <miniaudio.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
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
    // Shared with the sound's entry: a play copies no samples.
    std::shared_ptr<const uint8_t[]> samples;
    ma_audio_buffer_ref buffer{};
    ma_sound engineSound{};
};

// Frames of decoded music held between the worker and the mixer: about
// 0.37 s at the mixer's rate.
constexpr uint32_t kMusicRingFrames = 16384;

// A track asked for: opened, checked and decoded by the music worker into a
// ring of mixer-rate stereo frames that the mixer plays. The main thread, the
// mixer and the worker each hold it, so that a worker left inside a decoder at
// exit keeps what it works on.
struct MusicTrack {
    enum State { kWaiting, kDecoding, kFinished };

    explicit MusicTrack(std::string trackPath)
        : path(std::move(trackPath)), ring(size_t(kMusicRingFrames) * 2) {}

    // The worker's side: room left in the ring, and frames put into it.
    uint32_t FreeFrames() const;
    void Put(const float* frames, uint32_t count);
    // The mixer's side: up to count frames, the number taken. Wakes the
    // worker when it took any.
    uint32_t Take(float* out, uint32_t count);
    // Wakes the worker if it naps on this track; never waits.
    void Nudge();

    const std::string path;
    std::vector<float> ring;
    std::atomic<uint64_t> written{0};
    std::atomic<uint64_t> played{0};
    std::atomic<int> state{kWaiting};
    // Asked by the main thread when another track replaces this one or the music stops.
    std::atomic<bool> cancelled{false};
    // Changed, with a wake, whenever the worker napping on a full ring has
    // something to look at: frames taken, the track cancelled.
    std::atomic<uint32_t> nudges{0};
    // What the decoder read of the file so far.
    std::atomic<uint64_t> bytesRead{0};
    // Set by the worker before the state turns kFinished: the track cannot be
    // played (again), and the log line that names it and why, if any.
    bool unplayable = false;
    std::string stopMessage;
    // Main thread only: the stop message has been logged.
    bool reported = false;
};

// The music as the engine reads it: the track's ring, silence while the
// worker is behind.
struct MusicSource {
    ma_data_source_base base{};
    MusicTrack* track = nullptr;
};

struct MusicWorker;

struct MixerState {
    ma_engine engine{};
    ma_sound_group effectsGroup{};
    ma_sound_group musicGroup{};
    SDL_AudioStream* stream = nullptr;
    MixerVoice voices[kMixerVoiceCount];
    std::shared_ptr<MusicWorker> musicWorker;
    std::shared_ptr<MusicTrack> music;
    MusicSource musicSource{};
    ma_sound musicSound{};
    bool musicPlaying = false;
    float limiterGain = 1.0f;
};

// Opens the track, checks its container and sets up its decoder to give the
// mixer's format, reading the file through its budget: the music worker's
// opening. False, with the reason to follow the track's name, when it is not
// played.
bool OpenMusicDecoder(const std::string& path, MusicFile& file, ma_decoder& decoder, std::string& why);

// What the music worker opens each track with: OpenMusicDecoder, or a stand-in
// that a test gives the device (a decoder slow to open, for one).
using MusicOpener =
    std::function<bool(const std::string& path, MusicFile& file, ma_decoder& decoder, std::string& why)>;

class SoundDevice {
public:
    // Without an output the mixer is read by hand (MixBlock): for tests and
    // measurements that must not race the audio thread.
    enum class Output { Device, None };

    constexpr SoundDevice() = default;
    ~SoundDevice() { Close(); }
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    bool Open(Output output = Output::Device, MusicOpener opener = OpenMusicDecoder);
    void Close();
    bool IsOpen() const { return m_mixer != nullptr; }

    void Play(SoundEntry& sound);
    void Stop(SoundEntry& sound);
    void StopAll();
    // Asks the worker for the track and returns at once; false only without
    // a mixer. A track that turns out unplayable ends as soon as the worker
    // knows it, which ReapFinished reports.
    bool PlayMusicFile(const char* path);
    void StopMusic();
    // Frees the voices that have played to their end; true when the music
    // ended since the last call. Logs why a track stopped when the worker
    // gave a reason. Takes the audio lock only when something ended, and never
    // a lock that the worker holds while it decodes.
    bool ReapFinished();
    // True when the music that ended last cannot be played (again): refused,
    // refused by its decoder, cut off by its read budget or without a single
    // frame; until the next track starts or the music is stopped.
    bool MusicEndedUnplayable() const { return m_musicUnplayable; }
    // For tests and measurements that read the mixer by hand: waits, at most
    // timeoutMs, until the worker has filled the ring or finished the track.
    // False when it was still at work.
    bool WaitForMusicWorker(int timeoutMs) const;
    // The same, until the ring holds at least frames frames: the worker then
    // decodes on while the mixer is read, and a reader that waits only for
    // what it takes next hands over to the worker far less often.
    bool WaitForMusicFrames(uint32_t frames, int timeoutMs) const;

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
    // Uninitialises the music sound and lets the worker drop its track.
    static void FreeMusic(MixerState& mixer);

    MixerState* m_mixer = nullptr;
    bool m_ownsAudioSubsystem = false;
    bool m_musicUnplayable = false;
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

// Sets up, once, what the decoders otherwise set up as each opens a track:
// the processor features they detect, which two workers alive at once (one
// left inside a decoder at close, the next device's) would write together.
// In the unit that compiles the sound library.
void PrepareMusicDecoders();

// The audio stream's data callback, on SDL's audio thread.
void MixAudioCallback(void* userdata, SDL_AudioStream* stream, int wantedBytes, int totalBytes);
