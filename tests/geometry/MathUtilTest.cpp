#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "geometry/IntPair.h"
#include "geometry/MathUtil.h"

namespace {

struct TruncCase {
    double in;
    int32_t out;
};

class TruncateToIntTest : public testing::TestWithParam<TruncCase> {};

TEST_P(TruncateToIntTest, TruncatesTowardZeroAndSaturates) {
    EXPECT_EQ(TruncateToInt(GetParam().in), GetParam().out);
}

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

INSTANTIATE_TEST_SUITE_P(, TruncateToIntTest,
                         testing::Values(TruncCase{2.9, 2}, TruncCase{-2.9, -2}, TruncCase{-0.0, 0},
                                         TruncCase{0.9999, 0},
                                         TruncCase{std::numeric_limits<double>::quiet_NaN(), 0},
                                         TruncCase{std::numeric_limits<double>::infinity(), kMax},
                                         TruncCase{-std::numeric_limits<double>::infinity(), kMin},
                                         TruncCase{2147483647.9, kMax}, TruncCase{2147483648.0, kMax},
                                         TruncCase{1e20, kMax}, TruncCase{-2147483648.9, kMin},
                                         TruncCase{-2147483649.0, kMin}, TruncCase{-1e20, kMin}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST(TruncateToInt, FloatOverloadTakesTheSameRule) {
    EXPECT_EQ(TruncateToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(TruncateToInt(3e9f), kMax);
    EXPECT_EQ(TruncateToInt(-7.5f), -7);
}

TEST(IntPair, DecreaseClampedStopsAtZero) {
    IntPair p;
    p.Set(5, 2).DecreaseClamped(3);
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 0);
    p.Set(kMin + 1, 10).DecreaseClamped(kMax);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    p.Set(4, 4).Clear();
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
}

}  // namespace
