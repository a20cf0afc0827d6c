#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/ImageChecks.h"
#include "render/gpu/GpuTextureCache.h"
#include "tools/writers/BitmapWriter.h"
#include "tools/writers/TempDir.h"

namespace {

// Stands in for the device: every upload gets a new handle and is recorded.
struct FakeUploads {
    struct Upload {
        int width, height;
        std::vector<uint8_t> first;  // the first pixel
    };
    std::vector<Upload> made;
    std::vector<int> handles = std::vector<int>(64);
    bool fail = false;

    GpuTextureCache::Upload Function() {
        return [this](const uint8_t* pixels, int w, int h) -> SDL_GPUTexture* {
            if (fail) return nullptr;
            made.push_back({w, h, {pixels, pixels + 4}});
            return reinterpret_cast<SDL_GPUTexture*>(&handles[made.size() - 1]);
        };
    }
};

std::vector<std::string>& LogLines() {
    static std::vector<std::string> lines;
    return lines;
}

class GpuTextureCacheTest : public testing::Test {
protected:
    void SetUp() override {
        LogLines().clear();
        SDL_GetLogOutputFunction(&m_log, &m_logData);
        SDL_SetLogOutputFunction(
            [](void*, int, SDL_LogPriority, const char* text) { LogLines().push_back(text); }, nullptr);
        m_saved = g_AppContext.texturesFolder;
        std::filesystem::create_directories(m_dir.Path() / "Textures");
        g_AppContext.texturesFolder = (m_dir.Path().string() + "\\TEXTURES").c_str();
    }
    void TearDown() override {
        SDL_SetLogOutputFunction(m_log, m_logData);
        g_AppContext.texturesFolder = m_saved;
    }
    // A 2 x 1 picture, left pixel red, over a 1 x 1 blue row: rows stored bottom-up.
    void WriteTexture(const char* name) {
        writers::BmpLayout layout;
        layout.width = 2;
        layout.height = 2;
        layout.bitCount = 24;
        const std::vector<uint32_t> picture = {0xFF0000, 0x00FF00, 0x0000FF, 0x0000FF};
        layout.pixels = writers::StoreRows(picture, 2, 2, 24, false);
        const std::vector<uint8_t> file = writers::WriteBmp(layout);
        writers::WriteFileBytes(m_dir.Path() / "Textures" / name, file.data(), file.size());
    }

