#include "app/audio/SoundDevice.h"

#include <SDL3/SDL.h>
#include <linux/futex.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <utility>

#include "app/audio/MusicFile.h"
#include "app/audio/SoundList.h"
#include "app/audio/WavFile.h"
#include "app/core/AppContext.h"
#include "app/core/FileSystem.h"
#include "app/core/GameOptions.h"
#include "app/core/LoadAside.h"
#include "app/core/ThreadEnd.h"
#include "base/InstallDoor.h"
#include "base/WorkerThread.h"

SoundDevice g_SoundDevice;

namespace {

constexpr const char* kOpenFailed = "Direct Sound Creation Failed.  Sound will be turned off";
constexpr ma_uint32 kSoundFlags = MA_SOUND_FLAG_NO_PITCH | MA_SOUND_FLAG_NO_SPATIALIZATION;
// Sample rates outside this range come only from damaged headers.
constexpr int32_t kMinSampleRate = 1000;
constexpr int32_t kMaxSampleRate = 384000;

// The box keeps the original's words; the log says why, in the sound
// library's.
void LogOpenFailure(const char* reason) {
    SDL_Log("The sound device cannot be opened: %s",
            reason && *reason ? reason : "the sound library gave no reason");
}

int ClampLevel(int level) {
    return std::clamp(level, 0, kMaxSoundLevel);
}

ma_result ReadMusicBytes(ma_decoder* decoder, void* out, size_t count, size_t* read) {
    const size_t n = static_cast<MusicFile*>(decoder->pUserData)->Read(out, count);
    if (read) *read = n;
    return n == 0 && count > 0 ? MA_AT_END : MA_SUCCESS;
}

ma_result SeekMusicBytes(ma_decoder* decoder, ma_int64 offset, ma_seek_origin origin) {
    const MusicFile::Origin from = origin == ma_seek_origin_current ? MusicFile::kFromCurrent
                                   : origin == ma_seek_origin_end   ? MusicFile::kFromEnd
                                                                    : MusicFile::kFromStart;
    return static_cast<MusicFile*>(decoder->pUserData)->Seek(offset, from) ? MA_SUCCESS : MA_BAD_SEEK;
}

// The mixer's read: what the worker decoded, silence while it is behind, and
// the end once the worker finished and the ring is empty.
ma_result ReadMusicFrames(ma_data_source* source, void* out, ma_uint64 count, ma_uint64* read) {
    MusicTrack& track = *static_cast<MusicSource*>(source)->track;
    // Read before the ring, so that every frame put before the finish is seen.
    const bool finished = track.state.load(std::memory_order_acquire) == MusicTrack::kFinished;
    const uint32_t wanted = uint32_t(std::min<ma_uint64>(count, kMusicRingFrames));
    auto* frames = static_cast<float*>(out);
    uint32_t n = track.Take(frames, wanted);
    if (n < wanted && !finished) {
        std::fill(frames + size_t(n) * kMixerChannels, frames + size_t(wanted) * kMixerChannels, 0.0f);
        n = wanted;
    }
    if (read) *read = n;
    return finished && n < count ? MA_AT_END : MA_SUCCESS;
}

ma_result SeekMusicFrames(ma_data_source*, ma_uint64) {
    return MA_NOT_IMPLEMENTED;
}

ma_result GetMusicFormat(ma_data_source*, ma_format* format, ma_uint32* channels, ma_uint32* sampleRate,
                         ma_channel* channelMap, size_t channelMapCap) {
    if (format) *format = ma_format_f32;
    if (channels) *channels = kMixerChannels;
    if (sampleRate) *sampleRate = kMixerSampleRate;
    if (channelMap)
        ma_channel_map_init_standard(ma_standard_channel_map_default, channelMap, channelMapCap,
                                     kMixerChannels);
    return MA_SUCCESS;
}

ma_result GetMusicCursor(ma_data_source* source, ma_uint64* cursor) {
    if (cursor) *cursor = static_cast<MusicSource*>(source)->track->played.load(std::memory_order_relaxed);
    return MA_SUCCESS;
}

// Unknown until the worker reaches the end.
ma_result GetMusicLength(ma_data_source*, ma_uint64* length) {
    if (length) *length = 0;
    return MA_NOT_IMPLEMENTED;
}

const ma_data_source_vtable kMusicSourceVtable = {
    ReadMusicFrames, SeekMusicFrames, GetMusicFormat, GetMusicCursor, GetMusicLength, nullptr, 0};

// A decoder that read or worked this long without a frame will do so again.
bool OutOfBudget(MusicStop stop) {
    return stop == MusicStop::kByteBudget || stop == MusicStop::kTimeBudget;
}

// The file as it stood at the path, to tell afterwards whether it was
// truncated, rewritten or replaced while it played.
struct FileStamp {
    bool present = false;
    door::FileId id;
    uint64_t stamp = 0;

