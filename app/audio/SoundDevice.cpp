#include "app/audio/SoundDevice.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "app/audio/SoundList.h"
#include "app/audio/WavFile.h"
#include "app/core/AppContext.h"
#include "app/core/FileSystem.h"
#include "app/core/GameOptions.h"

SoundDevice g_SoundDevice;

namespace {

constexpr const char* kOpenFailed = "Direct Sound Creation Failed.  Sound will be turned off";
constexpr ma_uint32 kSoundFlags = MA_SOUND_FLAG_NO_PITCH | MA_SOUND_FLAG_NO_SPATIALIZATION;
// Sample rates outside this range come only from damaged headers.
constexpr int32_t kMinSampleRate = 1000;
constexpr int32_t kMaxSampleRate = 384000;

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

ma_result ReadMusicFrames(ma_data_source* source, void* out, ma_uint64 count, ma_uint64* read) {
    auto* music = static_cast<MusicSource*>(source);
    ma_uint64 frames = 0;
    const ma_result result = ma_decoder_read_pcm_frames(music->decoder, out, count, &frames);
    music->file->Refill(frames);
    if (read) *read = frames;
    return result;
}

ma_result SeekMusicFrames(ma_data_source* source, ma_uint64 frame) {
    return ma_decoder_seek_to_pcm_frame(static_cast<MusicSource*>(source)->decoder, frame);
}

ma_result GetMusicFormat(ma_data_source* source, ma_format* format, ma_uint32* channels,
                         ma_uint32* sampleRate, ma_channel* channelMap, size_t channelMapCap) {
    return ma_decoder_get_data_format(static_cast<MusicSource*>(source)->decoder, format, channels,
                                      sampleRate, channelMap, channelMapCap);
}

ma_result GetMusicCursor(ma_data_source* source, ma_uint64* cursor) {
    return ma_decoder_get_cursor_in_pcm_frames(static_cast<MusicSource*>(source)->decoder, cursor);
}

// Unknown: the MP3 decoder would count the frames by decoding the whole
// track, spending the budget of the frames it plays.
ma_result GetMusicLength(ma_data_source*, ma_uint64* length) {
    if (length) *length = 0;
    return MA_NOT_IMPLEMENTED;
}

const ma_data_source_vtable kMusicSourceVtable = {
    ReadMusicFrames, SeekMusicFrames, GetMusicFormat, GetMusicCursor, GetMusicLength, nullptr, 0};

std::string BudgetInMiB() {
    return std::to_string(kMusicReadBudget >> 20) + " MiB";
}

// Opens the track and names the decoder for its container; false, with the
// reason in the log, when it is not played.
bool OpenMusicTrack(const std::string& path, MusicFile& file, ma_encoding_format& format,
                    uint64_t& audioStart) {
    const ReadStatus status = file.Open(path);
    if (status != ReadStatus::kOk) {
        SDL_Log("Music track %s is not played: it %s", path.c_str(),
                DescribeReadStatus(status, kMaxMusicFileBytes).c_str());
        return false;
    }
    const char* why = "";
    switch (IdentifyMusic(file, &why, &audioStart)) {
        case MusicContainer::kFlac:
            format = ma_encoding_format_flac;
            return true;
        case MusicContainer::kMp3:
            format = ma_encoding_format_mp3;
            return true;
        case MusicContainer::kWav:
            format = ma_encoding_format_wav;
            return true;
        case MusicContainer::kNone:
            break;
    }
    SDL_Log("Music track %s is not played: %s", path.c_str(), why);
    file.Close();
    return false;
}

}  // namespace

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

bool SoundDevice::Open(Output output) {
    if (m_mixer) return true;
    auto* mixer = new MixerState();

    ma_engine_config config = ma_engine_config_init();
    config.noDevice = MA_TRUE;
    config.channels = kMixerChannels;
    config.sampleRate = kMixerSampleRate;
    if (ma_engine_init(&config, &mixer->engine) != MA_SUCCESS) {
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
            if (ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
            ma_sound_group_uninit(&mixer->musicGroup);
            ma_sound_group_uninit(&mixer->effectsGroup);
            ma_engine_uninit(&mixer->engine);
            g_AppContext.ReportMessage("%s", kOpenFailed);
            delete mixer;
            return false;
        }
    }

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
    std::vector<uint8_t>().swap(voice.sampleCopy);
}

