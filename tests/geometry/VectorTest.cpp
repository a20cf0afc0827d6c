#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "geometry/Vec3.h"
#include "tests/support/ParamName.h"

namespace {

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

INSTANTIATE_TEST_SUITE_P(, NormalizeTest,
                         testing::Values(NormCase{"Tiny", {0, 0, 1e-8f}, false, {0, 0, 0}},
                                         NormCase{"Zero", {0, 0, 0}, false, {0, 0, 0}},
                                         NormCase{"TinyInTwoAxes", {-5e-8f, 5e-8f, 0}, false, {0, 0, 0}},
                                         NormCase{"ThreeFourFive", {3, 0, 4}, true, {0.6f, 0, 0.8f}},
                                         NormCase{"SmallButLongEnough", {0, -2e-7f, 0}, true, {0, -1, 0}},
                                         NormCase{"NaN", {NAN, 0, 0}, false, {0, 0, 0}}),
                         testsupport::NameFrom<&NormCase::name>());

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
    const Vec3 ref{0, 0, 0}, a{1, 0, 0}, b{0, -1, 0}, c{0, 0, 0.5f};
    EXPECT_EQ(NearerPoint(&ref, &a, &b), &a);
    EXPECT_EQ(NearerPoint(&ref, &b, &a), &b);
    EXPECT_EQ(NearerPoint(&ref, &a, &c), &c);
}

TEST(Vectors, DirectionFromSphericalIsNormalisedAndZUp) {
    const float half = std::numbers::pi_v<float> / 2;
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
