#pragma once
// A data folder of generated sounds and music, reporters that record, and a
// clean mixer and music state around every test.
#include <SDL3/SDL_log.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/audio/AudioMgr.h"
#include "app/audio/SoundDevice.h"
#include "app/audio/SoundList.h"
#include "app/core/AppContext.h"
#include "app/core/GameClock.h"
#include "app/core/GameSingletons.h"
#include "tests/support/ReporterCapture.h"
#include "tools/writers/TempDir.h"
#include "tools/writers/WavWriter.h"

namespace audiotest {

// Far more than the music worker takes to open any test track or fill its ring.
constexpr int kWorkerWaitMs = 20000;

inline std::vector<std::string>& Shown() {
    return testsupport::ReporterCapture::Shown();
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dataFolder = g_AppContext.dataFolder;
        m_soundsFolder = g_AppContext.soundsFolder;
        dataDir = tmp.Path() / "Data";
        std::filesystem::create_directories(dataDir / "Sounds");
        std::filesystem::create_directories(dataDir / "Music");
        g_AppContext.dataFolder = PathString((dataDir.string() + "\\").c_str());
        g_AppContext.soundsFolder = PathString((dataDir.string() + "\\Sounds").c_str());
        g_FixedClockEnabled = true;
        g_FixedClockMs = 123456;
        ResetMusicState();
        g_SoundVariantCounter = 0;
    }

    void TearDown() override {
        g_GameSingletons[GameSingletons::AudioMgr].Destroy();
        g_SoundDevice.Close();
        ResetMusicState();
        g_SoundOffSwitch = false;
        g_FixedClockEnabled = false;
        g_AppContext.dataFolder = m_dataFolder;
        g_AppContext.soundsFolder = m_soundsFolder;
    }

    void WriteSound(const std::string& name, const std::vector<uint8_t>& bytes) {
        writers::WriteFileBytes(dataDir / "Sounds" / (name + ".wav"), bytes.data(), bytes.size());
    }
    // A 16-bit mono tone at 44,100 Hz.
    void WriteTone(const std::string& name, uint32_t frames) {
        WriteSound(name,
                   writers::MakePcmWav(1, 44100, 16, writers::ToneSamples(16, 1, 44100, frames, 440, 0.5)));
    }
    void WriteList(const std::vector<writers::SoundListLine>& lines) {
        writers::WriteFileText(dataDir / "SndFiles.lst", writers::MakeSoundList(lines));
    }
    void WriteMusic(const std::string& fileName, const std::vector<uint8_t>& bytes) {
        writers::WriteFileBytes(dataDir / "Music" / fileName, bytes.data(), bytes.size());
    }

    // An audio manager over the written list, mixing without an output device
    // so that the test reads the mix itself.
    AudioMgr& MakeManager() {
        EXPECT_TRUE(g_SoundDevice.Open(SoundDevice::Output::None));
        auto* audio = new AudioMgr;
        g_GameSingletons[GameSingletons::AudioMgr].Reset(audio);
        audio->Init();
        return *audio;
    }

    // Waits for the music worker to open the track, then lets the device
    // report a track it found unplayable; true while music plays.
    static bool MusicPlays() {
        EXPECT_TRUE(g_SoundDevice.WaitForMusicWorker(kWorkerWaitMs));
        const MixerState& mixer = *g_SoundDevice.Mixer();
        if (mixer.musicPlaying && mixer.music->state == MusicTrack::kFinished && mixer.music->written == 0)
            g_SoundDevice.ReapFinished();
        return mixer.musicPlaying;
    }

    // Mixes frames of output (in blocks) and returns them, interleaved stereo;
    // the worker is given the time to keep up before each block.
    static std::vector<float> Mix(uint32_t frames) {
        std::vector<float> out(size_t(frames) * 2);
        for (uint32_t done = 0; done < frames;) {
            const uint32_t n = std::min<uint32_t>(frames - done, kMixBlockFrames);
            EXPECT_TRUE(g_SoundDevice.WaitForMusicWorker(kWorkerWaitMs));
            MixBlock(*g_SoundDevice.Mixer(), out.data() + size_t(done) * 2, n);
            done += n;
        }
        return out;
    }

    writers::TempDir tmp;
    std::filesystem::path dataDir;
    // Sounds made by a test outlive the voices that play them: the device is
    // closed in TearDown, before the fixture goes.
    std::vector<std::unique_ptr<SoundEntry>> ownedSounds;

private:
    testsupport::ReporterCapture m_reporters;
    PathString m_dataFolder, m_soundsFolder;
};

// The data folder on a tmpfs, where a seek far past the end of a file
// succeeds and a hole of a gigabyte costs nothing: a reader that walks a
// runaway chunk size there runs for hours instead of failing at 16 TiB as it
// does on ext4.
class MusicOnTmpfs : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        char name[] = "/dev/shm/yrra-music-XXXXXX";
        if (!std::filesystem::is_directory("/dev/shm") || !mkdtemp(name)) GTEST_SKIP() << "no /dev/shm";
        m_folder = name;
        std::filesystem::create_directories(m_folder / "Music");
        g_AppContext.dataFolder = PathString((m_folder.string() + "\\").c_str());
    }
    void TearDown() override {
        AudioTest::TearDown();
        std::error_code error;
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder, error);
    }
    std::filesystem::path ShmMusic(const std::string& name) const { return m_folder / "Music" / name; }
    void WriteShmMusic(const std::string& name, const std::vector<uint8_t>& bytes) {
        writers::WriteFileBytes(ShmMusic(name), bytes.data(), bytes.size());
    }
    std::filesystem::path m_folder;
};

// While it lives, SDL's log lines are kept instead of printed.
class LogCapture {
public:
    LogCapture() {
        Lines().clear();
        SDL_GetLogOutputFunction(&m_saved, &m_savedData);
        SDL_SetLogOutputFunction(
            [](void*, int, SDL_LogPriority, const char* text) { Lines().emplace_back(text); }, nullptr);
    }
    ~LogCapture() { SDL_SetLogOutputFunction(m_saved, m_savedData); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    // The lines that hold every one of the words.
    static std::vector<std::string> With(std::initializer_list<std::string> words) {
        std::vector<std::string> out;
        for (const std::string& line : Lines()) {
            bool all = true;
            for (const std::string& w : words) all = all && line.find(w) != std::string::npos;
            if (all) out.push_back(line);
        }
        return out;
    }

private:
    SDL_LogOutputFunction m_saved = nullptr;
    void* m_savedData = nullptr;
};

}  // namespace audiotest