    static FileStamp Of(const std::string& path) {
        FileStamp stamp;
        stamp.present = door::Identify(path, stamp.id, &stamp.stamp);
        return stamp;
    }
    // A file that is gone is not a change: the track list notices it.
    bool ChangedInto(const FileStamp& now) const {
        return present && now.present && (now.id != id || now.stamp != stamp);
    }
};

// The log line for a track the worker decoded to its end, or empty when it
// simply ended. The one place that says why a track stopped.
std::string MusicStopMessage(const std::string& path, const MusicFile& file, uint64_t frames,
                             const FileStamp& opened) {
    const std::string name = "Music track " + path + (frames == 0 ? " is not played: " : " stops: ");
    const MusicStop stop = file.Stopped();
    if (stop == MusicStop::kShrank || stop == MusicStop::kChanged) return name + DescribeMusicStop(stop);
    // A change after the last read: the decoder saw the old file's end.
    if (opened.ChangedInto(FileStamp::Of(path))) return name + "its file changed while it played";
    if (OutOfBudget(stop)) {
        return "Music track " + path + (frames == 0 ? " is not played" : " stops and is not played again") +
               ": " + DescribeMusicStop(stop);
    }
    if (frames == 0) return name + "its decoder gave nothing to play";
    return "";
}

// The kernel's wait on a word: the worker naps on a track's nudges, and the
// mixer wakes it without a lock that the worker could hold.
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) &&
              std::atomic<uint32_t>::is_always_lock_free);

uint32_t* FutexWord(std::atomic<uint32_t>& word) {
    return reinterpret_cast<uint32_t*>(&word);
}

// Sleeps while word holds seen, at most for the nap (under a second).
void NapWhile(std::atomic<uint32_t>& word, uint32_t seen, std::chrono::nanoseconds nap) {
    const timespec timeout{0, long(nap.count())};
    syscall(SYS_futex, FutexWord(word), FUTEX_WAIT_PRIVATE, seen, &timeout, nullptr, 0);
}

}  // namespace

// The worker thread and what it shares with the main thread. The thread holds
// its own reference, so that it can be left inside a decoder at exit; it then
// touches nothing but this and its track, and never logs.
struct MusicWorker {
    explicit MusicWorker(MusicOpener opener) : open(std::move(opener)) {}

    const MusicOpener open;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable exited;
    // The track asked for that the worker has not taken yet.
    std::shared_ptr<MusicTrack> next;
    std::atomic<bool> stopping{false};
    bool done = false;

    void Run();
    void Decode(MusicTrack& track);
    // Sleeps until the mixer takes frames or the track is cancelled, at most
    // a nap.
    void Pause(MusicTrack& track);
    bool Wanted(const MusicTrack& track) const {
        return !stopping.load(std::memory_order_relaxed) && !track.cancelled.load(std::memory_order_relaxed);
    }
};

