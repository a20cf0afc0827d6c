#pragma once
// A data folder of generated sounds and music, reporters that record, and a
// clean mixer and music state around every test.
#include <gtest/gtest.h>

#include <filesystem>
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

    // Mixes frames of output (in blocks) and returns them, interleaved stereo.
    static std::vector<float> Mix(uint32_t frames) {
        std::vector<float> out(size_t(frames) * 2);
        for (uint32_t done = 0; done < frames;) {
            const uint32_t n = std::min<uint32_t>(frames - done, kMixBlockFrames);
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

}  // namespace audiotest
