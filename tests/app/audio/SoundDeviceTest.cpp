/*
 * Drives the global sound device through its voices, looping rules, limiter and audio callback,
 * and through opening and closing. Most tests open it with no output and pull the frames
 * themselves with Mix, so a sound advances by an exact number of frames. A test builds a sound in
 * memory, hands it to Play, mixes, and then reads its playState or the number of busy voices. A
 * sound that has run out gives its voice back in ReapFinished, so the order is Play, Mix,
 * ReapFinished. The last two tests open the device through SDL drivers chosen by hint: one plays
 * to a real audio thread, the other cannot open.
 */
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/audio/SoundDevice.h"
#include "app/audio/SoundList.h"
#include "tests/app/audio/AudioFixture.h"

namespace {

using audiotest::AudioTest;
using audiotest::Shown;

// A sound held in memory: 16-bit samples at 44,100 Hz.
std::unique_ptr<SoundEntry> HeldSound(int index, int group, const std::vector<uint8_t>& samples,
                                      int channels = 2, int bits = 16) {
    // The channels and bits only describe the bytes; nothing here converts them, so the caller
    // passes samples already in that layout. The playState keeps its default, which the tests see
    // as kSoundListed when Play turns a sound away.
    auto s = std::make_unique<SoundEntry>();
    s->index = index;
    s->name = "s" + std::to_string(index);
    s->group = group;
    s->sampleRate = 44100;
    s->channels = channels;
    s->bitsPerSample = bits;
    s->dataSize = uint32_t(samples.size());
    // The entry gets its own copy, so callers may pass a temporary vector.
    s->samples.reset(new uint8_t[samples.size()]);
    std::copy(samples.begin(), samples.end(), s->samples.get());
    return s;
}

std::vector<uint8_t> Constant(uint32_t frames, int16_t value) {
    return writers::ConstantSamples16(2, frames, value);
}

class SoundDeviceTest : public AudioTest {
protected:
    // The fixture owns the entry and the test gets a plain pointer. It stays valid while more
    // sounds are added, since only the owning pointers move when the vector grows.
    SoundEntry* Held(int index, int group, const std::vector<uint8_t>& samples, int channels = 2,
                     int bits = 16) {
        ownedSounds.push_back(HeldSound(index, group, samples, channels, bits));
        return ownedSounds.back().get();
    }
    void SetUp() override {
        AudioTest::SetUp();
        ASSERT_TRUE(g_SoundDevice.Open(SoundDevice::Output::None));
        // The expected amplitudes below rely on level 7 passing samples through unscaled: 0.5 in
        // is 0.5 out.
        g_SoundDevice.SetSfxLevel(7);
        g_SoundDevice.SetMusicLevel(7);
    }
    bool Loops(const SoundEntry& s) {
        for (const MixerVoice& v : g_SoundDevice.Mixer()->voices) {
            if (v.sound == &s) return ma_sound_is_looping(&v.engineSound);
        }
        // A sound that got no voice fails the test here, even in a case that expects false.
        ADD_FAILURE() << "not playing";
        return false;
    }
};

TEST_F(SoundDeviceTest, NineSoundsOnEightVoicesDropTheNinth) {
    std::vector<SoundEntry*> sounds;
    for (int i = 0; i < 9; ++i) {
        sounds.push_back(Held(i, 0, Constant(100, 1000)));
        g_SoundDevice.Play(*sounds.back());
    }
    EXPECT_EQ(g_SoundDevice.BusyVoiceCount(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(sounds[size_t(i)]->playState, kSoundPlaying);
    EXPECT_EQ(sounds[8]->playState, kSoundListed);
    // Finished voices stay busy until they are reaped.
    Mix(200);
    // 200 frames outlast the 100 of each sound, so all eight have ended, yet the ninth is still
    // turned away until ReapFinished frees their voices.
    g_SoundDevice.Play(*sounds[8]);
    EXPECT_EQ(sounds[8]->playState, kSoundListed);
    g_SoundDevice.ReapFinished();
    EXPECT_EQ(g_SoundDevice.BusyVoiceCount(), 0);
    g_SoundDevice.Play(*sounds[8]);
    EXPECT_EQ(sounds[8]->playState, kSoundPlaying);
}

TEST_F(SoundDeviceTest, ReplayRestartsButBackgroundSoundsOverlap) {
    SoundEntry* fx = Held(1, 0, Constant(1000, 1000));
    SoundEntry* background = Held(2, kBackgroundSoundGroup, Constant(1000, 1000));
    g_SoundDevice.Play(*fx);
    g_SoundDevice.Play(*fx);
    EXPECT_EQ(g_SoundDevice.BusyVoiceCount(), 1);
    g_SoundDevice.Play(*background);
    g_SoundDevice.Play(*background);
    EXPECT_EQ(g_SoundDevice.BusyVoiceCount(), 3);
    // One Stop ends both overlapping copies, taking the count from 3 to 1.
    g_SoundDevice.Stop(*background);
    EXPECT_EQ(g_SoundDevice.BusyVoiceCount(), 1);
    EXPECT_EQ(background->playState, kSoundStopped);
    g_SoundDevice.StopAll();
    EXPECT_EQ(g_SoundDevice.BusyVoiceCount(), 0);
    EXPECT_EQ(fx->playState, kSoundStopped);
}

TEST_F(SoundDeviceTest, LoopingRules) {
    struct Case {
        int index, group;
        uint32_t bytes;
        bool held, loops;
    };
    // A stereo 16-bit frame is 4 bytes, so 34,816 and 34,820 are neighbouring sizes on either side
    // of the limit.
    const Case cases[] = {
        {3, kBackgroundSoundGroup, 34817 + 3, true, true},  // 34,820 bytes: over the limit
        {3, kBackgroundSoundGroup, 34816, true, false},    {3, 0, 40000, true, false},
        {14, kBackgroundSoundGroup, 40000, true, false},  // the menus' background while held
        {14, kBackgroundSoundGroup, 40000, false, true},
    };
    for (const Case& c : cases) {
        SoundEntry* s = Held(c.index, c.group, Constant(c.bytes / 4, 100));
        if (!c.held) {
            // Read from its file each time instead.
            WriteSound(s->name, writers::MakePcmWav(2, 44100, 16, Constant(c.bytes / 4, 100)));
            s->samples.reset();
            // The samples follow 44 bytes of header: 12 of RIFF, 24 of format chunk and 8 of data
            // chunk header. dataSize still holds the length set by Held.
            s->dataOffset = 44;
        }
        g_SoundDevice.Play(*s);
        EXPECT_EQ(Loops(*s), c.loops) << c.index << " " << c.group << " " << c.bytes;
        // Frees the voice before the next case.
        g_SoundDevice.StopAll();
    }
}

TEST_F(SoundDeviceTest, UnplayableSoundsAreSkipped) {
    struct Case {
        const char* name;
        int bits, channels, rate;
        uint32_t dataSize;
    };
    for (const Case& c : {Case{"24-bit", 24, 1, 44100, 30}, Case{"no channels", 16, 0, 44100, 30},
                          Case{"no rate", 16, 1, 0, 30}, Case{"empty", 16, 1, 44100, 0}}) {
        SoundEntry* s = Held(0, 0, Constant(10, 100), c.channels, c.bits);
        s->sampleRate = c.rate;
        // Held gives at least 10 bytes here, and 30 bytes are whole mono frames at either width
        // (10 of 24 bits, 15 of 16), so only the property a case names is out of order.
        s->dataSize = std::min<uint32_t>(s->dataSize, c.dataSize);
        g_SoundDevice.Play(*s);
        EXPECT_EQ(g_SoundDevice.BusyVoiceCount(), 0) << c.name;
    }
    SoundEntry* unread = Held(0, 0, Constant(10, 100));
    unread->samples.reset();  // and no file behind it
    g_SoundDevice.Play(*unread);
    EXPECT_EQ(g_SoundDevice.BusyVoiceCount(), 0);
}

TEST_F(SoundDeviceTest, EightBitSamplesAreUnsigned) {
    // Unsigned 8-bit silence is 128, so 192 reads as (192 - 128) / 128 = 0.5.
    std::vector<uint8_t> samples(400, 128 + 64);  // +0.5
    SoundEntry* s = Held(0, 0, samples, 1, 8);
    g_SoundDevice.Play(*s);
    const std::vector<float> out = Mix(100);
    // Frame 50, left then right: a mono sound reaches both channels.
    EXPECT_NEAR(out[100], 0.5f, 0.01f);
    EXPECT_NEAR(out[101], 0.5f, 0.01f);
}

TEST_F(SoundDeviceTest, LimiterBringsAMixedPeakToTheCeilingAndRecoversPerFrame) {
    // Two voices of 0.95 sum to a peak of 1.9; after 1000 frames one goes on at 0.25 alone.
    const int16_t loud = int16_t(std::lround(0.95 * 32768));
    std::vector<uint8_t> a = Constant(1000, loud);
    const std::vector<uint8_t> tail = Constant(1000, int16_t(0.25 * 32768));
    a.insert(a.end(), tail.begin(), tail.end());
    SoundEntry* first = Held(0, 0, a);
    SoundEntry* second = Held(1, 0, Constant(1000, loud));
    g_SoundDevice.Play(*first);
    g_SoundDevice.Play(*second);
    // The 100 frames beyond the sound's 2000 leave room for the late start.
    const std::vector<float> out = Mix(2100);
    // The engine hands a sound's first frame out one frame late.
    size_t start = 0;
    while (start < 4 && out[2 * start] == 0.0f) ++start;
    ASSERT_LE(start, 1u);
    EXPECT_NEAR(out[2 * start], 0.95f, 1e-4f);
    EXPECT_NEAR(out[2 * (start + 999) + 1], 0.95f, 1e-4f);
    // The gain the limiter carries: 0.95 / 1.9, then 3e-5 more for every quieter frame.
    const float sum = float(loud) / 32768.0f + float(loud) / 32768.0f;
    // Computed from the rounded sample, 31130 / 32768, not from 0.95. A plain 0.5 would be off by
    // 6.4e-6, or 1.6e-6 after the factor 0.25, which is past the tolerance below.
    float gain = 0.95f / sum;
    EXPECT_NEAR(gain, 0.5f, 1e-4f);
    for (size_t frame = 1000; frame < 2000; ++frame) {
        // Added frame by frame so that float rounding builds up as it does in a limiter that
        // recovers per frame.
        gain = std::min(gain + 0.00003f, 1.0f);
        if (frame == 1000 || frame == 1001 || frame == 1999) {
            EXPECT_NEAR(out[2 * (start + frame)], 0.25f * gain, 1e-6f) << frame;
        }
    }
    EXPECT_NEAR(gain, 0.53f, 1e-4f);
}

TEST(Limiter, GainFallsAtOnceAndClimbsBackSlowly) {
    struct Frame {
        float left, right;
        float expectedLeft, expectedRight;
    };
    const Frame frames[] = {
        {0.5f, -0.5f, 0.5f, -0.5f},                      // below the ceiling: untouched
        {-1.9f, 0.38f, -0.95f, 0.19f},                   // the larger channel sets the gain: 0.5
        {0.5f, 0.5f, 0.5f * 0.50003f, 0.5f * 0.50003f},  // recovery of 3e-5 a frame
        {0.95f, 0.0f, 0.95f * 0.50006f, 0.0f},
        {3.8f, 0.0f, 0.95f, 0.0f},  // a new peak drops it again
    };
    // Carried from row to row, so the order of the rows matters. The last one needs 0.95 / 3.8 =
    // 0.25.
    float gain = 1.0f;
    for (const Frame& f : frames) {
        float lr[2] = {f.left, f.right};
        ApplyLimiter(lr, 1, gain);
        EXPECT_NEAR(lr[0], f.expectedLeft, 1e-6f);
        EXPECT_NEAR(lr[1], f.expectedRight, 1e-6f);
    }
    // Never above 1.0.
    float quiet[2] = {0.1f, 0.1f};
    // One step of 3e-5 would reach 1.00002 without the cap.
    gain = 0.99999f;
    ApplyLimiter(quiet, 1, gain);
    EXPECT_EQ(gain, 1.0f);
}

TEST_F(SoundDeviceTest, CallbackDeliversWholeFramesInBlocks) {
    const SDL_AudioSpec layout{SDL_AUDIO_F32LE, 2, 44100};
    // Sizes are in bytes and a stereo float frame is 8, so 3 rounds up to 8 and 12 to 16. 8200 is
    // 1025 frames, and the last is 3072.
    for (const auto& [wanted, delivered] : {std::pair{3, 8}, std::pair{8, 8}, std::pair{12, 16},
                                            std::pair{8200, 8200}, std::pair{3 * 8192, 3 * 8192}}) {
        // The same layout on both sides means no conversion, so the bytes available equal the
        // bytes the callback put in.
        SDL_AudioStream* stream = SDL_CreateAudioStream(&layout, &layout);
        ASSERT_NE(stream, nullptr) << SDL_GetError();
        MixAudioCallback(g_SoundDevice.Mixer(), stream, wanted, wanted);
        EXPECT_EQ(SDL_GetAudioStreamAvailable(stream), delivered) << wanted;
        SDL_DestroyAudioStream(stream);
    }
}

TEST_F(SoundDeviceTest, ClosingStopsEverySound) {
    SoundEntry* a = Held(0, 0, Constant(1000, 100));
    // 80,000 bytes in the background group is past the looping limit, so this one would not end by
    // itself.
    SoundEntry* b = Held(1, kBackgroundSoundGroup, Constant(20000, 100));
    g_SoundDevice.Play(*a);
    g_SoundDevice.Play(*b);
    g_SoundDevice.Close();
    EXPECT_EQ(a->playState, kSoundStopped);
    EXPECT_EQ(b->playState, kSoundStopped);
    EXPECT_EQ(g_SoundDevice.SfxLevel(), 7) << "the levels outlive the device";
    // Playing on a closed device does nothing: the state stays stopped.
    g_SoundDevice.Play(*a);
    EXPECT_EQ(a->playState, kSoundStopped);
    EXPECT_FALSE(g_SoundDevice.ReapFinished());
}

// Leaves the device closed, so each test can choose the SDL driver before opening it.
class SoundDeviceOutput : public AudioTest {
protected:
    SoundEntry* Held(int index, int group, const std::vector<uint8_t>& samples) {
        ownedSounds.push_back(HeldSound(index, group, samples));
        return ownedSounds.back().get();
    }
};

TEST_F(SoundDeviceOutput, PlaysASoundToItsEndOnTheAudioThread) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
    const bool opened = g_SoundDevice.Open();
    // Reset before the assertion, which would otherwise return early and leave the hint set for
    // later tests.
    SDL_ResetHint(SDL_HINT_AUDIO_DRIVER);
    ASSERT_TRUE(opened) << (Shown().empty() ? "" : Shown().back());
    ASSERT_NE(g_SoundDevice.Mixer()->stream, nullptr);
    SoundEntry* s = Held(0, 0, writers::ToneSamples(16, 2, 44100, 2205, 440, 0.5));
    g_SoundDevice.Play(*s);
    ASSERT_EQ(s->playState, kSoundPlaying);
    // The sound lasts 50 ms; the deadline turns a stalled audio thread into a failure instead of a
    // hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (s->playState == kSoundPlaying && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The state changes in this call, not on the audio thread, so the loop has to keep
        // reaping.
        g_SoundDevice.ReapFinished();
    }
    EXPECT_EQ(s->playState, kSoundStopped);
    EXPECT_EQ(g_SoundDevice.BusyVoiceCount(), 0);
}

TEST_F(SoundDeviceOutput, NoAudioDeviceTurnsSoundOffWithAMessage) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    const bool opened = g_SoundDevice.Open();
    SDL_ResetHint(SDL_HINT_AUDIO_DRIVER);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(g_SoundDevice.IsOpen());
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_NE(Shown()[0].find("Direct Sound Creation Failed.  Sound will be turned off"), std::string::npos);
    SoundEntry* s = Held(0, 0, Constant(10, 100));
    g_SoundDevice.Play(*s);
    // Still listed, not stopped, since it never got a voice.
    EXPECT_EQ(s->playState, kSoundListed);
}

}  // namespace
