/*
 * Checks a closed profile curve made of two linked segments, each giving x as a function of y on
 * its own range. The tests first cover the arc functions and the setters that fill the segments,
 * then the operations that use them: the tangent at a height, a move by a vector and a step toward
 * a target. Advance may change which segment is current, so the tests follow that pointer along
 * with the point.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/ProfileCurve.h"
#include "tests/support/ParamName.h"

namespace {

TEST(ProfileCurve, NewCurveIsARingOfTwoEmptySegments) {
    ProfileCurve curve;
    EXPECT_EQ(curve.current, curve.First());
    EXPECT_EQ(curve.First()->next, curve.second);
    EXPECT_EQ(curve.second->next, curve.First());
    EXPECT_EQ(curve.second->arcFunction, nullptr);
    EXPECT_EQ(curve.second->yHigh, 0.0f);
}

TEST(ProfileCurve, ArcFunctionsAtTheirKnots) {
    // a = 2, b = 3: p1 = 4, p2 = 9.
    EXPECT_FLOAT_EQ(UpperArc(0, 4, 9, 0, 0), 2.0f);
    EXPECT_FLOAT_EQ(LowerArc(0, 4, 9, 0, 0), -2.0f);
    // With p1 = a squared and p2 = b squared the arc is a * sqrt(1 - y * y / p2), which is 0 at y
    // = 3 and y = -3. At 1.5 the root is of 1 - 2.25 / 9 = 0.75.
    EXPECT_EQ(UpperArc(3, 4, 9, 0, 0), 0.0f);
    EXPECT_EQ(UpperArc(-3, 4, 9, 0, 0), 0.0f);
    EXPECT_FLOAT_EQ(LowerArc(1.5f, 4, 9, 0, 0), -2.0f * std::sqrt(0.75f));
    EXPECT_TRUE(std::isnan(UpperArc(3.5f, 4, 9, 0, 0)));  // outside the range; never evaluated there
    EXPECT_FLOAT_EQ(CosineProfile(0, 2, 5, 1, 0), 3.0f);
    EXPECT_FLOAT_EQ(CosineProfile(0.5f, 2, 2, 1, -1), 3.0f);
}

struct ShapeCase {
    const char* name;
    // The setter under test, called with a = 2 and the b of the case.
    void (ProfileCurve::*shape)(float, float);
    float b;
    ProfileFunction first, second;
    float level;
    float secondXLow, secondXHigh;
};

class ProfileShapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(ProfileShapes, SetBothSegments) {
    const ShapeCase& c = GetParam();
    ProfileCurve curve;
    (curve.*c.shape)(2.0f, c.b);
    const ProfileSegment* s1 = curve.First();
    const ProfileSegment* s2 = curve.second;
    EXPECT_EQ(s1->arcFunction, c.first);
    EXPECT_EQ(s2->arcFunction, c.second);
    for (const ProfileSegment* s : {s1, s2}) {
        EXPECT_EQ(s->level, c.level);
        EXPECT_EQ(s->p1, 4.0f);
        EXPECT_EQ(s->p2, c.b * c.b);
        EXPECT_EQ(s->yHigh, c.b);
        EXPECT_EQ(s->yLow, -c.b);
    }
    EXPECT_EQ(s1->xLow, 0.0f);
    EXPECT_EQ(s1->xHigh, 2.0f);
    EXPECT_EQ(s2->xLow, c.secondXLow);
    EXPECT_EQ(s2->xHigh, c.secondXHigh);
}

// For the upper arcs, b = 3 gives level -1 and b = 3.5 gives -35, so the two cases lie on either
// side of that choice. Only the ellipse puts its second segment on negative x.
INSTANTIATE_TEST_SUITE_P(
    , ProfileShapes,
    testing::Values(ShapeCase{"upperLow", &ProfileCurve::SetUpperArcs, 3.0f, UpperArc, UpperArc, -1.0f, 0, 2},
                    ShapeCase{"upperHigh", &ProfileCurve::SetUpperArcs, 3.5f, UpperArc, UpperArc, -35.0f, 0,
                              2},
                    ShapeCase{"ellipse", &ProfileCurve::SetEllipse, 3.0f, UpperArc, LowerArc, 0.0f, -2, 0},
                    ShapeCase{"lower", &ProfileCurve::SetLowerArcs, 3.0f, LowerArc, LowerArc, 0.0f, 0, 2}),
    testsupport::NameFrom<&ShapeCase::name>());

TEST(ProfileCurve, SetCosineShapesOnlyTheCurrentSegment) {
    ProfileCurve curve;
    curve.SetUpperArcs(2, 3);
    curve.SetCosine(1, 2, 3, 4);
    EXPECT_EQ(curve.First()->arcFunction, nullptr);
    EXPECT_EQ(curve.First()->cosineFunction, &CosineProfile);
    EXPECT_EQ(curve.First()->p3, 3.0f);
    EXPECT_EQ(curve.First()->level, 0.0f);
    EXPECT_EQ(curve.second->arcFunction, &UpperArc);
    EXPECT_EQ(curve.second->level, -1.0f);

    // No operation moves along a cosine curve; a point on one is left alone.
    Vec3 p{1, 0.5f, 2};
    const Vec3 v{0, 1, 0};
    curve.Advance(&p, &v);
    curve.Track(&p, &v);
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, 0.5f);
    EXPECT_EQ(p.z, 2.0f);
}

TEST(ProfileCurve, TangentStepsBackwardNearTheEnd) {
    ProfileCurve curve;
    curve.SetEllipse(2, 3);
    Vec3 t;
    // x falls as y rises on this arc, so a forward step gives negative x and positive y. At 2.95 a
    // step backward from the end at 3 flips both signs.
    curve.Tangent(curve.First(), 0.0f, &t);
    EXPECT_GT(t.y, 0.99f);
    EXPECT_LT(t.x, 0.0f);
    curve.Tangent(curve.First(), 2.95f, &t);
    EXPECT_LT(t.y, 0.0f);
    EXPECT_GT(t.x, 0.0f);
    EXPECT_NEAR(t.x * t.x + t.y * t.y, 1.0f, 1e-6f);
}

TEST(ProfileCurve, AdvancePastTheEndHandsOverToTheLowerArc) {
    ProfileCurve curve;
    curve.SetEllipse(2, 3);
    Vec3 p{UpperArc(2.98f, 4, 9, 0, 0), 2.98f, 0};
    Vec3 t;
    curve.Tangent(curve.current, p.y, &t);
    // Only the part of v along the tangent counts: v.y * t.y along it, times t.y again in y, is
    // 0.04.
    const Vec3 v{0, 0.04f / (t.y * t.y), 0};  // carries y to 3.02
    curve.Advance(&p, &v);
    EXPECT_EQ(curve.current, curve.second);
    EXPECT_NEAR(p.y, 2.98f, 1e-5f);
    EXPECT_NEAR(p.x, -2.0f * std::sqrt(1.0f - 2.98f * 2.98f / 9.0f), 1e-4f);
    EXPECT_EQ(p.x, LowerArc(p.y, 4, 9, 0, 0));
    EXPECT_EQ(p.z, 0.0f);
}

TEST(ProfileCurve, AdvanceInsideTheRangeStaysOnTheSegment) {
    ProfileCurve curve;
    curve.SetUpperArcs(2, 4);
    Vec3 p{0, 0, 0};
    const Vec3 v{0, 0.5f, 0};
    curve.Advance(&p, &v);  // x = 0 is on the lower x bound: the linked segment takes over first
    EXPECT_EQ(curve.current, curve.second);
    EXPECT_GT(p.y, 0.45f);
    // The move follows the tangent, which leans away from y, so slightly less than 0.5 is gained.
    EXPECT_LT(p.y, 0.5f);
    EXPECT_EQ(p.x, UpperArc(p.y, 4, 16, 0, 0));
    EXPECT_EQ(p.z, -35.0f);
    curve.Advance(&p, &v);
    EXPECT_EQ(curve.current, curve.second);
}

TEST(ProfileCurve, TrackConvergesOnTheTarget) {
    ProfileCurve curve;
    curve.SetUpperArcs(2, 3);
    Vec3 p{UpperArc(-1, 4, 9, 0, 0), -1, -1};
    const Vec3 target{UpperArc(1, 4, 9, 0, 0), 1, -1};
    curve.Track(&p, &target);
    EXPECT_GT(p.y, -1.0f);
    EXPECT_LT(p.y, -0.75f);  // a tenth of the way, give or take the curve
    // If each call closes about a tenth of the gap, the rest, 2 * 0.9^300, is far below the
    // tolerance.
    for (int i = 0; i < 300; ++i) curve.Track(&p, &target);
    EXPECT_NEAR(p.y, 1.0f, 1e-4f);
    EXPECT_NEAR(p.x, target.x, 1e-4f);
}

}  // namespace
