/*
 * Compares LinearStretch with SDL's own linear scaling, pixel for pixel. Each case stretches a
 * random picture whole, changes one row, updates again with just that row named, and compares the
 * full result both times. The same LinearStretch object serves both updates, because the second
 * relies on the pixels kept from the first.
 */
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "render/LinearStretch.h"

namespace {

// SDL's software renderer stretching the same picture: the pixels to match.
std::vector<uint32_t> StretchedBySdl(const std::vector<uint32_t>& picture, int w, int h, int dw, int dh) {
    // SDL uses the caller's pixels in place and takes them as non-const, hence the cast; the
    // picture has to outlive this surface.
    SDL_Surface* src =
        SDL_CreateSurfaceFrom(w, h, SDL_PIXELFORMAT_XRGB8888, const_cast<uint32_t*>(picture.data()), w * 4);
    SDL_Surface* dst = SDL_CreateSurface(dw, dh, SDL_PIXELFORMAT_XRGB8888);
    std::vector<uint32_t> out;
    if (src && dst && SDL_BlitSurfaceScaled(src, nullptr, dst, nullptr, SDL_SCALEMODE_LINEAR)) {
        out.resize(size_t(dw) * size_t(dh));
        // Copied row by row because a surface's pitch may be wider than its pixels. If SDL fails,
        // the vector stays empty and the caller's assertion reports the error.
        for (int y = 0; y < dh; ++y)
            std::memcpy(out.data() + size_t(y) * size_t(dw),
                        static_cast<uint8_t*>(dst->pixels) + y * dst->pitch, size_t(dw) * 4);
    }
    SDL_DestroySurface(src);
    SDL_DestroySurface(dst);
    return out;
}

int Mismatches(const LinearStretch& s, const std::vector<uint32_t>& expected) {
    int wrong = 0;
    // Whole 32-bit words are compared, the unused top byte included.
    for (size_t i = 0; i < expected.size(); ++i) wrong += s.Pixels()[i] != expected[i];
    return wrong;
}

}  // namespace

// Every pixel as SDL's, for the front end's sizes and odd ones, up and down,
// and after a change of a few rows only those rows' reach is made again.
TEST(LinearStretch, GivesTheSoftwareRenderersPixelsWholeAndByTheRowsChanged) {
    struct Case {
        int w, h, dw, dh;
    } cases[] = {
        {640, 480, 1440, 1080}, {640, 480, 960, 720}, {640, 480, 1706, 1280}, {640, 480, 1003, 751},
        {64, 48, 37, 29},       {3, 2, 17, 11},       {2, 2, 5, 5},           {1, 1, 4, 3},
    };
    // The fixed seed gives the same pictures on each run, so a mismatch can be repeated.
    std::mt19937 random(62);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " to " << c.dw << "x" << c.dh);
        std::vector<uint32_t> picture(size_t(c.w) * size_t(c.h));
        for (uint32_t& p : picture) p = random();
        LinearStretch stretch;
        // Only row 0 is named as changed, yet a new object has to make the whole target, from 0 to
        // dh.
        const LinearStretch::Rows all = stretch.Update(picture.data(), c.w * 4, c.w, c.h, c.dw, c.dh, 0, 0);
        EXPECT_EQ(all.first, 0);
        EXPECT_EQ(all.end, c.dh);
        std::vector<uint32_t> expected = StretchedBySdl(picture, c.w, c.h, c.dw, c.dh);
        ASSERT_FALSE(expected.empty()) << SDL_GetError();
        EXPECT_EQ(Mismatches(stretch, expected), 0);

        const int row = c.h / 2;
        for (int x = 0; x < c.w; ++x) picture[size_t(row) * size_t(c.w) + size_t(x)] = random();
        const LinearStretch::Rows some =
            stretch.Update(picture.data(), c.w * 4, c.w, c.h, c.dw, c.dh, row, row);
        EXPECT_GT(some.end, some.first);
        // One row's reach is a small part of the target only when the picture has enough rows; in
        // a 3x2 picture it may cover everything. Of these cases 480 to 1080 and 480 to 1280 rows
        // qualify.
        if (c.h >= 8 && c.dh > 2 * c.h) {
            EXPECT_LT(some.end - some.first, c.dh);
        }
        expected = StretchedBySdl(picture, c.w, c.h, c.dw, c.dh);
        EXPECT_EQ(Mismatches(stretch, expected), 0);
    }
}
