// The program's picture loaders on a PNG whose first image data chunk is
// empty, which the decoder once copied into a buffer it had never allocated:
// such a file is refused when no later chunk holds the data and decoded when
// one does. The sanitizer build runs these too.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/core/DataPack.h"
#include "render/Bitmap.h"
#include "render/Presenter.h"
#include "render/gpu/GpuTextureCache.h"
#include "tests/render/RenderFixture.h"
#include "tools/writers/SampleGraphics.h"
#include "tools/writers/ZipWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Pixels = std::vector<uint32_t>;  // 0xRRGGBB, top row first

constexpr int kW = 3, kH = 2;
const Pixels kPicture = {0xFF0000, 0x00FF00, 0x0000FF, 0x102030, 0xFFFFFF, 0x808000};

// An 8 x 4 RGB picture's header and an empty image data chunk, then nothing.
const Bytes kOnlyAnEmptyChunk = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
                                 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x04,
                                 0x08, 0x02, 0x00, 0x00, 0x00, 0x3c, 0xaf, 0xe9, 0xa7, 0x00, 0x00, 0x00,
                                 0x00, 0x49, 0x44, 0x41, 0x54, 0x00, 0x00, 0x00, 0x00};

// kPicture encoded, with an empty image data chunk before the one that holds it.
Bytes DataAfterAnEmptyChunk() {
    Bytes rgba;
    for (uint32_t p : kPicture) rgba.insert(rgba.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255});
    Bytes png = writers::EncodePngRgba(rgba, kW, kH);
    const Bytes type = {'I', 'D', 'A', 'T'};
    const auto at = std::search(png.begin(), png.end(), type.begin(), type.end()) - 4;
    const Bytes empty = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
    png.insert(at, empty.begin(), empty.end());
    return png;
}

// The pixels a loader made of the file, or nothing when it refused it.
using Load = std::optional<Pixels> (*)(const Bytes& file, const std::filesystem::path& data);

// A menu picture: a JPEG name with no bitmap beside it.
std::optional<Pixels> MenuPicture(const Bytes& file, const std::filesystem::path& data) {
    writers::WriteFileBytes(data / "assets8" / "Lounge.jpg", file.data(), file.size());
    DIBitmap* picture = LoadBitmap("Lounge");
    if (!picture) return std::nullopt;
    Pixels pixels = picture->pixels;
    FreeBitmap(picture);
    return pixels;
}

// A model texture, as the GPU renderer's cache decodes it for upload.
std::optional<Pixels> ModelTexture(const Bytes& file, const std::filesystem::path& data) {
    writers::WriteFileBytes(data / "Textures" / "Lounge.bmp", file.data(), file.size());
    Pixels uploaded;
    int handles[2] = {};
    int made = 0;
    GpuTextureCache cache([&](const uint8_t* rgba, int w, int h) {
        uploaded.assign(size_t(w) * size_t(h), 0);
        // The upload's first row is the picture's bottom row.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = rgba + (size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4;
                uploaded[size_t(y) * size_t(w) + size_t(x)] =
                    uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            }
        return reinterpret_cast<SDL_GPUTexture*>(&handles[made++ % 2]);
    });
    SDL_GPUTexture* const failed = cache.Magenta();
    const bool decoded = cache.Get("Lounge") != failed;
    cache.ReleaseAll([](SDL_GPUTexture*) {});
    if (!decoded) return std::nullopt;
    return uploaded;
}

// A button prompt from the data pack, read back by drawing it. Each load takes
// a prompt name of its own: the presenter keeps a prompt for as long as its
// renderer lives.
std::optional<Pixels> ButtonPrompt(const Bytes& file, const std::filesystem::path&) {
    static const char* const kNames[][2] = {{"A", "a"}, {"B", "b"}, {"X", "x"}, {"Y", "y"}};
    static size_t next = 0;
    const auto& name = kNames[next++ % std::size(kNames)];
    writers::ZipWriter zip;
    zip.AddStored(std::string("prompts/xbox_button_color_") + name[1] + ".png", file);
    if (!DataPack::OpenBytes(zip.Build().bytes) || !EnsurePresenter()) return Pixels{};
    SDL_Texture* texture = GetPromptTexture(name[0]);
    if (!texture) return std::nullopt;
    SDL_Renderer* renderer = GetPresenterRenderer();
    float w = 0, h = 0;
    SDL_GetTextureSize(texture, &w, &h);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const SDL_FRect to{0, 0, w, h};
    SDL_RenderTexture(renderer, texture, nullptr, &to);
    const SDL_Rect area{0, 0, int(w), int(h)};
    SDL_Surface* drawn = SDL_RenderReadPixels(renderer, &area);
    if (!drawn) return Pixels{};
    Pixels pixels;
    for (int y = 0; y < area.h; ++y)
        for (int x = 0; x < area.w; ++x) {
            uint8_t r = 0, g = 0, b = 0;
            SDL_ReadSurfacePixel(drawn, x, y, &r, &g, &b, nullptr);
            pixels.push_back(uint32_t(r) << 16 | uint32_t(g) << 8 | b);
        }
    SDL_DestroySurface(drawn);
    return pixels;
}

struct LoaderCase {
    const char* name;
    Load load;
};

class PictureLoaders : public RenderTest, public ::testing::WithParamInterface<LoaderCase> {
protected:
    // The prompts need a renderer: a window of SDL's headless dummy driver,
    // kept until the process ends. The presenter knows its window by address,
    // and one made now may come where another suite's destroyed window was:
    // passing through a second window makes it let go of that one.
    static void SetUpTestSuite() {
        SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        if (!SDL_Init(SDL_INIT_VIDEO)) return;
        SDL_Window* window = SDL_CreateWindow("pictures", 16, 16, 0);
        SDL_Window* between = SDL_CreateWindow("between", 16, 16, 0);
        g_MainWindow = between;
        EnsurePresenter();
        g_MainWindow = window;
        EnsurePresenter();
        SDL_DestroyWindow(between);
    }
    void SetUp() override {
        RenderTest::SetUp();
        m_textures = g_AppContext.texturesFolder;
        std::filesystem::create_directories(dataDir / "Textures");
        g_AppContext.texturesFolder = (dataDir.string() + "\\Textures").c_str();
    }
    void TearDown() override { g_AppContext.texturesFolder = m_textures; }

private:
    PathString m_textures;
};

TEST_P(PictureLoaders, AnEmptyFirstImageDataChunkIsRefusedOrDecodedTheSameEachTime) {
    const Load load = GetParam().load;
    const Bytes withData = DataAfterAnEmptyChunk();
    for (int time = 0; time < 2; ++time) {
        EXPECT_EQ(load(kOnlyAnEmptyChunk, dataDir), std::nullopt) << "time " << time;
        EXPECT_EQ(load(withData, dataDir), kPicture) << "time " << time;
    }
}

const LoaderCase kLoaders[] = {
    {"MenuPicture", MenuPicture},
    {"ModelTexture", ModelTexture},
    {"ButtonPrompt", ButtonPrompt},
};

INSTANTIATE_TEST_SUITE_P(Render, PictureLoaders, ::testing::ValuesIn(kLoaders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
