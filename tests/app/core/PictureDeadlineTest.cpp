// The picture decoder and the pack's inflater stop, as on a damaged file, once
// the calling thread's decode deadline has passed; pictures of ordinary work
// decode within it.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "app/core/ImageChecks.h"
#include "app/core/RawInflate.h"
#include "base/DecodeDeadline.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/Watchdog.h"
#include "tools/writers/PictureSeedVariants.h"
#include "tools/writers/SampleGraphics.h"

namespace {

using Bytes = std::vector<uint8_t>;

// What stbi made of the bytes under the deadline: "" or the decoder's reason.
std::string StbiFault(const Bytes& file) {
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load_from_memory(file.data(), int(file.size()), &w, &h, &n, 4);
    if (!pixels) return stbi_failure_reason();
    stbi_image_free(pixels);
    return "";
}

// What InflateRaw made of a stream that inflates to `bytes` bytes.
std::string InflateFault(const Bytes& stream, size_t bytes) {
    Bytes out(bytes);
    return InflateRaw(stream, out) == int(bytes) ? "" : "damaged";
}

TEST(PictureDeadline, HostileFilesRunOutOfTime) {
    constexpr size_t kInflated = 100'000;
    const struct {
        const char* name;
        Bytes file;
        bool raw;  // a raw deflate stream for InflateRaw, else a picture for stbi
    } cases[] = {
        {"a progressive JPEG whose every coefficient takes the slow code path",
         hostile::SlowPathJpeg(1024, 1024), false},
        {"a PNG of 8-bit samples whose blocks rebuild their tables for each byte",
         hostile::PngOfTableRebuilds(128, 8), false},
        {"a PNG of 16-bit samples whose blocks rebuild their tables for each byte",
         hostile::PngOfTableRebuilds(96, 16), false},
        {"a raw deflate stream whose blocks rebuild their tables for each byte",
         hostile::DeflateOfTableRebuilds(kInflated), true},
    };
    for (const auto& c : cases) {
        const testsupport::Watchdog watchdog(c.name, std::chrono::seconds(60));
        const ScopedDecodeDeadline deadline(kPictureDecodeBudgetNs);
        EXPECT_EQ(c.raw ? InflateFault(c.file, kInflated) : StbiFault(c.file),
                  c.raw ? "damaged" : "out of time")
            << c.name;
        EXPECT_TRUE(deadline.Expired()) << c.name;
        EXPECT_LT(deadline.SpentNs(), hostile::kMostDecodeCpuNs) << c.name;
    }
}

// Without a deadline the same decoders take them as they stand.
TEST(PictureDeadline, WithoutADeadlineNothingChanges) {
    EXPECT_EQ(StbiFault(hostile::SlowPathJpeg(64, 64)), "");
    EXPECT_EQ(StbiFault(hostile::PngOfTableRebuilds(8, 16)), "");
    EXPECT_EQ(InflateFault(hostile::DeflateOfTableRebuilds(1000), 1000), "");
}

// Gradients under a grain, as a photograph has: an encoder keeps many of
// its coefficients.
Bytes Photograph(int width, int height) {
    Bytes rgb(size_t(width) * size_t(height) * 3);
    uint32_t grain = 2463534242u;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                grain ^= grain << 13, grain ^= grain >> 17, grain ^= grain << 5;
                rgb[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(c)] =
                    uint8_t(x * (c + 1) / 5 + y / 4 + (x ^ y) % 32 + int(grain % 16));
            }
    return rgb;
}

// The budget is the CPU time of the program as built for players; a build
// without optimisation, or with the sanitizers' checks on every access, runs
// the same decode many times slower.
#if defined(__OPTIMIZE__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
constexpr uint64_t kBuildSlowdown = 1;
#else
constexpr uint64_t kBuildSlowdown = 20;
#endif

TEST(PictureDeadline, OrdinaryPicturesDecodeWithinIt) {
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"a progressive colour JPEG of 1,024 x 1,024",
         writers::WriteJpeg(1024, 1024, 3, true, writers::ProgressiveScans(3))},
        {"a photograph of 1,024 x 1,024 at quality 90",
         writers::EncodeJpegRgb(Photograph(1024, 1024), 1024, 1024, 90)},
    };
    for (const auto& c : cases) {
        const ScopedDecodeDeadline deadline(kPictureDecodeBudgetNs * kBuildSlowdown);
        EXPECT_EQ(StbiFault(c.file), "") << c.name;
        EXPECT_FALSE(deadline.Expired()) << c.name;
    }
}

}  // namespace
