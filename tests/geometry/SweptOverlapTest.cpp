#include <gtest/gtest.h>

#include <cmath>

#include "geometry/SweptOverlap.h"
#include "tests/support/ParamName.h"

namespace {

BoundsRecord Box(float x0, float y0, float z0, float x1, float y1, float z1) {
    BoundsRecord b;
    b.valid = 1;
    b.min[0] = x0;
    b.min[1] = y0;
    b.min[2] = z0;
    b.max[0] = x1;
    b.max[1] = y1;
    b.max[2] = z1;
    return b;
}

struct StepCase {
    const char* name;
    Vec3 motion;
    uint32_t steps;
};

class SweepSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(SweepSteps, PowerOfTwoStepsOfAtMostAQuarter) {
    EXPECT_EQ(SweepStepCount(GetParam().motion), GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SweepSteps,
    ::testing::Values(StepCase{"Still", {0, 0, 0}, 1}, StepCase{"AQuarter", {0.25f, 0, 0}, 1},
                      StepCase{"AHalf", {0, 0.5f, 0}, 2}, StepCase{"One", {0, 0, 1.0f}, 4},
                      StepCase{"JustOverOne", {1.01f, 0, 0}, 8}, StepCase{"NaN", {NAN, 0, 0}, 1},
                      StepCase{"Infinite", {INFINITY, 0, 0}, 1u << 20}),
    testsupport::NameFrom<&StepCase::name>());

struct SweptCase {
    const char* name;
    BoundsRecord a;
    Vec3 motionA, motionB;
    BoundsRecord b;
    bool overlap;
};

class SweptBoxes : public ::testing::TestWithParam<SweptCase> {};

TEST_P(SweptBoxes, Overlap) {
    const SweptCase& c = GetParam();
    EXPECT_EQ(SweptBoxOverlap(c.a, c.motionA, c.motionB, c.b), c.overlap);
}

const BoundsRecord kUnit = Box(0, 0, 0, 1, 1, 1);

INSTANTIATE_TEST_SUITE_P(
    Cases, SweptBoxes,
    ::testing::Values(
        // Touching faces at the start count, even when the boxes then part.
        SweptCase{"TouchingAtStart", kUnit, {-1, 0, 0}, {1, 0, 0}, Box(1, 0, 0, 2, 1, 1), true},
        SweptCase{"ZeroMotionsApart", kUnit, {}, {}, Box(1.01f, 0, 0, 2, 1, 1), false},
        // A meets B at x = 2 only after its whole motion: never tested.
        SweptCase{"TouchOnlyAtEnd", kUnit, {1.0f, 0, 0}, {}, Box(2, 0, 0, 3, 1, 1), false},
        // 4 steps of 0.25 reach x = 1.75 at most; 8 steps of 0.12625 reach 1.88375.
        SweptCase{"FourStepsFallShort", kUnit, {1.0f, 0, 0}, {}, Box(1.8f, 0, 0, 3, 1, 1), false},
        SweptCase{"EightStepsReach", kUnit, {1.01f, 0, 0}, {}, Box(1.8f, 0, 0, 3, 1, 1), true},
        // Each moves 0.25 a step: they touch after one step, not only at the end.
        SweptCase{"BothMove", kUnit, {0.5f, 0, 0}, {-0.5f, 0, 0}, Box(1.5f, 0, 0, 3, 1, 1), true},
        SweptCase{"OtherAxisApart", kUnit, {1.0f, 0, 0}, {}, Box(0, 2, 0, 3, 3, 1), false}),
    [](const ::testing::TestParamInfo<SweptCase>& i) { return std::string(i.param.name); });

TEST(SweptCylinder, HeightAndRadiusTests) {
    CylinderRecord a{0, 0, 0, 0, 1, 2};
    CylinderRecord b{0, 2, 0, 0, 1, 2};
    EXPECT_TRUE(SweptCylinderOverlap(a, {}, {}, b));  // radii touch
    b.x = 2.01f;
    EXPECT_FALSE(SweptCylinderOverlap(a, {}, {}, b));
    // Moving toward each other in x: the second step closes the gap.
    EXPECT_TRUE(SweptCylinderOverlap(a, {0.5f, 0, 0}, {}, b));
    // Stacked: b starts where a ends (touching heights count), then above it.
    b = CylinderRecord{0, 0, 2, 0, 1, 2};
    EXPECT_TRUE(SweptCylinderOverlap(a, {}, {}, b));
    b.y = 2.01f;
    EXPECT_FALSE(SweptCylinderOverlap(a, {}, {}, b));
    // Only the end position would touch.
    EXPECT_FALSE(SweptCylinderOverlap(a, {0, 0.01f, 0}, {}, b));
}

}  // namespace
