/*
 * Checks vector helpers that work through pointers: normalising in three forms, cross product,
 * nearer point and direction from spherical angles. The table of NormCase rows puts one input
 * through the three normalising forms and requires equal results from them. A second test compares
 * NormalizeVector with a local reference, NormalizeByDoubleRoot, over generated inputs, down to
 * the bits. The remaining tests pin conventions that callers can depend on: writing over the
 * source, handedness, ties and axis order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "geometry/Vec3.h"
#include "tests/support/ParamName.h"

namespace {

// When ok is false, out still counts: a refused vector has to come back as zero, not as it went
// in.
struct NormCase {
    const char* name;
    Vec3 in;
    bool ok;
    Vec3 out;
};

class NormalizeTest : public testing::TestWithParam<NormCase> {};

TEST_P(NormalizeTest, AllThreeFormsAgree) {
    const NormCase& c = GetParam();
    Vec3 v = c.in;
    EXPECT_EQ(NormalizeVector(&v), c.ok);
    EXPECT_FLOAT_EQ(v.x, c.out.x);
    EXPECT_FLOAT_EQ(v.y, c.out.y);
    EXPECT_FLOAT_EQ(v.z, c.out.z);

    // Starts at 9 so that a refused copy has to write zeros; a destination left alone would show
    // up.
    Vec3 dst{9, 9, 9};
    EXPECT_EQ(NormalizedCopy(&c.in, &dst), c.ok);
    EXPECT_EQ(dst.x, v.x);
    EXPECT_EQ(dst.y, v.y);
    EXPECT_EQ(dst.z, v.z);

    Vec3 w = c.in;
    EXPECT_EQ(NormalizeXYZ(&w.x, &w.y, &w.z), c.ok);
    EXPECT_EQ(w.x, v.x);
    EXPECT_EQ(w.y, v.y);
    EXPECT_EQ(w.z, v.z);
}

// The cut-off applies to the length, not to single components: {-5e-8, 5e-8, 0} has length about
// 7.1e-8 and is refused, while 2e-7 along one axis passes.
INSTANTIATE_TEST_SUITE_P(, NormalizeTest,
                         testing::Values(NormCase{"Tiny", {0, 0, 1e-8f}, false, {0, 0, 0}},
                                         NormCase{"Zero", {0, 0, 0}, false, {0, 0, 0}},
                                         NormCase{"TinyInTwoAxes", {-5e-8f, 5e-8f, 0}, false, {0, 0, 0}},
                                         NormCase{"ThreeFourFive", {3, 0, 4}, true, {0.6f, 0, 0.8f}},
                                         NormCase{"SmallButLongEnough", {0, -2e-7f, 0}, true, {0, -1, 0}},
                                         NormCase{"NaN", {NAN, 0, 0}, false, {0, 0, 0}}),
                         testsupport::NameFrom<&NormCase::name>());

// The rule the normalisation keeps, bit for bit: the length's root taken in
// double and compared with 1e-7 there, the division in float.
bool NormalizeByDoubleRoot(Vec3& v) {
    const float sum = v.x * v.x + v.y * v.y + v.z * v.z;
    const double length = std::sqrt(static_cast<double>(sum));
    // Negated so that a NaN length is refused too, since a comparison with NaN is false.
    if (!(length > 1e-7)) {
        v = {};
        return false;
    }
    // Narrowed before dividing: dividing by the double length could round the last bit
    // differently.
    const float l = static_cast<float>(length);
    v = {v.x / l, v.y / l, v.z / l};
    return true;
}

TEST(Vectors, NormalizationKeepsTheDoubleRootRuleBitForBit) {
    std::vector<Vec3> cases;
    // Every float for some ulps either side of the cut-off, alone and beside another axis.
    float a = 1e-7f;
    // Steps 20000 floats down from 1e-7, so the 40000 steps up that follow straddle the cut-off
    // about evenly.
    for (int i = 0; i < 20000; ++i) a = std::nextafter(a, 0.0f);
    for (int i = 0; i < 40000; ++i, a = std::nextafter(a, 1.0f)) {
        cases.push_back({a, 0, 0});
        // 0.6 and 0.8 keep the length near a, but the sum of two rounded squares can fall on the
        // other side of the cut-off.
        cases.push_back({a * 0.6f, 0, a * 0.8f});
    }
    // A spread of lengths across the exponents, signs mixed.
    uint32_t seed = 12345;
    const auto next = [&] {
        // Unsigned arithmetic wraps modulo 2^32, and the fixed seed gives the same inputs on each
        // run.
        seed = seed * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result is at
        // least 0 and below 1.
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 100000; ++i) {
        // Exponents run from -70 to 69, far enough for squares to vanish at one end and overflow
        // at the other.
        const float scale = std::ldexp(1.0f, static_cast<int>(next() * 140.0f) - 70);
        cases.push_back({(next() - 0.5f) * scale, (next() - 0.5f) * scale, (next() - 0.5f) * scale});
    }
    // Here inf / inf gives NaN in x although the call succeeds. In the next case 3e19 squared
    // exceeds the float range, so the length is infinite and the quotients are 0.
    cases.push_back({INFINITY, 0, 0});
    cases.push_back({3e19f, 3e19f, 0});
    int differing = 0;
    for (const Vec3& c : cases) {
        Vec3 want = c, got = c;
        const bool ok = NormalizeByDoubleRoot(want);
        // Comparing bytes tells -0 from 0 and lets equal NaN patterns match, neither of which ==
        // would do.
        if (NormalizeVector(&got) != ok || std::memcmp(&want, &got, sizeof want) != 0) ++differing;
    }
    EXPECT_EQ(differing, 0);
}

TEST(Vectors, NormalizedCopyMayWriteOverItsSource) {
    Vec3 v{0, 3, 4};
    EXPECT_TRUE(NormalizedCopy(&v, &v));
    EXPECT_FLOAT_EQ(v.y, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
}

TEST(Vectors, CrossProductIsRightHandedWithZUp) {
    const Vec3 x{1, 0, 0}, y{0, 1, 0};
    Vec3 z;
    CrossProduct(&x, &y, &z);
    EXPECT_EQ(z.x, 0);
    EXPECT_EQ(z.y, 0);
    EXPECT_EQ(z.z, 1);
}

TEST(Vectors, NearerPointPrefersFirstOnATie) {
    // a and b both lie at distance 1, so argument order decides; c at 0.5 wins even from second
    // place. The result is one of the pointers passed in.
    const Vec3 ref{0, 0, 0}, a{1, 0, 0}, b{0, -1, 0}, c{0, 0, 0.5f};
    EXPECT_EQ(NearerPoint(&ref, &a, &b), &a);
    EXPECT_EQ(NearerPoint(&ref, &b, &a), &b);
    EXPECT_EQ(NearerPoint(&ref, &a, &c), &c);
}

TEST(Vectors, DirectionFromSphericalIsNormalisedAndZUp) {
    const float half = std::numbers::pi_v<float> / 2;
    // The third angle is measured down from z and the first turns from x towards y. The middle
    // value, 5 or 0.5, does not affect the unit length.
    struct Case {
        Vec3 src;
        Vec3 expected;
    } cases[] = {{{0, 5, 0}, {0, 0, 1}}, {{0, 5, half}, {1, 0, 0}}, {{half, 0.5f, half}, {0, 1, 0}}};
    for (const Case& c : cases) {
        Vec3 out;
        EXPECT_EQ(DirectionFromSpherical(&c.src, &out), &out);
        EXPECT_NEAR(out.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(out.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(out.z, c.expected.z, 1e-6f);
    }
}

}  // namespace