void SoundDevice::FreeMusic(MixerState& mixer) {
    if (!mixer.musicPlaying) return;
    ma_sound_uninit(&mixer.musicSound);
    ma_data_source_uninit(&mixer.musicSource.base);
    ma_decoder_uninit(&mixer.musicDecoder);
    mixer.musicFile.Close();
    mixer.musicPlaying = false;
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

    // A sound restarts rather than overlapping itself; a background sound is never cut here.
    if (sound.group != kBackgroundSoundGroup) Stop(sound);

    std::vector<uint8_t> copy;
    if (sound.samples) {
        copy.assign(sound.samples.get(), sound.samples.get() + sound.dataSize);
    } else {
        copy.resize(sound.dataSize);
        if (!ReadWavData(SoundFilePath(sound).c_str(), sound.dataOffset, sound.dataSize, copy.data())) return;
    }

    Lock();
    MixerVoice* voice = nullptr;
    for (MixerVoice& v : m_mixer->voices) {
        if (!v.sound) {
            voice = &v;
            break;
        }
    }
    if (voice) {
        voice->sampleCopy = std::move(copy);
        const ma_uint64 frames = voice->sampleCopy.size() / bytesPerFrame;
        bool ok = ma_audio_buffer_ref_init(format, ma_uint32(sound.channels), voice->sampleCopy.data(),
                                           frames, &voice->buffer) == MA_SUCCESS;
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
            std::vector<uint8_t>().swap(voice->sampleCopy);
        }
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
    if (!m_mixer) return false;
    const std::string resolved = ResolveBackslashPath(path);
    Lock();
    FreeMusic(*m_mixer);
    m_musicOverBudget = false;
    ma_decoder_config config = ma_decoder_config_init(ma_format_f32, kMixerChannels, kMixerSampleRate);
    MusicFile& file = m_mixer->musicFile;
    uint64_t audioStart = 0;
    bool ok = OpenMusicTrack(resolved, file, config.encodingFormat, audioStart);
    if (ok) {
        // The decoder's set-up runs here, on the caller's thread under the
        // lock: the budget bounds its walk as it bounds the mixing's.
        file.StartBudget(audioStart, config.encodingFormat == ma_encoding_format_mp3 ? audioStart : 0);
        const ma_result result =
            ma_decoder_init(ReadMusicBytes, SeekMusicBytes, &file, &config, &m_mixer->musicDecoder);
        ok = result == MA_SUCCESS;
        if (!ok && file.OverBudget()) {
            SDL_Log("Music track %s is not played: its decoder found nothing to play in %s", resolved.c_str(),
                    BudgetInMiB().c_str());
        } else if (!ok) {
            SDL_Log("Music track %s is not played: it is refused by its decoder (%s)", resolved.c_str(),
                    ma_result_description(result));
        }
    }
    if (ok) {
        MusicSource& source = m_mixer->musicSource;
        ma_data_source_config sourceConfig = ma_data_source_config_init();
        sourceConfig.vtable = &kMusicSourceVtable;
        ok = ma_data_source_init(&sourceConfig, &source.base) == MA_SUCCESS;
        source.decoder = &m_mixer->musicDecoder;
        source.file = &file;
        if (ok) {
            ok = ma_sound_init_from_data_source(&m_mixer->engine, &source, kSoundFlags, &m_mixer->musicGroup,
                                                &m_mixer->musicSound) == MA_SUCCESS;
            if (!ok) ma_data_source_uninit(&source.base);
        }
        if (ok) {
            ma_sound_start(&m_mixer->musicSound);
            m_mixer->musicPlaying = true;
            m_mixer->musicPath = resolved;
        } else {
            ma_decoder_uninit(&m_mixer->musicDecoder);
        }
    }
    if (!ok) file.Close();
    Unlock();
    return ok;
}

void SoundDevice::StopMusic() {
    m_musicOverBudget = false;
    if (!m_mixer) return;
    Lock();
    FreeMusic(*m_mixer);
    Unlock();
}

bool SoundDevice::ReapFinished() {
    if (!m_mixer) return false;
    // The voices and the music change only on this thread, and the end of a
    // sound is an atomic flag: nothing ended, nothing to wait for.
    bool anyEnded = m_mixer->musicPlaying && ma_sound_at_end(&m_mixer->musicSound);
    for (const MixerVoice& voice : m_mixer->voices) {
        anyEnded = anyEnded || (voice.sound && ma_sound_at_end(&voice.engineSound));
    }
    if (!anyEnded) return false;
    bool musicEnded = false;
    Lock();
    for (MixerVoice& voice : m_mixer->voices) {
        if (voice.sound && ma_sound_at_end(&voice.engineSound)) FreeVoice(voice);
    }
    if (m_mixer->musicPlaying && ma_sound_at_end(&m_mixer->musicSound)) {
        m_musicOverBudget = m_mixer->musicFile.OverBudget();
        if (m_musicOverBudget) {
            SDL_Log("Music track %s stops and is not played again: its decoder found nothing to play in %s",
                    m_mixer->musicPath.c_str(), BudgetInMiB().c_str());
        }
        FreeMusic(*m_mixer);
        musicEnded = true;
    }
    Unlock();
    return musicEnded;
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
