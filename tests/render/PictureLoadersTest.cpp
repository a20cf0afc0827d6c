// The program's picture loaders that go through the picture decoder: each
// takes its own kind of picture only, refuses a size beyond its limit before
// the decoder allocates for it, and gets through pictures that once led the
// decoder astray. The sanitizer build runs these too.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/core/DataPack.h"
#include "app/core/ImageChecks.h"
#include "render/Bitmap.h"
#include "render/Presenter.h"
#include "render/gpu/GpuTextureCache.h"
#include "tests/render/RenderFixture.h"
#include "tools/writers/BitmapWriter.h"
#include "tools/writers/PictureSeedVariants.h"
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

// The presenter on a window of its own: made while the old one still stands,
// so that it cannot come at the old one's address, the presenter lets go of
// the old renderer and the prompts it keeps.
void MoveToANewWindow() {
    SDL_Window* old = g_MainWindow;
    g_MainWindow = SDL_CreateWindow("pictures", 16, 16, 0);
    EnsurePresenter();
    SDL_DestroyWindow(old);
}

// A button prompt from the data pack, read back by drawing it. Each load takes
// a prompt name of its own: the presenter keeps a prompt for as long as its
// renderer lives, so when the names run out it is given a new renderer.
std::optional<Pixels> ButtonPrompt(const Bytes& file, const std::filesystem::path&) {
    static const char* const kNames[][2] = {
        {"A", "xbox_button_color_a"},       {"B", "xbox_button_color_b"},
        {"X", "xbox_button_color_x"},       {"Y", "xbox_button_color_y"},
        {"LeftShoulder", "xbox_lb"},        {"RightShoulder", "xbox_rb"},
        {"LeftTrigger", "xbox_lt"},         {"RightTrigger", "xbox_rt"},
        {"DPadUp", "xbox_dpad_up"},         {"DPadDown", "xbox_dpad_down"},
        {"DPadLeft", "xbox_dpad_left"},     {"DPadRight", "xbox_dpad_right"},
        {"Back", "xbox_button_back"},       {"Start", "xbox_button_start"},
        {"StickUp", "xbox_stick_l_up"},     {"StickDown", "xbox_stick_l_down"},
        {"StickLeft", "xbox_stick_l_left"}, {"StickRight", "xbox_stick_l_right"},
    };
    static size_t next = 0;
    if (next > 0 && next % std::size(kNames) == 0) MoveToANewWindow();
    const auto& name = kNames[next++ % std::size(kNames)];
    writers::ZipWriter zip;
    zip.AddStored(std::string("prompts/") + name[1] + ".png", file);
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
    PictureKind kind;  // the one its files come in
    int maxSide;
};

// A picture of the kind, rows stored top-down where the kind allows it.
Bytes Encode(PictureKind kind, const Pixels& picture, int width, int height, bool topDown = false) {
    if (kind == kBmpPicture)
        return writers::WriteBmp({width,
                                  topDown ? -height : height,
                                  24,
                                  0,
                                  {},
                                  writers::StoreRows(picture, width, height, 24, topDown)});
    Bytes rgba;
    for (uint32_t p : picture) rgba.insert(rgba.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255});
    if (kind == kPngPicture) return writers::EncodePngRgba(rgba, width, height);
    Bytes rgb;
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgb.insert(rgb.end(), rgba.begin() + long(i), rgba.begin() + long(i) + 3);
    return writers::EncodeJpegRgb(rgb, width, height, 100);
}