namespace {

// The longest the worker sleeps on a full ring, should a wake be missed: a
// small part of the ring.
constexpr auto kMusicWorkerNap = std::chrono::milliseconds(10);
// How long Close waits for the worker to leave before leaving it behind.
constexpr auto kMusicWorkerExitWait = std::chrono::milliseconds(100);

void Finish(MusicTrack& track, bool unplayable, std::string message) {
    track.unplayable = unplayable;
    track.stopMessage = std::move(message);
    track.state.store(MusicTrack::kFinished, std::memory_order_release);
}

std::shared_ptr<MusicWorker> StartMusicWorker(MusicOpener opener) {
    static std::once_flag prepared;
    std::call_once(prepared, PrepareMusicDecoders);
    auto worker = std::make_shared<MusicWorker>(std::move(opener));
    try {
        StartWorkerThread(EndSdlThread, [worker] { worker->Run(); }).detach();
    } catch (const std::system_error&) {
        return nullptr;
    }
    return worker;
}

// Asks the worker to stop and waits a little for it. One still inside a
// decoder is left to finish on its own: exit never waits on a track.
void StopMusicWorker(std::shared_ptr<MusicWorker> worker) {
    if (!worker) return;
    std::unique_lock<std::mutex> lock(worker->mutex);
    worker->stopping.store(true);
    worker->next.reset();
    worker->wake.notify_all();
    worker->exited.wait_for(lock, kMusicWorkerExitWait, [&] { return worker->done; });
}

}  // namespace

bool OpenMusicDecoder(const std::string& path, MusicFile& file, ma_decoder& decoder, std::string& why) {
    const ReadStatus status = file.Open(path);
    if (status != ReadStatus::kOk) {
        why = "it " + DescribeReadStatus(status, kMaxMusicFileBytes);
        return false;
    }
    ma_decoder_config config = ma_decoder_config_init(ma_format_f32, kMixerChannels, kMixerSampleRate);
    const char* refusal = "";
    uint64_t audioStart = 0;
    MusicFormat format;
    switch (IdentifyMusic(file, &refusal, &audioStart, &format)) {
        case MusicContainer::kFlac:
            config.encodingFormat = ma_encoding_format_flac;
            break;
        case MusicContainer::kMp3:
            config.encodingFormat = ma_encoding_format_mp3;
            break;
        case MusicContainer::kWav:
            config.encodingFormat = ma_encoding_format_wav;
            break;
        case MusicContainer::kNone:
            why = refusal;
            file.Close();
            return false;
    }
    file.StartBudget(audioStart, config.encodingFormat == ma_encoding_format_mp3 ? audioStart : 0,
                     format.FrameBytes());
    const ma_result result = ma_decoder_init(ReadMusicBytes, SeekMusicBytes, &file, &config, &decoder);
    if (result == MA_SUCCESS) return true;
    const MusicStop stop = file.Stopped();
    why = stop != MusicStop::kNone
              ? DescribeMusicStop(stop)
              : std::string("it is refused by its decoder (") + ma_result_description(result) + ")";
    file.Close();
    return false;
}

void MusicWorker::Run() {
    for (;;) {
        std::shared_ptr<MusicTrack> track;
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [&] { return stopping.load() || next != nullptr; });
            if (stopping.load()) break;
            track = std::move(next);
        }
        Decode(*track);
    }
    std::lock_guard<std::mutex> lock(mutex);
    done = true;
    exited.notify_all();
}

void MusicWorker::Pause(MusicTrack& track) {
    // Read before the ring: frames taken after this change it, and the nap
    // then ends at once.
    const uint32_t seen = track.nudges.load(std::memory_order_acquire);
    if (track.FreeFrames() >= kMixBlockFrames || !Wanted(track)) return;
    NapWhile(track.nudges, seen, kMusicWorkerNap);
}

void MusicWorker::Decode(MusicTrack& track) {
    const std::string& path = track.path;
    const FileStamp opened = FileStamp::Of(path);
    MusicFile file;
    ma_decoder decoder;
    std::string why;
    const bool ok = open(path, file, decoder, why);
    track.bytesRead.store(file.BytesRead(), std::memory_order_relaxed);
    if (!ok) return Finish(track, true, "Music track " + path + " is not played: " + why);
    track.state.store(MusicTrack::kDecoding, std::memory_order_release);
    // The budget refills by the frames the decoder made at the track's own
    // rate, whatever the mixer's rate turns them into.
    ma_uint32 trackRate = kMixerSampleRate;
    ma_data_source_get_data_format(decoder.pBackend, nullptr, nullptr, &trackRate, nullptr, 0);
    trackRate = std::clamp<ma_uint32>(trackRate, 1, kMaxSampleRate);
    uint64_t given = 0;
    uint64_t refilled = 0;
    float block[kMixBlockFrames * kMixerChannels];
    while (Wanted(track)) {
        if (track.FreeFrames() < kMixBlockFrames) {
            Pause(track);
            continue;
        }
        ma_uint64 frames = 0;
        const ma_result result = ma_decoder_read_pcm_frames(&decoder, block, kMixBlockFrames, &frames);
        given += frames;
        const uint64_t made = given * trackRate / kMixerSampleRate;
        file.Refill(made - refilled);
        refilled = made;
        track.Put(block, uint32_t(frames));
        track.bytesRead.store(file.BytesRead(), std::memory_order_relaxed);
        if (result != MA_SUCCESS || frames == 0) break;
    }
    ma_decoder_uninit(&decoder);
    if (!Wanted(track)) return Finish(track, false, "");
    Finish(track, given == 0 || OutOfBudget(file.Stopped()), MusicStopMessage(path, file, given, opened));
}

