/*
 * Times decoding 8-bit pictures, drawing a line of text and drawing a whole software frame. A
 * made-up picture and colour table are encoded in memory before the timing, once as RLE8 and once
 * packed as QZT1, and both results go through ReadBitmapBytes in the loop. The text and frame
 * benchmarks likewise prepare their font, glyphs and scene first, so only the repeated work is
 * measured.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/Bitmap.h"
#include "render/Fonts.h"
#include "tools/writers/BitmapWriter.h"
#include "tools/writers/TempDir.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A menu-like picture: bands of ramp colours under a ring, as the splash art has.
std::vector<uint8_t> Picture() {
    std::vector<uint8_t> p(size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Distance from (320, 300) in units of an ellipse with half axes 260 and 120. Between
            // 0.86 and 1 lies the ring: d = 0.96 gives 84 + 38 % 11 = 89. Inside it the index runs
            // from 66 to 71 down the picture, outside from 32 to 43.
            const double d = std::hypot((x - 320) / 260.0, (y - 300) / 120.0);
            p[size_t(y) * kWidth + x] = static_cast<uint8_t>(d > 0.86 && d < 1.0 ? 84 + int(d * 40) % 11
                                                             : d <= 0.86         ? 66 + y * 6 / kHeight
                                                                                 : 32 + y * 12 / kHeight);
        }
    return p;
}

std::vector<uint32_t> Colours() {
    std::vector<uint32_t> c(256);
    // One byte per channel, wrapping in the lowest: entry 100 holds 100, 155 and 300 & 255 = 44,
    // from high to low.
    for (uint32_t i = 0; i < 256; ++i) c[i] = i << 16 | (255 - i) << 8 | (i * 3 & 255);
    return c;
}

void BM_DecodeRle8(benchmark::State& state) {
    writers::BmpLayout layout{kWidth, kHeight,   8,
                              1,      Colours(), writers::EncodeRle8(Picture(), kWidth, kHeight)};
    const auto file = writers::WriteBmp(layout);
    for (auto _ : state) benchmark::DoNotOptimize(ReadBitmapBytes(file));
}
BENCHMARK(BM_DecodeRle8)->Unit(benchmark::kMicrosecond);

void BM_DecodeQzt1(benchmark::State& state) {
    const auto p = Picture();
    writers::BmpLayout layout{
        kWidth,    kHeight,
        8,         0,
        Colours(), writers::StoreRows(std::vector<uint32_t>(p.begin(), p.end()), kWidth, kHeight, 8, false)};
    layout.fileHeader = false;
    const auto file = writers::PackQzt1(writers::WriteBmp(layout));
    for (auto _ : state) benchmark::DoNotOptimize(ReadBitmapBytes(file));
}
BENCHMARK(BM_DecodeQzt1)->Unit(benchmark::kMicrosecond);

void BM_DrawTextLine(benchmark::State& state) {
    FontFile* font =
        LoadFontBytes(writers::ReadFileBytes(std::string(YRRA_SOURCE_DIR) + "/pack/fonts/PixelOperator.ttf"));
    GlyphCache* cache = GetGlyphCache(font, 16, 1);
    std::vector<uint8_t> frame(size_t(kWidth) * kHeight);
    // \xC9 is a single Latin-1 byte, a capital E with an acute accent; the escape ends there
    // because q is no hex digit.
    const char* line = "Home 3 - 2 Away   2nd period 04:17   \xC9quipe du Nord";
    DrawText8(cache, frame.data(), kWidth, kWidth, kHeight, 0, 0, line, 1);  // glyphs made before timing
    for (auto _ : state) {
        DrawText8(cache, frame.data(), kWidth, kWidth, kHeight, 8, 200, line, 15);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawTextLine)->Unit(benchmark::kMicrosecond);

}  // namespace

#include "tests/render/SampleDromeScene.h"

namespace {

// The project's goal: the sample drome with 12 objects at 640 x 480.
void BM_SoftwareFrameSampleDrome(benchmark::State& state) {
    sample_scene::Scene scene(640, 480, 12);
    for (auto _ : state) {
        scene.Frame();
        benchmark::ClobberMemory();
    }
    state.counters["polygons"] = scene.PolygonCount();
}
BENCHMARK(BM_SoftwareFrameSampleDrome)->Unit(benchmark::kMicrosecond);

}  // namespace