    writers::TempDir m_dir;
    PathString m_saved;
    SDL_LogOutputFunction m_log = nullptr;
    void* m_logData = nullptr;
};

TEST_F(GpuTextureCacheTest, NamesAreLoadedOnceWhateverTheirCase) {
    WriteTexture("Wood.bmp");
    FakeUploads fake;
    GpuTextureCache cache(fake.Function());
    SDL_GPUTexture* wood = cache.Get("wood");
    ASSERT_EQ(fake.made.size(), 1u);
    EXPECT_EQ(fake.made[0].width, 2);
    EXPECT_EQ(fake.made[0].height, 2);
    // The bottom row of the image comes first.
    EXPECT_EQ(fake.made[0].first, (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(cache.Get("WOOD"), wood);
    EXPECT_EQ(fake.made.size(), 1u);
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(GpuTextureCacheTest, FallbacksAreWhiteAndMagenta) {
    WriteTexture("wood.bmp");
    std::filesystem::create_directories(m_dir.Path() / "secret");
    const std::vector<uint8_t> file = writers::ReadFileBytes(m_dir.Path() / "Textures" / "wood.bmp");
    writers::WriteFileBytes(m_dir.Path() / "secret" / "x.bmp", file.data(), file.size());
    FakeUploads fake;
    GpuTextureCache cache(fake.Function());
    SDL_GPUTexture* white = cache.Get("");
    EXPECT_EQ(fake.made.back().first, (std::vector<uint8_t>{255, 255, 255, 255}));
    EXPECT_EQ(white, cache.White());

    SDL_GPUTexture* missing = cache.Get("Missing");
    ASSERT_EQ(LogLines().size(), 1u);
    EXPECT_NE(LogLines()[0].find("did not load"), std::string::npos) << LogLines()[0];
    EXPECT_EQ(missing, cache.Magenta());
    EXPECT_EQ(fake.made.back().first, (std::vector<uint8_t>{255, 0, 255, 255}));
    EXPECT_EQ(cache.Get("missing"), missing);
    EXPECT_EQ(LogLines().size(), 1u) << "a failed name is not tried again";

    // Names that leave the texture folder are refused even where a file is there.
    for (const char* name : {"..\\secret\\x", "../secret/x", "/etc/x", "C:\\x"}) {
        const size_t uploads = fake.made.size();
        EXPECT_EQ(cache.Get(name), missing) << name;
        EXPECT_EQ(fake.made.size(), uploads) << name;
    }

    // A picture that decodes but cannot be uploaded is magenta too.
    fake.fail = true;
    EXPECT_EQ(cache.Get("wood"), missing);
    EXPECT_NE(LogLines().back().find("did not upload"), std::string::npos) << LogLines().back();
}

// A texture declaring more than kMaxTextureSide pixels on a side is refused,
// named, before it is decoded, whichever way its rows run (a negative height:
// top-down); the limit itself loads.
TEST_F(GpuTextureCacheTest, OversizedTexturesAreRefusedWithTheirFileNamed) {
    const auto write = [this](const char* name, int width, int height) {
        writers::BmpLayout layout;
        layout.width = width;
        layout.height = height;
        layout.bitCount = 8;
        layout.colours = {0x102030};
        layout.pixels.assign(size_t((width + 3) / 4 * 4) * size_t(std::abs(height)), 0);
        const std::vector<uint8_t> file = writers::WriteBmp(layout);
        writers::WriteFileBytes(m_dir.Path() / "Textures" / name, file.data(), file.size());
    };
    constexpr int kSide = kMaxTextureSide;
    write("Wide.bmp", kSide + 1, 1);
    write("Tall.bmp", 2, kSide + 1);
    write("Down.bmp", 2, -(kSide + 1));
    write("Edge.bmp", kSide, 2);
    FakeUploads fake;
    GpuTextureCache cache(fake.Function());
    const std::string over = std::to_string(kSide + 1);
    const struct {
        const char* name;
        const char* file;
        std::string size;
    } refused[] = {{"wide", "Wide.bmp", over + " x 1"},
                   {"TALL", "Tall.bmp", "2 x " + over},
                   {"down", "Down.bmp", "2 x " + over}};
    for (const auto& r : refused) {
        LogLines().clear();
        EXPECT_EQ(cache.Get(r.name), cache.Magenta()) << r.name;
        ASSERT_EQ(LogLines().size(), 1u) << r.name;
        const std::string file = (m_dir.Path() / "Textures" / r.file).string();
        EXPECT_EQ(LogLines()[0].rfind("Texture " + file + " did not load: " + r.size, 0), 0u)
            << LogLines()[0];
    }
    for (const auto& upload : fake.made) EXPECT_LE(std::max(upload.width, upload.height), 1);
    EXPECT_NE(cache.Get("edge"), cache.Magenta());
    EXPECT_EQ(fake.made.back().width, kSide);

    // A picture of no pixels is nothing to upload.
    write("Empty.bmp", 0, 0);
    const size_t uploads = fake.made.size();
    LogLines().clear();
    EXPECT_EQ(cache.Get("empty"), cache.Magenta());
    EXPECT_EQ(fake.made.size(), uploads);
    ASSERT_EQ(LogLines().size(), 1u);
    EXPECT_EQ(LogLines()[0], "Texture " + (m_dir.Path() / "Textures" / "Empty.bmp").string() +
                                 " did not load: a picture of no pixels");
}

// A texture is a BMP: JPEG data (here with a Huffman table of more codes than
// the decoder's tables hold) is refused, named, before it is decoded.
TEST_F(GpuTextureCacheTest, PicturesOtherThanBmpAreRefused) {
    std::vector<uint8_t> file = {0xFF, 0xD8, 0xFF, 0xC4, 0x01, 0x3F, 0x00, 60};
    file.resize(file.size() + 15, 16);
    file.resize(file.size() + 300, 1);
    writers::WriteFileBytes(m_dir.Path() / "Textures" / "Huff.bmp", file.data(), file.size());
    FakeUploads fake;
    GpuTextureCache cache(fake.Function());
    EXPECT_EQ(cache.Get("huff"), cache.Magenta());
    ASSERT_EQ(LogLines().size(), 1u);
    EXPECT_EQ(LogLines()[0], "Texture " + (m_dir.Path() / "Textures" / "Huff.bmp").string() +
                                 " did not load: a JPEG picture where BMP is expected");
}

// Decoded aside, a texture is null until an upload call takes it from the
// worker; each call uploads a bounded batch (four of these textures), the pixels and their flip are those of
// a texture decoded at once, and a failure is magenta and logged on the main thread.
TEST_F(GpuTextureCacheTest, TexturesDecodedAsideComeInBatches) {
    constexpr int kCount = 5;
    for (int i = 0; i < kCount; ++i) {
        writers::BmpLayout layout;
        layout.width = 1024;
        layout.height = 1024;
        layout.bitCount = 8;
        layout.colours = {0x0000FF, 0xFF0000};
        layout.pixels.assign(size_t(1024) * 1024, 0);
        std::fill(layout.pixels.begin(), layout.pixels.begin() + 1024, 1);  // the bottom row red
        const std::vector<uint8_t> file = writers::WriteBmp(layout);
        writers::WriteFileBytes(m_dir.Path() / "Textures" / ("T" + std::to_string(i) + ".bmp"), file.data(),
                                file.size());
    }
    FakeUploads fake;
    GpuTextureCache cache(fake.Function(), true);
    const size_t fallbacks = fake.made.size();
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(cache.Get("t" + std::to_string(i)), nullptr);
    EXPECT_EQ(cache.Get("missing"), nullptr);
    EXPECT_EQ(cache.Waiting(), size_t(kCount + 1));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (cache.Waiting() > 0 && std::chrono::steady_clock::now() < until) {
        const size_t before = fake.made.size();
        cache.UploadDecoded();
        const auto large = std::count_if(fake.made.begin() + long(before), fake.made.end(),
                                         [](const FakeUploads::Upload& u) { return u.width > 1; });
        EXPECT_LE(large, 4) << "16 MB of pixels a call";
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(cache.Waiting(), 0u);
#if !defined(__OPTIMIZE__) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The decode budget is the program's as built for players; a build without
    // optimisation or with the sanitizers' checks may spend it on these.
    for (const std::string& line : LogLines())
        if (line.find("took more than") != std::string::npos) GTEST_SKIP() << line;
#endif
    for (int i = 0; i < kCount; ++i) {
        SDL_GPUTexture* texture = cache.Get("T" + std::to_string(i));
        ASSERT_NE(texture, nullptr);
        EXPECT_NE(texture, cache.Magenta());
    }
    for (size_t k = fallbacks; k < fake.made.size(); ++k) {
        if (fake.made[k].width == 1) continue;
        EXPECT_EQ(fake.made[k].width, 1024);
        EXPECT_EQ(fake.made[k].first, (std::vector<uint8_t>{255, 0, 0, 255})) << "the bottom row first";
    }
    EXPECT_EQ(cache.Get("missing"), cache.Magenta());
    ASSERT_EQ(LogLines().size(), 1u);
    EXPECT_NE(LogLines()[0].find("did not load"), std::string::npos) << LogLines()[0];
}

TEST(GpuTextures, MipmapChainLengths) {
    EXPECT_EQ(GpuMipLevels(256, 64), 9);
    EXPECT_EQ(GpuMipLevels(64, 256), 9);
    EXPECT_EQ(GpuMipLevels(1, 1), 1);
    EXPECT_EQ(GpuMipLevels(255, 3), 8);
}

}  // namespace