uint32_t MusicTrack::FreeFrames() const {
    const uint64_t held = written.load(std::memory_order_relaxed) - played.load(std::memory_order_acquire);
    return kMusicRingFrames - uint32_t(held);
}

void MusicTrack::Put(const float* frames, uint32_t count) {
    uint64_t at = written.load(std::memory_order_relaxed);
    for (uint32_t i = 0; i < count; ++i, ++at) {
        const size_t slot = size_t(at % kMusicRingFrames) * kMixerChannels;
        ring[slot] = frames[size_t(i) * kMixerChannels];
        ring[slot + 1] = frames[size_t(i) * kMixerChannels + 1];
    }
    written.store(at, std::memory_order_release);
}

uint32_t MusicTrack::Take(float* out, uint32_t count) {
    uint64_t at = played.load(std::memory_order_relaxed);
    const uint32_t n = uint32_t(std::min<uint64_t>(count, written.load(std::memory_order_acquire) - at));
    for (uint32_t i = 0; i < n; ++i, ++at) {
        const size_t slot = size_t(at % kMusicRingFrames) * kMixerChannels;
        out[size_t(i) * kMixerChannels] = ring[slot];
        out[size_t(i) * kMixerChannels + 1] = ring[slot + 1];
    }
    played.store(at, std::memory_order_release);
    if (n > 0) Nudge();
    return n;
}

