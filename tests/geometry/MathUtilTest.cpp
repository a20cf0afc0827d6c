/*
 * Exercises the conversion of floating-point numbers to int32_t and the clamped decrease of an
 * integer pair, mostly at the edges of their ranges. A table of named cases drives the double
 * overload; separate tests cover the float overload and the pair.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "geometry/IntPair.h"
#include "geometry/MathUtil.h"
#include "tests/support/ParamName.h"

namespace {

struct TruncCase {
    const char* name;
    double in;
    int32_t out;
};

class TruncateToIntTest : public testing::TestWithParam<TruncCase> {};

TEST_P(TruncateToIntTest, TruncatesTowardZeroAndSaturates) {
    EXPECT_EQ(TruncateToInt(GetParam().in), GetParam().out);
}

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

INSTANTIATE_TEST_SUITE_P(
    , TruncateToIntTest,
    testing::Values(
        TruncCase{"Positive", 2.9, 2}, TruncCase{"Negative", -2.9, -2}, TruncCase{"NegativeZero", -0.0, 0},
        TruncCase{"BelowOne", 0.9999, 0}, TruncCase{"NaN", std::numeric_limits<double>::quiet_NaN(), 0},
        TruncCase{"Infinity", std::numeric_limits<double>::infinity(), kMax},
        TruncCase{"MinusInfinity", -std::numeric_limits<double>::infinity(), kMin},
        TruncCase{"JustBelowTheTop", 2147483647.9, kMax}, TruncCase{"OnePastTheTop", 2147483648.0, kMax},
        TruncCase{"FarAboveTheTop", 1e20, kMax}, TruncCase{"JustAboveTheBottom", -2147483648.9, kMin},
        TruncCase{"OnePastTheBottom", -2147483649.0, kMin}, TruncCase{"FarBelowTheBottom", -1e20, kMin}),
    testsupport::NameFrom<&TruncCase::name>());

TEST(TruncateToInt, FloatOverloadTakesTheSameRule) {
    EXPECT_EQ(TruncateToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    // 3e9 is above 2147483647, so the float saturates just as a double does.
    EXPECT_EQ(TruncateToInt(3e9f), kMax);
    EXPECT_EQ(TruncateToInt(-7.5f), -7);
}

TEST(IntPair, DecreaseClampedStopsAtZero) {
    IntPair p;
    p.Set(5, 2).DecreaseClamped(3);
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 0);
    // The exact difference is -4294967294, which does not fit in 32 bits. Wrapped around it would
    // read as 2 and pass for positive, so the expected 0 shows that the clamp holds there too.
    p.Set(kMin + 1, 10).DecreaseClamped(kMax);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    p.Set(4, 4).Clear();
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
}

}  // namespace
