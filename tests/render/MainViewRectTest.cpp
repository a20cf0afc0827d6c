// The main camera's view for each view size: (size + 6) / 12 of each side of
// the frame, centred, in whole pixels.
#include <gtest/gtest.h>

#include "render/CameraRendering.h"

namespace {

TEST(MainViewRect, EachSizeTakesItsTwelfthsOfEachSideCentred) {
    struct Case {
        int width, height, size;
        ViewRect view;
    };
    const Case cases[] = {
        {640, 480, 6, {0, 0, 640, 480}},
        {640, 480, 5, {27, 20, 586, 440}},
        {640, 480, 4, {53, 40, 533, 400}},
        {640, 480, 3, {80, 60, 480, 360}},
        {640, 480, 2, {107, 80, 426, 320}},
        {640, 480, 1, {133, 100, 373, 280}},
        {640, 480, 0, {160, 120, 320, 240}},
        {1280, 720, 0, {320, 180, 640, 360}},
        // Odd sides: the width and height round down, the origin too.
        {322, 201, 0, {80, 50, 161, 100}},
        {322, 201, 5, {13, 8, 295, 184}},
        // Not yet applied: the whole frame; past the largest: the largest.
        {640, 480, -1, {0, 0, 640, 480}},
        {640, 480, 9, {0, 0, 640, 480}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MainViewRect(c.width, c.height, c.size), c.view)
            << c.width << " x " << c.height << " at size " << c.size;
    }
}

}  // namespace