void MusicTrack::Nudge() {
    nudges.fetch_add(1, std::memory_order_release);
    syscall(SYS_futex, FutexWord(nudges), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

float LevelToGain(int level) {
    return static_cast<float>(ClampLevel(level)) / static_cast<float>(kMaxSoundLevel);
}

void ApplyLimiter(float* frames, uint32_t frameCount, float& gain) {
    for (uint32_t i = 0; i < frameCount; ++i) {
        float& left = frames[2 * i];
        float& right = frames[2 * i + 1];
        const float peak = std::max(std::fabs(left), std::fabs(right));
        const float target = peak > kLimiterCeiling ? kLimiterCeiling / peak : 1.0f;
        gain = std::min(gain + kLimiterRecovery, target);
        left *= gain;
        right *= gain;
    }
}

uint32_t MixBlock(MixerState& mixer, float* out, uint32_t frames) {
    frames = std::min<uint32_t>(frames, kMixBlockFrames);
    ma_uint64 read = 0;
    ma_engine_read_pcm_frames(&mixer.engine, out, frames, &read);
    // The engine fills the whole block (silence past the last sound); whatever
    // it did not write is silence too.
    for (uint32_t i = uint32_t(read) * kMixerChannels; i < frames * kMixerChannels; ++i) out[i] = 0.0f;
    ApplyLimiter(out, frames, mixer.limiterGain);
    return frames;
}

void MixAudioCallback(void* userdata, SDL_AudioStream* stream, int wantedBytes, int totalBytes) {
    (void)totalBytes;
    auto* mixer = static_cast<MixerState*>(userdata);
    constexpr int kFrameBytes = kMixerChannels * int(sizeof(float));
    float block[kMixBlockFrames * kMixerChannels];
    while (wantedBytes > 0) {
        const uint32_t frames =
            static_cast<uint32_t>(std::clamp(wantedBytes / kFrameBytes, 1, kMixBlockFrames));
        MixBlock(*mixer, block, frames);
        SDL_PutAudioStreamData(stream, block, int(frames) * kFrameBytes);
        wantedBytes -= int(frames) * kFrameBytes;
    }
}

bool SoundDevice::Open(Output output, MusicOpener opener) {
    if (m_mixer) return true;
    // The sound library's threads start here.
    const ScopedProgramPriority atProgramPriority;
    auto* mixer = new MixerState();

    ma_engine_config config = ma_engine_config_init();
    config.noDevice = MA_TRUE;
    config.channels = kMixerChannels;
    config.sampleRate = kMixerSampleRate;
    if (const ma_result result = ma_engine_init(&config, &mixer->engine); result != MA_SUCCESS) {
        LogOpenFailure(ma_result_description(result));
        g_AppContext.ReportMessage("%s", kOpenFailed);
        delete mixer;
        return false;
    }
    ma_sound_group_init(&mixer->engine, 0, nullptr, &mixer->effectsGroup);
    ma_sound_group_init(&mixer->engine, 0, nullptr, &mixer->musicGroup);

    bool ownsSubsystem = false;
    if (output == Output::Device) {
        // 2048 frames, about 46 ms, in the device's buffer.
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_SAMPLE_FRAMES, "2048");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO)) {
            ownsSubsystem = true;
            const SDL_AudioSpec format{SDL_AUDIO_F32LE, kMixerChannels, kMixerSampleRate};
            mixer->stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &format,
                                                      MixAudioCallback, mixer);
        }
        if (!mixer->stream) {
            LogOpenFailure(SDL_GetError());
            if (ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
            ma_sound_group_uninit(&mixer->musicGroup);
            ma_sound_group_uninit(&mixer->effectsGroup);
            ma_engine_uninit(&mixer->engine);
            g_AppContext.ReportMessage("%s", kOpenFailed);
            delete mixer;
            return false;
        }
    }

    mixer->musicWorker = StartMusicWorker(std::move(opener));
    m_mixer = mixer;
    m_ownsAudioSubsystem = ownsSubsystem;
    ma_sound_group_set_volume(&mixer->effectsGroup, LevelToGain(m_sfxLevel));
    ma_sound_group_set_volume(&mixer->musicGroup, LevelToGain(m_musicLevel));
    if (mixer->stream) SDL_ResumeAudioStreamDevice(mixer->stream);
    return true;
}

