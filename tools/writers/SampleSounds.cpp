#include "tools/writers/SampleSounds.h"

#include <string>
#include <vector>

#include "tools/writers/TempDir.h"
#include "tools/writers/WavWriter.h"

namespace writers {

namespace fs = std::filesystem;

namespace {

struct SampleSound {
    SoundListLine line;
    uint16_t bits;
    uint32_t frames;  // at 22,050 Hz, mono
    double frequency;
};

// Index 14 is the menus' background and 15 the match's; both are long enough
// to loop. Group 777 is held in memory while the menus show. Sounds outside the
// groups follow groups of two, so that they never count as a group's variant.
const std::vector<SampleSound>& Sounds() {
    static const std::vector<SampleSound> sounds = {
        {{"Skate1", 180, 0, 0}, 8, 4000, 180.0},    {{"Skate2", 180, 0, 0}, 8, 4000, 200.0},
        {{"Click", 60, 777, 1}, 8, 1300, 1200.0},   {{"Select", 90, 777, 1}, 8, 2000, 660.0},
        {{"Check1", 250, 1, 0}, 16, 5500, 110.0},   {{"Check2", 250, 1, 0}, 16, 5500, 95.0},
        {{"Beep", 120, 2, 1}, 8, 2600, 880.0},      {{"Whistle", 300, 3, 1}, 16, 6600, 1500.0},
        {{"Goal", 600, 4, 0}, 16, 13200, 523.0},    {{"Cheer", 500, 5, 0}, 16, 11000, 392.0},
        {{"Pickup", 150, 6, 0}, 8, 3300, 740.0},    {{"Bounce", 120, 8, 0}, 8, 2600, 260.0},
        {{"Hit1", 200, 7, 0}, 16, 4400, 140.0},     {{"Hit2", 200, 7, 0}, 16, 4400, 120.0},
        {{"Crowd", 1000, 666, 0}, 16, 22050, 70.0}, {{"Arena", 1000, 666, 0}, 16, 22050, 55.0},
    };
    return sounds;
}

// A few notes of a tune, 16-bit mono at 22,050 Hz.
std::vector<uint8_t> Tune(const std::vector<double>& notes) {
    std::vector<uint8_t> samples;
    for (double f : notes) {
        const std::vector<uint8_t> note = ToneSamples(16, 1, 22050, 5512, f, 0.3);
        samples.insert(samples.end(), note.begin(), note.end());
    }
    return samples;
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    WriteFileBytes(path, bytes.data(), bytes.size());
}

}  // namespace

std::string SampleSoundListText() {
    std::vector<SoundListLine> lines;
    for (const SampleSound& s : Sounds()) lines.push_back(s.line);
    return MakeSoundList(lines);
}

void WriteSampleSounds(const fs::path& root) {
    const fs::path data = root / "Data";
    for (const SampleSound& s : Sounds()) {
        WriteBytes(data / "Sounds" / (s.line.name + ".wav"),
                   MakePcmWav(1, 22050, s.bits, ToneSamples(s.bits, 1, 22050, s.frames, s.frequency, 0.4)));
    }
    WriteFileText(data / "SndFiles.lst", SampleSoundListText());
    WriteBytes(data / "Music" / "Track03.wav",
               MakePcmWav(1, 22050, 16, Tune({392.0, 440.0, 494.0, 523.0, 494.0, 440.0, 392.0, 330.0})));
    WriteBytes(data / "Music" / "Track10.wav",
               MakePcmWav(1, 22050, 16, Tune({262.0, 330.0, 392.0, 523.0, 392.0, 330.0, 262.0, 196.0})));
}

}  // namespace writers
