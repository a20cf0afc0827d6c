// The seeds that hold a format whole (the packed bitmaps, the data pack and
// the sample's sounds) reach their readers whole after the cut their fuzz
// target makes: the picture cut down, or the input cut at scripts/fuzz.sh's
// length limit for the target. A seed the cut breaks tests nothing past it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/audio/WavFile.h"
#include "app/core/DataPack.h"
#include "render/Bitmap.h"
#include "tests/fuzz/SmallPicture.h"
#include "tools/writers/PictureSeedVariants.h"
#include "tools/writers/SampleGraphics.h"
#include "tools/writers/SampleSounds.h"
#include "tools/writers/TempDir.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The longest input scripts/fuzz.sh gives the target.
size_t MaxLen(const std::string& target) {
    std::ifstream in(fs::path(YRRA_TEST_SOURCE_DIR) / ".." / "max_len.txt");
    std::map<std::string, size_t> limits;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string name;
        size_t bytes = 0;
        if (line.starts_with('#') || !(words >> name >> bytes)) continue;
        limits[name] = bytes;
    }
    const auto found = limits.find(target);
    EXPECT_TRUE(found != limits.end() || limits.contains("*")) << "max_len.txt gives no limit for " << target;
    return found != limits.end() ? found->second : limits["*"];
}

struct Seed {
    std::string name;
    std::vector<uint8_t> bytes;
};

class FuzzSeedsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sample_ = new writers::TempDir;
        writers::WriteSampleGraphics(sample_->Path());
        writers::WriteSampleSounds(sample_->Path());
    }
    static void TearDownTestSuite() {
        delete sample_;
        sample_ = nullptr;
    }
    static std::vector<Seed> Files(const fs::path& folder, const std::string& extension) {
        std::vector<Seed> seeds;
        for (const auto& entry : fs::directory_iterator(sample_->Path() / folder))
            if (entry.path().extension() == extension)
                seeds.push_back({entry.path().filename().string(), ReadBytes(entry.path())});
        EXPECT_FALSE(seeds.empty()) << "no " << extension << " in " << folder;
        return seeds;
    }
    static writers::TempDir* sample_;
};
writers::TempDir* FuzzSeedsTest::sample_ = nullptr;

TEST_F(FuzzSeedsTest, BitmapsReachTheReaderWholeAfterEachTargetsCut) {
    // The sample's menu art (plain, run-length and packed) and the packed
    // seeds make_fuzz_seeds writes, for the bitmap reader's, the HUD
    // sprites' and the menu cache's targets.
    std::vector<Seed> seeds = Files(fs::path("Data") / "assets8", ".bmp");
    int packed = 0;
    for (const writers::PictureSeed& s : writers::PackedBmpSeedVariants()) seeds.push_back({s.name, s.bytes});
    for (const Seed& seed : seeds) {
        const bool isPacked =
            seed.bytes.size() >= 4 && std::equal(seed.bytes.begin(), seed.bytes.begin() + 4, "QZT1");
        packed += isPacked;
        ASSERT_NE(ReadBitmapBytes(seed.bytes), nullptr) << seed.name << " is not readable whole";
        for (const int64_t pixels :
             {fuzzing::kBitmapPixels, fuzzing::kHudSpritePixels, fuzzing::kMenuPicturePixels}) {
            SCOPED_TRACE(seed.name + " cut to " + std::to_string(pixels) + " pixels");
            const std::vector<uint8_t> cut = fuzzing::WithSmallPicture(seed.bytes, pixels);
            const auto bitmap = ReadBitmapBytes(cut);
            ASSERT_NE(bitmap, nullptr);
            const BitmapInfoHeader h = GetBitmapHeader(*bitmap);
            EXPECT_GT(h.biWidth, 0);
            EXPECT_NE(h.biHeight, 0);
            EXPECT_LE(int64_t(h.biWidth) * std::abs(int64_t(h.biHeight)), pixels);
            EXPECT_NE(ConvertToDIBitmap(*bitmap), nullptr);
            // A packed file is cut inside its block and packed again, no larger than it was.
            if (isPacked) {
                EXPECT_TRUE(std::equal(cut.begin(), cut.begin() + 4, "QZT1"));
                EXPECT_LE(cut.size(), seed.bytes.size() + 64);
            }
        }
    }
    EXPECT_GE(packed, 8);
}

TEST_F(FuzzSeedsTest, TheDataPackFitsItsTargetsLimit) {
    const std::vector<uint8_t> pack = ReadBytes(YRRA_DATA_PAK);
    ASSERT_FALSE(pack.empty());
    EXPECT_LE(pack.size(), MaxLen("fuzz_zip"));
    const size_t kept = std::min(pack.size(), MaxLen("fuzz_zip"));
    ASSERT_TRUE(DataPack::OpenBytes(std::vector<uint8_t>(pack.begin(), pack.begin() + ptrdiff_t(kept))));
    EXPECT_FALSE(DataPack::Extract("fonts/PixelOperator.ttf").empty());
    DataPack::OpenBytes({});
}

TEST_F(FuzzSeedsTest, TheSampleSoundsFitTheSoundTargetsLimits) {
    // fuzz_sound_bodies reads the file after one byte of flags.
    const std::vector<std::pair<std::string, size_t>> targets = {{"fuzz_sounds", 0},
                                                                 {"fuzz_sound_bodies", 1}};
    const writers::TempDir cut;
    for (const Seed& seed : Files(fs::path("Data") / "Sounds", ".wav")) {
        for (const auto& [target, before] : targets) {
            SCOPED_TRACE(seed.name + " in " + target);
            const size_t limit = MaxLen(target);
            ASSERT_GT(limit, before);
            EXPECT_LE(seed.bytes.size() + before, limit);
            const size_t kept = std::min(seed.bytes.size(), limit - before);
            const fs::path file = cut.Path() / seed.name;
            writers::WriteFileBytes(file, seed.bytes.data(), kept);
            WavInfo info;
            EXPECT_EQ(ReadWavInfo(file.string().c_str(), info), kWavOk);
            EXPECT_GT(info.dataSize, 0u);
        }
    }
}

}  // namespace