void SoundDevice::Close() {
    if (!m_mixer) return;
    // The stream goes first so that the callback can no longer run.
    if (m_mixer->stream) {
        SDL_DestroyAudioStream(m_mixer->stream);
        m_mixer->stream = nullptr;
    }
    for (MixerVoice& voice : m_mixer->voices) {
        if (voice.sound) FreeVoice(voice);
    }
    FreeMusic(*m_mixer);
    StopMusicWorker(std::move(m_mixer->musicWorker));
    ma_sound_group_uninit(&m_mixer->musicGroup);
    ma_sound_group_uninit(&m_mixer->effectsGroup);
    ma_engine_uninit(&m_mixer->engine);
    delete m_mixer;
    m_mixer = nullptr;
    if (m_ownsAudioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_ownsAudioSubsystem = false;
}

void SoundDevice::Lock() {
    if (m_mixer && m_mixer->stream) SDL_LockAudioStream(m_mixer->stream);
}

void SoundDevice::Unlock() {
    if (m_mixer && m_mixer->stream) SDL_UnlockAudioStream(m_mixer->stream);
}

void SoundDevice::FreeVoice(MixerVoice& voice) {
    ma_sound_uninit(&voice.engineSound);
    ma_audio_buffer_ref_uninit(&voice.buffer);
    voice.sound->playState = kSoundStopped;
    voice.sound = nullptr;
    voice.samples.reset();
}

void SoundDevice::FreeMusic(MixerState& mixer) {
    if (!mixer.musicPlaying) return;
    ma_sound_uninit(&mixer.musicSound);
    ma_data_source_uninit(&mixer.musicSource.base);
    mixer.musicSource.track = nullptr;
    mixer.music->cancelled.store(true);
    mixer.music->Nudge();
    mixer.music.reset();
    mixer.musicPlaying = false;
    if (mixer.musicWorker) mixer.musicWorker->wake.notify_all();
}

int SoundDevice::BusyVoiceCount() const {
    if (!m_mixer) return 0;
    int busy = 0;
    for (const MixerVoice& voice : m_mixer->voices) busy += voice.sound != nullptr;
    return busy;
}

void SoundDevice::Play(SoundEntry& sound) {
    if (!m_mixer || sound.dataSize == 0) return;
    ma_format format;
    if (sound.bitsPerSample == 8) {
        format = ma_format_u8;
    } else if (sound.bitsPerSample == 16) {
        format = ma_format_s16;
    } else {
        return;
    }
    if (sound.channels < 1 || sound.channels > MA_MAX_CHANNELS) return;
    if (sound.sampleRate < kMinSampleRate || sound.sampleRate > kMaxSampleRate) return;
    const uint32_t bytesPerFrame = uint32_t(sound.bitsPerSample / 8) * uint32_t(sound.channels);

    // The samples a voice still plays are taken before the restart frees it.
    std::shared_ptr<const uint8_t[]> samples = sound.samples;
    if (!samples) samples = sound.lastRead.lock();
    // A sound restarts rather than overlapping itself; a background sound is never cut here.
    if (sound.group != kBackgroundSoundGroup) Stop(sound);

    // Only this thread takes or frees voices. A play that finds none reads nothing.
    MixerVoice* voice = nullptr;
    for (MixerVoice& v : m_mixer->voices) {
        if (!v.sound) {
            voice = &v;
            break;
        }
    }
    if (!voice) return;
    if (!samples) {
        std::shared_ptr<uint8_t[]> read(new (std::nothrow) uint8_t[sound.dataSize]);
        if (!read) return;
        // Off the window's main thread, which keeps answering meanwhile.
        bool readOk = false;
        RunLoadAside([&] {
            readOk = ReadWavData(SoundFilePath(sound).c_str(), sound.dataOffset, sound.dataSize, read.get());
        });
        if (!readOk) return;
        samples = std::move(read);
        sound.lastRead = samples;
    }

    Lock();
    voice->samples = std::move(samples);
    const ma_uint64 frames = sound.dataSize / bytesPerFrame;
    bool ok = ma_audio_buffer_ref_init(format, ma_uint32(sound.channels), voice->samples.get(), frames,
                                       &voice->buffer) == MA_SUCCESS;
    if (ok) {
        voice->buffer.sampleRate = ma_uint32(sound.sampleRate);
        ok = ma_sound_init_from_data_source(&m_mixer->engine, &voice->buffer, kSoundFlags,
                                            &m_mixer->effectsGroup, &voice->engineSound) == MA_SUCCESS;
        if (!ok) ma_audio_buffer_ref_uninit(&voice->buffer);
    }
    if (ok) {
        const bool loops = sound.group == kBackgroundSoundGroup && sound.dataSize > kLoopingDataSize &&
                           !(sound.index == 14 && sound.samples);
        ma_sound_set_looping(&voice->engineSound, loops ? MA_TRUE : MA_FALSE);
        ma_sound_start(&voice->engineSound);
        voice->sound = &sound;
        sound.playState = kSoundPlaying;
    } else {
        voice->samples.reset();
    }
    Unlock();
}

void SoundDevice::Stop(SoundEntry& sound) {
    if (!m_mixer) return;
    Lock();
    for (MixerVoice& voice : m_mixer->voices) {
        if (voice.sound == &sound) FreeVoice(voice);
    }
    Unlock();
}

void SoundDevice::StopAll() {
    if (!m_mixer) return;
    Lock();
    for (MixerVoice& voice : m_mixer->voices) {
        if (voice.sound) FreeVoice(voice);
    }
    Unlock();
}

bool SoundDevice::PlayMusicFile(const char* path) {
    if (!m_mixer || !m_mixer->musicWorker) return false;
    auto track = std::make_shared<MusicTrack>(ResolveBackslashPath(path));
    MusicSource& source = m_mixer->musicSource;
    Lock();
    FreeMusic(*m_mixer);
    m_musicUnplayable = false;
    ma_data_source_config sourceConfig = ma_data_source_config_init();
    sourceConfig.vtable = &kMusicSourceVtable;
    bool ok = ma_data_source_init(&sourceConfig, &source.base) == MA_SUCCESS;
    source.track = track.get();
    if (ok) {
        ok = ma_sound_init_from_data_source(&m_mixer->engine, &source, kSoundFlags, &m_mixer->musicGroup,
                                            &m_mixer->musicSound) == MA_SUCCESS;
        if (!ok) ma_data_source_uninit(&source.base);
    }
    if (ok) {
        ma_sound_start(&m_mixer->musicSound);
        m_mixer->music = track;
        m_mixer->musicPlaying = true;
    } else {
        source.track = nullptr;
    }
    Unlock();
    if (!ok) return false;
    MusicWorker& worker = *m_mixer->musicWorker;
    {
        // Held by the worker only between tracks and naps, never while it decodes.
        std::lock_guard<std::mutex> lock(worker.mutex);
        worker.next = std::move(track);
    }
    worker.wake.notify_all();
    return true;
}

void SoundDevice::StopMusic() {
    m_musicUnplayable = false;
    if (!m_mixer) return;
    Lock();
    FreeMusic(*m_mixer);
    Unlock();
}

namespace {

// Logs, once, why the worker stopped the track.
void ReportMusicStop(MusicTrack& track) {
    if (track.reported || track.state.load(std::memory_order_acquire) != MusicTrack::kFinished) return;
    track.reported = true;
    if (!track.stopMessage.empty()) SDL_Log("%s", track.stopMessage.c_str());
}

}  // namespace

bool SoundDevice::ReapFinished() {
    if (!m_mixer) return false;
    // The voices and the music change only on this thread, and the end of a
    // sound is an atomic flag: nothing ended, nothing to wait for.
    bool musicEnded = false;
    if (m_mixer->musicPlaying) {
        MusicTrack& track = *m_mixer->music;
        ReportMusicStop(track);
        // A track that gave nothing ends at once; one that played ends when
        // the mixer has played all of it.
        musicEnded = ma_sound_at_end(&m_mixer->musicSound) ||
                     (track.reported && track.written.load(std::memory_order_relaxed) == 0);
    }
    bool voiceEnded = false;
    for (const MixerVoice& voice : m_mixer->voices) {
        voiceEnded = voiceEnded || (voice.sound && ma_sound_at_end(&voice.engineSound));
    }
    if (!musicEnded && !voiceEnded) return false;
    Lock();
    for (MixerVoice& voice : m_mixer->voices) {
        if (voice.sound && ma_sound_at_end(&voice.engineSound)) FreeVoice(voice);
    }
    if (musicEnded) {
        // Ended only once the worker finished: this reads what it left.
        ReportMusicStop(*m_mixer->music);
        m_musicUnplayable = m_mixer->music->unplayable;
        FreeMusic(*m_mixer);
    }
    Unlock();
    return musicEnded;
}

bool SoundDevice::WaitForMusicWorker(int timeoutMs) const {
    return WaitForMusicFrames(kMusicRingFrames - kMixBlockFrames + 1, timeoutMs);
}

bool SoundDevice::WaitForMusicFrames(uint32_t frames, int timeoutMs) const {
    if (!m_mixer || !m_mixer->musicPlaying) return true;
    const MusicTrack& track = *m_mixer->music;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const int state = track.state.load(std::memory_order_acquire);
        if (state == MusicTrack::kFinished ||
            (state == MusicTrack::kDecoding && kMusicRingFrames - track.FreeFrames() >= frames))
            return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

bool SoundDevice::SetSfxLevel(int level) {
    m_sfxLevel = ClampLevel(level);
    if (m_mixer) ma_sound_group_set_volume(&m_mixer->effectsGroup, LevelToGain(m_sfxLevel));
    GameOptions local;
    LiveOptionsOr(local).SetSfxVolume(m_sfxLevel);
    return true;
}

bool SoundDevice::SetMusicLevel(int level) {
    m_musicLevel = ClampLevel(level);
    if (m_mixer) ma_sound_group_set_volume(&m_mixer->musicGroup, LevelToGain(m_musicLevel));
    GameOptions local;
    return LiveOptionsOr(local).SetMusicVolume(m_musicLevel);
}