// A damaged progressive JPEG whose scan ran the decoder's bit count below zero,
// after which it shifted by 32 bits and more.
Bytes DamagedProgressiveJpeg() {
    static const char kBase64[] =
        "/9j/wAARCABAAEADASIAAhEBAxEB/8QAHwAAAQUBAQEBAQEAAAAAAAAAAAECAwQFBgcICQoL/"
        "8QAtRAAAgEDAwIEAwUFBAQAAAF9AQID"
        "AAQRBRIhMUEGE1FhByJxFDKBkaEII0KxwRVS///"
        "2U2JyggkKFhcYGeQfAIAoKSo0NTY3ODk6Q0RFRkdISUpTVFVWiVBORw0KGgpnaGni"
        "4+Tl5ufo6erx8vP09fb3+Pn6/9oADAMBAAIRAxEAPwDsW+n/AB9/aP8Avf/iAP/n91X/"
        "2dLT1NXW19jZ2uHi49gsAwDgYAAA8vP09fb3"
        "+Pn6/9oADAMBAAIRAxEAPwAAH39o/wC9///Z";
    Bytes out;
    uint32_t bits = 0;
    int count = 0;
    for (const char* c = kBase64; *c && *c != '='; ++c) {
        const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        bits = bits << 6 | uint32_t(std::strchr(digits, *c) - digits);
        if ((count += 6) >= 8) out.push_back(uint8_t(bits >> (count -= 8)));
    }
    return out;
}

// A model texture that once took 2 GB and crashed the GPU renderer: a
// top-down picture of 128 x 4,194,303 pixels in 36 bytes.
const Bytes kTallTopDownTexture = {0x42, 0x4d, 0x8c, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x76, 0x00,
                                   0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x01, 0x00,
                                   0xc0, 0xff, 0x01, 0x00, 0x04, 0x00, 0x02, 0x00, 0x00, 0xfd, 0x00, 0x00};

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

// The decoder once copied an empty first image data chunk into a buffer it had
// never allocated: such a PNG is refused when no later chunk holds the data
// and decoded when one does, by the loader that takes PNG.
TEST_P(PictureLoaders, AnEmptyFirstImageDataChunkIsRefusedOrDecodedTheSameEachTime) {
    const Load load = GetParam().load;
    const Bytes withData = DataAfterAnEmptyChunk();
    const std::optional<Pixels> decoded =
        GetParam().kind == kPngPicture ? std::optional(kPicture) : std::nullopt;
    for (int time = 0; time < 2; ++time) {
        EXPECT_EQ(load(kOnlyAnEmptyChunk, dataDir), std::nullopt) << "time " << time;
        EXPECT_EQ(load(withData, dataDir), decoded) << "time " << time;
    }
}

TEST_P(PictureLoaders, EachTakesItsOwnKindOfPictureOnly) {
    for (PictureKind kind : {kJpegPicture, kPngPicture, kBmpPicture}) {
        const std::optional<Pixels> pixels = GetParam().load(Encode(kind, kPicture, kW, kH), dataDir);
        if (kind != GetParam().kind) {
            EXPECT_EQ(pixels, std::nullopt) << kind;
        } else if (kind == kJpegPicture) {  // not a lossless kind
            ASSERT_TRUE(pixels.has_value());
            EXPECT_EQ(pixels->size(), kPicture.size());
        } else {
            EXPECT_EQ(pixels, kPicture) << kind;
        }
    }
}

// The side limit holds whichever way a picture's rows are stored: a BMP stored
// top-down declares a negative height, which slipped past a check of the
// height alone. Such a BMP within the limit is the picture it shows.
TEST_P(PictureLoaders, PicturesBeyondTheSideLimitAreRefusedWhicheverWayTheirRowsRun) {
    const LoaderCase& loader = GetParam();
    const int side = loader.maxSide;
    for (const bool topDown : {false, true}) {
        if (topDown && loader.kind != kBmpPicture) continue;
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        EXPECT_NE(loader.load(Encode(loader.kind, Pixels(size_t(side), 0x336699), 1, side, topDown), dataDir),
                  std::nullopt);
        EXPECT_EQ(loader.load(Encode(loader.kind, Pixels(size_t(side) + 1, 0x336699), 1, side + 1, topDown),
                              dataDir),
                  std::nullopt);
    }
    if (loader.kind == kBmpPicture) {
        EXPECT_EQ(loader.load(Encode(kBmpPicture, kPicture, kW, kH, true), dataDir), kPicture);
        EXPECT_EQ(loader.load(kTallTopDownTexture, dataDir), std::nullopt);
    }
}

