#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/audio/AudioMgr.h"
#include "app/core/IniFile.h"
#include "base/InstallDoor.h"
#include "geometry/RandomStream.h"
#include "tests/app/audio/AudioFixture.h"
#include "tools/writers/MusicWriter.h"

namespace {

using audiotest::AudioTest;
using audiotest::LogCapture;
using audiotest::Shown;
using writers::SoundListLine;

float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

class AudioMgrTest : public AudioTest {};

TEST_F(AudioMgrTest, SoundSwitchOffOpensNothingReadsNothingAndPlaysNothing) {
    WriteTone("a", 100);
    WriteTone("m", 100);
    WriteList({{"a", 10, 0, 0}, {"m", 10, 777, 1}});
    WriteMusic("Track01.wav",
               writers::MakePcmWav(1, 44100, 16, writers::ToneSamples(16, 1, 44100, 100, 440, 0.5)));
    g_SoundOffSwitch = true;
    g_RandomSeed = 0;
    auto* audio = new AudioMgr;
    g_GameSingletons[GameSingletons::AudioMgr].Reset(audio);
    audio->Init();
    EXPECT_FALSE(g_SoundDevice.IsOpen());
    EXPECT_EQ(audio->GetSfxVolume(), 0);
    audio->PlaySound(0);
    audio->PlayGroupSound(0);
    audio->PickMusicTrack(1);
    audio->PickMusicTrack(-1);
    EXPECT_FALSE(audio->IsSoundPlaying(0));
    EXPECT_EQ(g_RandomSeed, 0u) << "no shuffle was made";
    // Neither a header nor a preloaded sound's samples are read, nor the menus' sounds.
    EXPECT_EQ(audio->PreloadGroup(kFrontEndSoundGroup), 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(audio->GetSound(i)->dataSize, 0u) << i;
        EXPECT_EQ(audio->GetSound(i)->samples, nullptr) << i;
    }
}

TEST_F(AudioMgrTest, MissingListLeavesEffectsOffAndSaysSo) {
    AudioMgr& audio = MakeManager();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_NE(Shown()[0].find("Cannot open sound list file SndFiles.lst!"), std::string::npos);
    EXPECT_EQ(audio.GetSoundList()->Count(), 0);
    EXPECT_NE(audio.soundOff, 0);
    audio.PlaySound(0);
    audio.PlayGroupSound(0);
}

TEST_F(AudioMgrTest, MissingFileIsLookedForTwiceThenNeverAgain) {
    WriteList({{"late", 10, 0, 0}});
    AudioMgr& audio = MakeManager();
    SoundEntry& late = *audio.GetSound(0);
    EXPECT_EQ(late.loadAttempts, 1);
    audio.PlaySound(0);
    EXPECT_EQ(late.loadAttempts, 2);
    WriteTone("late", 100);  // appears too late
    audio.PlaySound(0);
    EXPECT_EQ(late.dataSize, 0u);
    EXPECT_FALSE(audio.IsSoundPlaying(0));
}

TEST_F(AudioMgrTest, DamagedOrForeignFilesStaySilent) {
    WriteSound("bad", {'R', 'I', 'F', 'F'});
    WriteTone("ok", 100);
    WriteList({{"bad", 10, 0, 1}, {"..\\Sounds\\ok", 10, 1, 0}, {"ok", 10, 2, 1}});
    AudioMgr& audio = MakeManager();
    EXPECT_EQ(audio.GetSound(0)->loadAttempts, -1);
    // A name that would lead out of the sounds folder is never opened.
    EXPECT_EQ(audio.GetSound(1)->loadAttempts, -1);
    EXPECT_EQ(audio.GetSound(2)->loadAttempts, 0);
    EXPECT_NE(audio.GetSound(2)->samples, nullptr);
    for (int i = 0; i < 3; ++i) audio.PlaySound(i);
    EXPECT_EQ(g_SoundDevice.BusyVoiceCount(), 1);
    EXPECT_TRUE(audio.IsSoundPlaying(2));
    // Numbers outside the list and groups outside 0..14 play nothing.
    audio.PlaySound(3);
    audio.PlaySound(-1);
    audio.PlayGroupSound(15);
    audio.PlayGroupSound(-1);
    EXPECT_EQ(g_SoundDevice.BusyVoiceCount(), 1);
}

// A looping effect of 254 channels at 384 kHz took seconds of CPU time to mix
// a second and a half: it is refused by name, as music of that form is, and
// an ordinary looping effect beside it plays.
TEST_F(AudioMgrTest, AnEffectWiderThanAnySoundIsRefusedByName) {
    WriteSound("wide", writers::MakePcmWav(254, 384000, 16, std::vector<uint8_t>(65024, 0x40)));
    WriteTone("loop", 20000);
    WriteList({{"wide", 10, 666, 0}, {"loop", 10, 666, 0}});
    LogCapture log;
    AudioMgr& audio = MakeManager();
    audio.PlaySound(0);
    audio.PlaySound(1);
    EXPECT_FALSE(audio.IsSoundPlaying(0));
    EXPECT_EQ(audio.GetSound(0)->loadAttempts, -1);
    EXPECT_EQ(audio.GetSound(0)->dataSize, 0u);
    EXPECT_EQ(LogCapture::With({"wide.wav", "is not played", "24,576,000 bytes a second"}).size(), 1u);
    EXPECT_TRUE(audio.IsSoundPlaying(1));
    EXPECT_EQ(g_SoundDevice.BusyVoiceCount(), 1);
    EXPECT_GT(Peak(Mix(1000)), 0.1f);
}

TEST_F(AudioMgrTest, ReplayRulesForPlayingSounds) {
    WriteTone("fx", 4000);
    WriteTone("held", 4000);
    WriteTone("loop", 20000);
    WriteList({{"fx", 10, 0, 0}, {"held", 10, 1, 1}, {"loop", 10, 666, 0}});
    AudioMgr& audio = MakeManager();
    for (int i = 0; i < 3; ++i) audio.PlaySound(i);
    ASSERT_EQ(g_SoundDevice.BusyVoiceCount(), 3);
    Mix(1000);
    const MixerState& mixer = *g_SoundDevice.Mixer();
    auto cursorOf = [&](int index) {
        for (const MixerVoice& v : mixer.voices) {
            if (v.sound && v.sound->index == index) return ma_sound_get_time_in_pcm_frames(&v.engineSound);
        }
        return ma_uint64(~0ull);
    };
    for (int i = 0; i < 3; ++i) audio.PlaySound(i);
    EXPECT_EQ(g_SoundDevice.BusyVoiceCount(), 3);
    EXPECT_GT(cursorOf(0), 0u) << "a playing sound read from its file is not restarted";
    EXPECT_EQ(cursorOf(1), 0u) << "a playing sound held in memory restarts";
    EXPECT_GT(cursorOf(2), 0u) << "a playing background sound is never restarted";
}

// A play shares the samples: those held in memory with the sound's entry,
// those read from the file with a restart while a voice still plays them.
TEST_F(AudioMgrTest, APlaySharesTheSamplesItPlays) {
    WriteTone("fx", 4000);
    WriteTone("held", 4000);
    WriteList({{"fx", 10, 0, 0}, {"held", 10, 1, 1}});
    AudioMgr& audio = MakeManager();
    auto samplesOf = [&](int index) -> const uint8_t* {
        for (const MixerVoice& v : g_SoundDevice.Mixer()->voices) {
            if (v.sound && v.sound->index == index) return v.samples.get();
        }
        return nullptr;
    };
    audio.PlaySound(1);
    EXPECT_EQ(samplesOf(1), audio.GetSound(1)->samples.get());
    audio.PlaySound(0);
    const uint8_t* read = samplesOf(0);
    ASSERT_NE(read, nullptr);
    std::filesystem::remove(dataDir / "Sounds" / "fx.wav");
    g_SoundDevice.Play(*audio.GetSound(0));
    EXPECT_EQ(samplesOf(0), read) << "the restart reads nothing";
    EXPECT_EQ(g_SoundDevice.BusyVoiceCount(), 2);
}

// A list that names one file with preload on many lines, in any letter
// case, holds its samples once, shared by every sound that names it.
TEST_F(AudioMgrTest, OneFileNamedOnManyLinesIsHeldOnce) {
    WriteTone("big", 4000);
    std::vector<writers::SoundListLine> lines;
    for (int i = 0; i < 64; ++i) lines.push_back({i % 3 == 0 ? "big" : i % 3 == 1 ? "BIG" : "Big", 10, 5, 1});
    WriteList(lines);
    const uint64_t before = SampleReads();
    AudioMgr& audio = MakeManager();
    EXPECT_EQ(SampleReads() - before, 1u);
    ASSERT_NE(audio.GetSound(0)->samples, nullptr);
    for (int i = 1; i < 64; ++i) EXPECT_EQ(audio.GetSound(i)->samples, audio.GetSound(0)->samples) << i;
    // Once no sound holds them, they are read again when asked.
    audio.UnloadGroup(5);
    EXPECT_EQ(audio.PreloadGroup(5), 64);
    EXPECT_EQ(SampleReads() - before, 2u);
}

TEST_F(AudioMgrTest, GroupSoundsAlternate) {
    WriteTone("a", 100);
    WriteTone("b", 100);
    WriteList({{"a", 10, 5, 0}, {"b", 10, 5, 0}});
    AudioMgr& audio = MakeManager();
    std::vector<int> played;
    for (int i = 0; i < 3; ++i) {
        audio.PlayGroupSound(5);
        for (const MixerVoice& v : g_SoundDevice.Mixer()->voices) {
            if (v.sound) played.push_back(v.sound->index);
        }
        audio.StopAllSounds();
    }
    EXPECT_EQ(played, (std::vector<int>{1, 0, 1}));
}

TEST_F(AudioMgrTest, PreloadAndUnloadTheMenuSounds) {
    WriteTone("m1", 2000);
    WriteTone("m2", 2000);
    WriteList({{"m1", 10, 777, 0}, {"gone", 10, 777, 0}, {"x", 10, 3, 0}, {"m2", 10, 777, 1}});
    AudioMgr& audio = MakeManager();
    EXPECT_EQ(audio.GetSound(0)->samples, nullptr);
    EXPECT_EQ(audio.PreloadGroup(kFrontEndSoundGroup), 2);
    EXPECT_NE(audio.GetSound(0)->samples, nullptr);
    EXPECT_EQ(audio.PreloadGroup(kFrontEndSoundGroup), 2);

    audio.PlaySound(0);
    audio.UnloadGroup(kFrontEndSoundGroup);
    EXPECT_EQ(audio.GetSound(0)->samples, nullptr);
    EXPECT_EQ(audio.GetSound(3)->samples, nullptr);
    // The voice plays the samples it shares to the end.
    EXPECT_GT(Peak(Mix(2000)), 0.2f);
    Mix(100);
    g_SoundDevice.ReapFinished();
    EXPECT_EQ(audio.GetSound(0)->playState, kSoundStopped);
}

TEST_F(AudioMgrTest, LevelsAreClampedAndWrittenToTheOptions) {
    writers::WriteFileText(dataDir / "quobe.ini", "[Options]\r\nSfxVolume=5\r\nMusicVolume=2\r\n");
    WriteList({});
    AudioMgr& audio = MakeManager();
    EXPECT_EQ(audio.GetSfxVolume(), 5);
    EXPECT_EQ(audio.GetMusicVolume(), 2);
    struct Level {
        int set, stored;
        float gain;
    };
    for (const Level& l : {Level{9, 7, 1.0f}, Level{-3, 0, 0.0f}, Level{4, 4, 4.0f / 7.0f}}) {
        audio.SetSfxVolume(l.set);
        audio.SetMusicVolume(l.set);
        EXPECT_EQ(audio.GetSfxVolume(), l.stored);
        EXPECT_EQ(audio.GetMusicVolume(), l.stored);
        EXPECT_FLOAT_EQ(ma_sound_group_get_volume(&g_SoundDevice.Mixer()->effectsGroup), l.gain);
        EXPECT_FLOAT_EQ(ma_sound_group_get_volume(&g_SoundDevice.Mixer()->musicGroup), l.gain);
        EXPECT_EQ(ReadIniInt("Options", "SfxVolume", -1), l.stored);
        EXPECT_EQ(ReadIniInt("Options", "MusicVolume", -1), l.stored);
    }
}

std::vector<uint8_t> ShortTrack() {
    return writers::MakePcmWav(2, 44100, 16, writers::ToneSamples(16, 2, 44100, 2000, 330, 0.3));
}

TEST_F(AudioMgrTest, TrackListHoldsTheTracksThatHaveAFile) {
    WriteMusic("Track03.mp3", {1, 2, 3});
    WriteMusic("TRACK07.FLAC", {1, 2, 3});
    WriteMusic("Track100.wav", {1, 2, 3});
    WriteMusic("Track7.wav", {1, 2, 3});
    EXPECT_EQ(MusicTrackList(), (std::vector<int>{3, 7}));
    // Built once: a file that appears later is not seen.
    WriteMusic("Track05.wav", ShortTrack());
    EXPECT_EQ(MusicTrackList(), (std::vector<int>{3, 7}));

    char path[kMusicPathSize];
    WriteMusic("Track07.wav", ShortTrack());
    ASSERT_TRUE(FindMusicTrackFile(7, path, sizeof path));
    EXPECT_STREQ(path + std::strlen(path) - 18, "Music\\Track07.flac") << "flac is tried first";
    EXPECT_FALSE(FindMusicTrackFile(4, path, sizeof path));
}

TEST_F(AudioMgrTest, PickedTracksPlayAndMissingNumbersDoNot) {
    WriteMusic("Track03.wav", ShortTrack());
    WriteMusic("Track07.wav", ShortTrack());
    WriteList({});
    AudioMgr& audio = MakeManager();
    audio.PickMusicTrack(5);
    EXPECT_FALSE(MusicPlays());
    audio.PickMusicTrack(-1);
    EXPECT_TRUE(MusicPlays());
    EXPECT_GT(Peak(Mix(500)), 0.1f);
    // The track ends on its own; the reaping tells the main loop once.
    Mix(2000);
    EXPECT_TRUE(g_SoundDevice.ReapFinished());
    EXPECT_FALSE(g_SoundDevice.ReapFinished());
    audio.PickMusicTrack(3);
    EXPECT_TRUE(MusicPlays());
    audio.StopMusic();
    EXPECT_FALSE(MusicPlays());
}

TEST_F(AudioMgrTest, NoMusicAtAllTurnsMusicOffForGood) {
    WriteList({});
    AudioMgr& audio = MakeManager();
    audio.PickMusicTrack(10);
    EXPECT_NE(audio.musicOff, 0);
    WriteMusic("Track10.wav", ShortTrack());
    ResetMusicState();
    audio.PickMusicTrack(10);
    EXPECT_FALSE(MusicPlays());
}

// A FLAC stream information block that gives a sample rate of 0 and no
// frames: the decoders open it, then setting up the conversion fails.
const std::vector<uint8_t> kRateZeroFlac = {0x66, 0x4c, 0x61, 0x43, 0x80, 0x00, 0x00, 0x22, 0x00, 0xc0, 0x00,
                                            0xc0, 0x00, 0x00, 0x00, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                            0x00, 0x00, 0x1c, 0x84, 0x1c, 0xb6, 0x1c, 0xe8, 0x1d, 0x1a, 0x1d,
                                            0x4c, 0x1d, 0x7e, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00};

class UnplayableTrack : public AudioTest, public ::testing::WithParamInterface<const char*> {};

// Whatever its name says, the library tries each of its decoders on it.
TEST_P(UnplayableTrack, LeavesTheMusicOffForThatTrackOnly) {
    WriteMusic(std::string("Track10.") + GetParam(), kRateZeroFlac);
    WriteMusic("Track03.wav", ShortTrack());
    WriteList({});
    AudioMgr& audio = MakeManager();
    audio.PickMusicTrack(10);
    EXPECT_FALSE(MusicPlays());
    EXPECT_EQ(audio.musicOff, 0);
    Mix(500);
    audio.PickMusicTrack(3);
    EXPECT_TRUE(MusicPlays());
    EXPECT_GT(Peak(Mix(500)), 0.1f);
}

INSTANTIATE_TEST_SUITE_P(AudioMgr, UnplayableTrack, ::testing::Values("flac", "mp3", "wav"));

// Each unplayable track is opened once: a shuffle passes over it to a good
// one, and with none left the music goes off rather than trying them again.
TEST_F(AudioMgrTest, UnplayableTracksAreTriedOnce) {
    for (const char* name : {"Track02.flac", "Track05.mp3", "Track09.wav"}) WriteMusic(name, kRateZeroFlac);
    WriteMusic("Track07.wav", ShortTrack());
    WriteList({});
    AudioMgr& audio = MakeManager();
    for (int pick = 0; pick < 4; ++pick) {
        audio.PickMusicTrack(-1);
        // As the main loop does when the worker ends a track as unplayable.
        for (int again = 0; again < 3 && !MusicPlays(); ++again) audio.PickMusicTrack(-1);
        ASSERT_TRUE(MusicPlays()) << pick;
        g_FixedClockMs += 1000;
    }
    EXPECT_EQ(MusicTrackList(), (std::vector<int>{7}));

    WriteMusic("Track07.wav", {});
    audio.PickMusicTrack(7);
    EXPECT_FALSE(MusicPlays());
    WriteMusic("Track07.wav", ShortTrack());
    audio.PickMusicTrack(-1);
    EXPECT_TRUE(MusicTrackList().empty());
    EXPECT_FALSE(MusicPlays());
    EXPECT_NE(audio.musicOff, 0);
}

// A block of a mono MS ADPCM track: predictor index, step, two samples, and
// 249 bytes of nibbles.
std::vector<uint8_t> AdpcmBlock(uint8_t predictor, uint8_t nibbles) {
    std::vector<uint8_t> block = {predictor, 16, 0, 0, 0, 0, 0};
    block.resize(256, nibbles);
    return block;
}

struct AdpcmCase {
    const char* name;
    std::vector<uint8_t> blocks;
};

class DamagedAdpcmTrack : public AudioTest, public ::testing::WithParamInterface<AdpcmCase> {};

// Tracks that once led the reader into undefined behaviour, which the
// sanitizer build stops at; each plays what it can.
TEST_P(DamagedAdpcmTrack, PlaysWhatItCan) {
    WriteMusic("Track04.wav", writers::MakeMsAdpcmWav(22050, 256, GetParam().blocks));
    WriteList({});
    AudioMgr& audio = MakeManager();
    audio.PickMusicTrack(4);
    EXPECT_TRUE(MusicPlays());
    Mix(4000);
}

const AdpcmCase kDamagedAdpcm[] = {
    // Every nibble the largest step down: each one triples the step, which
    // would outgrow an int within a dozen nibbles.
    {"StepThatKeepsGrowing", AdpcmBlock(0, 0x88)},
    // After a good block, one whose predictor index is past the table.
    {"PredictorPastTheTable",
     [] {
         std::vector<uint8_t> blocks = AdpcmBlock(0, 0x17);
         const std::vector<uint8_t> bad = AdpcmBlock(200, 0x17);
         blocks.insert(blocks.end(), bad.begin(), bad.end());
         return blocks;
     }()},
};

INSTANTIATE_TEST_SUITE_P(AudioMgr, DamagedAdpcmTrack, ::testing::ValuesIn(kDamagedAdpcm),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioMgrTest, FlacAndMp3TracksPlay) {
    const std::vector<uint8_t> tone = writers::ToneSamples(16, 2, 44100, 4000, 330, 0.3);
    WriteMusic("Track01.flac", writers::MakeFlac(2, 44100, 1024, tone));
    WriteMusic("Track02.mp3", writers::MakeMp3Tone(8, 12, 206));
    WriteList({});
    AudioMgr& audio = MakeManager();
    for (int track : {1, 2}) {
        audio.PickMusicTrack(track);
        EXPECT_TRUE(MusicPlays()) << track;
        EXPECT_GT(Peak(Mix(3000)), 0.1f) << track;
        audio.StopMusic();
    }
}

// The shuffle's draw k for n tracks with the game time as seed.
int32_t Draw(uint32_t seed, uint32_t k, uint64_t n) {
    return int32_t((n * (RandomHashAt(seed, k) >> 1)) >> 31);
}

struct ShuffleCase {
    const char* name;
    int tracks;
    // Ring entries set before the shuffle, at the write position and after it;
    // -2 stands for "the draw with that number".
    std::vector<int> ring;
    uint32_t drawTaken;
};

class Shuffle : public AudioTest, public ::testing::WithParamInterface<ShuffleCase> {};

TEST_P(Shuffle, TakesTheFirstDrawThatDiffersFromItsRingSlot) {
    const ShuffleCase& c = GetParam();
    for (int t = 1; t <= c.tracks; ++t)
        WriteMusic("Track" + std::string(t < 10 ? "0" : "") + std::to_string(t) + ".wav", {0});
    ASSERT_EQ(int(MusicTrackList().size()), c.tracks);
    const uint32_t seed = uint32_t(GetGameTimeMs());
    g_MusicPickPosition = 19;
    for (size_t k = 0; k < c.ring.size(); ++k) {
        g_MusicPickRing[(19 + k) % kMusicPickRingSize] =
            c.ring[k] == -2 ? Draw(seed, uint32_t(k), c.tracks) : c.ring[k];
    }
    g_RandomDrawCount = 77;
    const int choice = ShuffleMusicTrack();
    EXPECT_EQ(choice, Draw(seed, c.drawTaken, c.tracks));
    EXPECT_EQ(g_RandomSeed, seed);
    EXPECT_EQ(g_RandomDrawCount, c.drawTaken + 1);
    EXPECT_EQ(g_MusicPickRing[19], choice);
    EXPECT_EQ(g_MusicPickPosition, 0);
}

const ShuffleCase kShuffleCases[] = {
    {"FreshRingTakesTheFirstDraw", 5, {}, 0},
    {"RepeatOfTheLastPickIsDrawnAgain", 5, {-2}, 1},
    {"EachDrawMeetsItsOwnSlotOnly", 5, {-2, -2, -1}, 2},
    // With one track every draw repeats; the draw after the last is taken as it is.
    {"AllDrawsRepeatTheirSlots", 1, {0}, 1},
    {"TwoTracksBothRepeating", 2, {-2, -2}, 2},
};

INSTANTIATE_TEST_SUITE_P(AudioMgr, Shuffle, ::testing::ValuesIn(kShuffleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A name costs a lookup in its folder's index, never a listing: thousands of
// sound names in another letter case than their files, and a music folder of
// thousands of files that are not tracks, list their folder once.
TEST_F(AudioMgrTest, ANameInAnotherCaseOrAMissingTrackListsNoFolderAgain) {
    const std::vector<uint8_t> tone =
        writers::MakePcmWav(1, 44100, 16, writers::ToneSamples(16, 1, 44100, 10, 440, 0.5));
    std::vector<SoundListLine> lines;
    for (int i = 0; i < 2000; ++i) {
        const std::string name = "snd" + std::to_string(i);
        WriteSound(name, tone);
        lines.push_back({"SND" + std::to_string(i), 10, 0, 0});
    }
    WriteList(lines);
    for (int i = 0; i < 3000; ++i) WriteMusic("cover" + std::to_string(i) + ".jpg", {});
    door::Reset();
    AudioMgr& audio = MakeManager();
    EXPECT_EQ(audio.GetSoundList()->Count(), 2000);
    EXPECT_EQ(audio.GetSound(1999)->loadAttempts, 0) << "found in its own case";
    EXPECT_TRUE(MusicTrackList().empty());
    for (int track = 1; track <= 40; ++track) {
        char path[kMusicPathSize];
        EXPECT_FALSE(FindMusicTrackFile(track, path, sizeof path));
    }
    // The Sounds folder, the Music folder and the data folder (for the
    // settings file, which is missing), once each.
    EXPECT_LE(door::Counts().listings, 3u);
}

// A list naming a sound in a spelling its folder holds many others of: the
// looks warn once, naming a few spellings, and the rest are counted in one
// closing line (they were a warning of every spelling for each look).
TEST_F(AudioMgrTest, ManySpellingsOfOneSoundWarnOnceWithACount) {
    static std::vector<std::string> warnings;
    warnings.clear();
    const door::WarningSink previous =
        door::SetWarningSink([](const char* message) { warnings.emplace_back(message); });
    const std::vector<uint8_t> tone =
        writers::MakePcmWav(1, 44100, 16, writers::ToneSamples(16, 1, 44100, 10, 440, 0.5));
    // Every spelling of "boomer" but the all-capital one the list gives.
    for (int mask = 0; mask < 63; ++mask) {
        std::string spelt = "boomer";
        for (int b = 0; b < 6; ++b)
            if ((mask >> b) & 1) spelt[size_t(b)] = char(spelt[size_t(b)] - 'a' + 'A');
        WriteSound(spelt, tone);
    }
    WriteList(std::vector<SoundListLine>(300, SoundListLine{"BOOMER", 10, 0, 0}));
    door::Reset();
    AudioMgr& audio = MakeManager();
    door::SetWarningSink(previous);
    EXPECT_EQ(audio.GetSound(299)->loadAttempts, 0) << "found in another case";
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("\"BOOMEr.wav\" \"BOOMeR.wav\""), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(" and 55 more; using \"BOOMEr.wav\""), std::string::npos) << warnings[0];
    EXPECT_EQ(warnings[1].rfind("... and ", 0), 0u) << warnings[1];
    EXPECT_NE(warnings[1].find(" more warnings of names that differ only in case for SndFiles.lst"),
              std::string::npos)
        << warnings[1];
}

}  // namespace
