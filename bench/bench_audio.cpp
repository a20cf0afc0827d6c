// Mixing one callback block: 1024 frames with eight effect voices and a music
// track (both resampled from 22,050 Hz), through the limiter. The block lasts
// 23 ms of sound; the mix must take a small fraction of that.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/audio/SoundDevice.h"
#include "app/audio/SoundList.h"
#include "app/core/AppContext.h"
#include "tools/writers/TempDir.h"
#include "tools/writers/WavWriter.h"

namespace {

void BM_MixBlockEightVoicesAndMusic(benchmark::State& state) {
    writers::TempDir dir;
    const PathString savedData = g_AppContext.dataFolder;
    g_AppContext.dataFolder = PathString((dir.Str() + "/").c_str());
    const std::vector<uint8_t> music =
        writers::MakePcmWav(2, 22050, 16, writers::ToneSamples(16, 2, 22050, 22050 * 20, 220.0, 0.3));
    writers::WriteFileBytes(dir.Path() / "Track01.wav", music.data(), music.size());
    const std::string musicPath = dir.File("Track01.wav");

    g_SoundDevice.Open(SoundDevice::Output::None);
    g_SoundDevice.SetSfxLevel(7);
    g_SoundDevice.SetMusicLevel(7);
    // Background sounds over 34,816 bytes loop, so all eight voices stay busy.
    std::vector<std::unique_ptr<SoundEntry>> sounds;
    for (int i = 0; i < kMixerVoiceCount; ++i) {
        const std::vector<uint8_t> samples = writers::ToneSamples(16, 1, 22050, 22050, 200.0 + 50 * i, 0.2);
        auto s = std::make_unique<SoundEntry>();
        s->index = i;
        s->group = kBackgroundSoundGroup;
        s->sampleRate = 22050;
        s->channels = 1;
        s->bitsPerSample = 16;
        s->dataSize = uint32_t(samples.size());
        s->samples.reset(new uint8_t[samples.size()]);
        std::copy(samples.begin(), samples.end(), s->samples.get());
        g_SoundDevice.Play(*s);
        sounds.push_back(std::move(s));
    }
    g_SoundDevice.PlayMusicFile(musicPath.c_str());
    MixerState& mixer = *g_SoundDevice.Mixer();

    float block[kMixBlockFrames * kMixerChannels];
    for (auto _ : state) {
        // The music worker decodes on its own thread: the block mixes what it
        // decoded ahead, as the audio callback does.
        const bool ended = !mixer.musicPlaying || ma_sound_at_end(&mixer.musicSound);
        if (ended || mixer.music->written - mixer.music->played < kMixBlockFrames) {
            state.PauseTiming();
            if (ended) {
                g_SoundDevice.ReapFinished();
                g_SoundDevice.PlayMusicFile(musicPath.c_str());
            }
            g_SoundDevice.WaitForMusicWorker(10000);
            state.ResumeTiming();
        }
        MixBlock(mixer, block, kMixBlockFrames);
        benchmark::DoNotOptimize(block);
    }
    g_SoundDevice.Close();
    g_AppContext.dataFolder = savedData;
}
BENCHMARK(BM_MixBlockEightVoicesAndMusic)->Unit(benchmark::kMicrosecond);

}  // namespace