// Under the sanitizers: the decoder reads this scan without shifting past its
// bit buffer. It decodes to a 64 x 64 picture, or is refused by loaders of
// other kinds.
TEST_P(PictureLoaders, ADamagedProgressiveJpegScanStaysWithinTheBitBuffer) {
    const std::optional<Pixels> pixels = GetParam().load(DamagedProgressiveJpeg(), dataDir);
    if (GetParam().kind != kJpegPicture) {
        EXPECT_EQ(pixels, std::nullopt);
        return;
    }
    ASSERT_TRUE(pixels.has_value());
    EXPECT_EQ(pixels->size(), 64u * 64u);
}

// Decodes that once cost far more than the picture: a 556-byte JPEG scanned
// 30 times over 16,384 x 1,024 pixels (4 seconds), 2,000 empty progressive
// scans of 4,096 x 4,096 (4 seconds), and 1 x 1 PNGs whose data inflates to
// 1.5 GB (1.5 GB taken, and decoded) or, interlaced, to 64 MB. Every loader
// refuses them: the JPEG loader for their scans, the PNG loader for data
// beyond what the picture needs, the others for their kind.
TEST_P(PictureLoaders, PicturesWhoseDecodeCostsFarMoreThanThePictureAreRefused) {
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"30 scans", writers::JpegOfEmptyScans(16384, 1024, 3, false, 30)},
        {"2,000 progressive scans", writers::JpegOfEmptyScans(4096, 4096, 1, true, 2000)},
        {"1 x 1 inflating to 1.5 GB", writers::PngInflatingTo(1, 1, false, uint64_t(1500) << 20)},
        {"1 x 1 interlaced inflating to 64 MB", writers::PngInflatingTo(1, 1, true, uint64_t(64) << 20)},
    };
    for (const auto& c : cases) EXPECT_EQ(GetParam().load(c.bytes, dataDir), std::nullopt) << c.name;
}

// Pictures without their pixel data, which the decoder made into blank
// pictures of the full size (a JPEG of a frame header alone took the lounge
// 2.5 seconds), and 1 x 1 PNGs whose data is a thousand empty deflate blocks,
// which cost a build of the inflater's tables each (a 10 MB file of them
// took 14 seconds), are refused by every loader. Files beside them that
// still decode by the loader of their kind: the one or two empty blocks of
// an encoder's flush, and a JPEG followed by tables whose symbols are table
// markers (a 64 MB file of them held the first splash's check for 100 s).
TEST_P(PictureLoaders, PicturesWithoutPixelDataOrOfEmptyBlocksAreRefused) {
    const int side = std::min(GetParam().maxSide, 4096);
    const struct {
        const char* name;
        Bytes bytes;
    } refused[] = {
        {"a JPEG frame header alone", writers::JpegFrameOnly(4096, 1024, true)},
        {"a BMP's headers alone, of the largest side taken", writers::BmpWithoutRows(side, side, 24)},
        {"1,000 empty fixed blocks", writers::PngOfEmptyBlocks(1000, false)},
        {"1,000 empty blocks of their own codes", writers::PngOfEmptyBlocks(1000, true)},
    };
    for (const auto& c : refused) EXPECT_EQ(GetParam().load(c.bytes, dataDir), std::nullopt) << c.name;
    const struct {
        const char* name;
        PictureKind kind;
        Bytes bytes;
        size_t pixels;
    } decoded[] = {
        {"2 empty fixed blocks", kPngPicture, writers::PngOfEmptyBlocks(2, false), 1},
        {"2 empty blocks of their own codes", kPngPicture, writers::PngOfEmptyBlocks(2, true), 1},
        {"tables after the end", kJpegPicture, writers::JpegTrailedByTables(1000), 64 * 64},
    };
    for (const auto& c : decoded) {
        if (c.kind != GetParam().kind) continue;
        const std::optional<Pixels> pixels = GetParam().load(c.bytes, dataDir);
        ASSERT_TRUE(pixels.has_value()) << c.name;
        EXPECT_EQ(pixels->size(), c.pixels) << c.name;
    }
}

// What encoders write still decodes, by the loader of its kind: baseline
// interleaved 4:2:0, baseline with a scan per component, the usual progressive
// script and one of 20 scans in narrow bands and successive approximation; and
// PNG data that inflates to exactly the picture, interlaced or not.
TEST_P(PictureLoaders, OrdinaryPicturesOfEveryShapeStillDecode) {
    constexpr int kWidth = 40, kHeight = 24;
    std::vector<writers::JpegScan> twenty = {{{0, 1, 2}, 0, 0, 0, 1}};
    for (int c = 0; c < 3; ++c)
        for (const auto& [ss, se] : {std::pair{1, 2}, {3, 9}, {10, 63}})
            twenty.push_back({{c}, ss, se, 0, 2});
    for (int c = 0; c < 3; ++c) twenty.push_back({{c}, 1, 63, 2, 1});
    twenty.push_back({{0, 1, 2}, 0, 0, 1, 0});
    for (int c = 0; c < 3; ++c)
        for (const auto& [ss, se] : {std::pair{1, 9}, {10, 63}}) twenty.push_back({{c}, ss, se, 1, 0});
    Bytes grey(size_t(kWidth) * kHeight * 3);
    for (size_t i = 0; i < grey.size(); ++i) grey[i] = uint8_t(i * 7);
    const struct {
        const char* name;
        PictureKind kind;
        Bytes bytes;
    } cases[] = {
        {"baseline 4:2:0", kJpegPicture, writers::EncodeJpegRgb(grey, kWidth, kHeight, 80)},
        {"baseline, a scan per component", kJpegPicture,
         writers::WriteJpeg(kWidth, kHeight, 3, false,
                            {{{0}, 0, 63, 0, 0}, {{1}, 0, 63, 0, 0}, {{2}, 0, 63, 0, 0}})},
        {"progressive", kJpegPicture,
         writers::WriteJpeg(kWidth, kHeight, 3, true, writers::ProgressiveScans(3))},
        {"progressive grey", kJpegPicture,
         writers::WriteJpeg(kWidth, kHeight, 1, true, writers::ProgressiveScans(1))},
        {"progressive, 20 scans", kJpegPicture, writers::WriteJpeg(kWidth, kHeight, 3, true, twenty)},
        {"PNG", kPngPicture, writers::PngInflatingTo(kWidth, kHeight, false, (kWidth + 1) * kHeight)},
        // Rows times a filter byte and the row's pixels, for each of the seven passes.
        {"PNG interlaced", kPngPicture,
         writers::PngInflatingTo(kWidth, kHeight, true,
                                 3 * 6 + 3 * 6 + 3 * 11 + 6 * 11 + 6 * 21 + 12 * 21 + 12 * 41)},
    };
    ASSERT_EQ(twenty.size(), 20u);
    // Only the loader of each kind is given it: the prompts' names run out.
    for (const auto& c : cases) {
        if (c.kind != GetParam().kind) continue;
        const std::optional<Pixels> pixels = GetParam().load(c.bytes, dataDir);
        ASSERT_TRUE(pixels.has_value()) << c.name;
        EXPECT_EQ(pixels->size(), size_t(kWidth) * kHeight) << c.name;
    }
}

const LoaderCase kLoaders[] = {
    {"MenuPicture", MenuPicture, kJpegPicture, kMaxMenuPictureSide},
    {"ModelTexture", ModelTexture, kBmpPicture, kMaxTextureSide},
    {"ButtonPrompt", ButtonPrompt, kPngPicture, kMaxPromptSide},
};

INSTANTIATE_TEST_SUITE_P(Render, PictureLoaders, ::testing::ValuesIn(kLoaders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
