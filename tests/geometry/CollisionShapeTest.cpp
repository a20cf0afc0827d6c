/*
 * Checks the collision ellipsoid and plane against values worked out by hand. Most ellipsoid tests
 * use the shared arena shape, centred on the origin with semi-axes 105, 187.5 and 105, and tables
 * of cases feed the height, line, normal and rim checks. The plane tests build their own shapes,
 * because they depend on when the plane's coefficients are cached. Fatal reports are turned into
 * exceptions for the length of a test, so that a rejected plane can be observed instead of ending
 * the run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "geometry/CollisionShape.h"
#include "geometry/GeometryFatal.h"
#include "tests/support/ParamName.h"

namespace {

// Thrown by the test's fatal handler so that a fatal report returns to the test.
struct Fatal {
    // The handler's pointer argument kept as a number, because it may carry a small text id
    // instead of an address. It is compared and never dereferenced.
    uintptr_t textOrId;
};

class FatalCatcher {
public:
    // The handler throws, so a fatal report inside a shape's constructor unwinds out of it and the
    // shape never comes to exist.
    FatalCatcher() {
        SetGeometryFatalHandler([](const char* t) { throw Fatal{reinterpret_cast<uintptr_t>(t)}; });
    }
    // The handler is global state. Clearing it in the destructor keeps later tests from throwing
    // Fatal, even when an assertion leaves the test early.
    ~FatalCatcher() { SetGeometryFatalHandler(nullptr); }
};

// The tolerance is absolute and applies to each component; 0 asks for exact equality.
void ExpectVec(const Vec3& v, float x, float y, float z, float tol = 1e-4f) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

TEST(ArenaEllipsoid, ConstantsAndSizes) {
    EXPECT_FLOAT_EQ(g_ArenaEllipsoid.a, 105.0f);
    EXPECT_FLOAT_EQ(g_ArenaEllipsoid.b, 187.5f);
    EXPECT_FLOAT_EQ(g_ArenaEllipsoid.c, 105.0f);
    EXPECT_FLOAT_EQ(g_ArenaEllipsoid.GetFriction(), 0.01f);
    EXPECT_FLOAT_EQ(g_ArenaEllipsoid.GetRestitution(), 0.95f);
    EXPECT_EQ(g_ArenaEllipsoid.kind, CollisionShape::kEllipsoid);
    // The inner ellipsoid lies 2.2 inside the arena on both axes checked: 105 - 2.2 = 102.8 and
    // 187.5 - 2.2 = 185.3.
    EXPECT_FLOAT_EQ(g_InnerArenaEllipsoid.a, 102.8f);
    EXPECT_FLOAT_EQ(g_InnerArenaEllipsoid.b, 185.3f);
    EXPECT_FLOAT_EQ(g_InnerArenaEllipsoid.GetRestitution(), 0.5f);
}

struct HeightCase {
    const char* name;
    float x, y, z;
};

class ArenaHeight : public ::testing::TestWithParam<HeightCase> {};

TEST_P(ArenaHeight, FloorUnderPoint) {
    const HeightCase& c = GetParam();
    EXPECT_NEAR(g_ArenaEllipsoid.SurfaceHeight(c.x, c.y), c.z, 1e-4f);
}

// The expected height is the lower half's, z = -c * sqrt(1 - x²/a² - y²/b²). Halfway along y the
// root is of 1 - 0.25, which gives about -90.93. Outside the footprint the answer is 1, which
// cannot be mistaken for a floor height because those run from -105 to 0.
INSTANTIATE_TEST_SUITE_P(Cases, ArenaHeight,
                         ::testing::Values(HeightCase{"Centre", 0, 0, -105},
                                           HeightCase{"EndOfTheXAxis", 105, 0, 0},
                                           HeightCase{"OutsideTheFootprint", 106, 0, 1.0f},
                                           HeightCase{"EndOfTheYAxis", 0, 187.5f, 0},
                                           HeightCase{"HalfwayAlongY", 0, 93.75f, -105 * std::sqrt(0.75f)}),
                         testsupport::NameFrom<&HeightCase::name>());

// The two tests differ on the surface itself: the lowest point is contained but fails TestPoint,
// which accepts a point one unit further in.
TEST(ArenaEllipsoid, ContainsAndTestPoint) {
    EXPECT_TRUE(g_ArenaEllipsoid.Contains({0, 0, -105}));
    EXPECT_FALSE(g_ArenaEllipsoid.TestPoint({0, 0, -105}));
    EXPECT_TRUE(g_ArenaEllipsoid.TestPoint({0, 0, -104}));
    EXPECT_FALSE(g_ArenaEllipsoid.Contains({0, 0, -105.1f}));
}

// The direction need not have unit length. The expected hits are read just for a result of 1;
// otherwise the outputs must keep what the caller put in them.
struct LineCase {
    const char* name;
    Vec3 direction, point;
    int result;
    Vec3 nearHit, farHit;
};

class EllipsoidLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(EllipsoidLine, BothHits) {
    const LineCase& c = GetParam();
    Vec3 nearHit{-1, -1, -1}, farHit{-1, -1, -1};
    ASSERT_EQ(g_ArenaEllipsoid.IntersectLine(c.direction, c.point, &nearHit, &farHit), c.result);
    if (c.result == 1) {
        ExpectVec(nearHit, c.nearHit.x, c.nearHit.y, c.nearHit.z, 1e-3f);
        ExpectVec(farHit, c.farHit.x, c.farHit.y, c.farHit.z, 1e-3f);
    } else {
        ExpectVec(nearHit, -1, -1, -1, 0);  // untouched
    }
}

// Near and far are measured from the given point, not along the direction. From z = 50 the top at
// 105 is 55 away and the bottom 155, so the top is near although the direction points down.
INSTANTIATE_TEST_SUITE_P(
    Cases, EllipsoidLine,
    ::testing::Values(
        // Vertical: the z parametrisation.
        LineCase{"VerticalFromBelow", {0, 0, 1}, {0, 0, -50}, 1, {0, 0, -105}, {0, 0, 105}},
        LineCase{"VerticalFromAbove", {0, 0, -2}, {0, 0, 50}, 1, {0, 0, 105}, {0, 0, -105}},
        // Tie at the centre: the lower root is near.
        LineCase{"TieTakesLowerRoot", {0, 0, 1}, {0, 0, 0}, 1, {0, 0, -105}, {0, 0, 105}},
        LineCase{"AlongX", {3, 0, 0}, {10, 0, 0}, 1, {105, 0, 0}, {-105, 0, 0}},
        LineCase{"AlongY", {0, 1, 0}, {0, -100, 0}, 1, {0, -187.5f, 0}, {0, 187.5f, 0}},
        // Diagonal in x and z through the centre: hits at ±105/√2.
        LineCase{"Diagonal", {1, 0, 1}, {0, 0, 0}, 1, {-74.24621f, 0, -74.24621f}, {74.24621f, 0, 74.24621f}},
        // Small x and y components are ignored for choosing the axis, not for the line.
        LineCase{"NearlyVertical", {1e-5f, 0, 1}, {0, 0, 0}, 1, {-0.00105f, 0, -105}, {0.00105f, 0, 105}},
        LineCase{"Miss", {1, 0, 0}, {0, 0, 106}, 0, {}, {}},
        LineCase{"NullDirection", {0, 0, 0}, {0, 0, 0}, 0, {}, {}},
        LineCase{"NaNDirection", {NAN, 0, 0}, {0, 0, 0}, 0, {}, {}}),
    [](const ::testing::TestParamInfo<LineCase>& i) { return std::string(i.param.name); });

TEST(CollisionEllipsoid, GrazingLineWithinToleranceIsTangent) {
    // A unit sphere and a line along x at height z: the discriminant is 1 - z².
    const CollisionEllipsoid sphere(1, 1, 1, 0, 0);
    Vec3 nearHit, farHit;
    const float grazing = std::sqrt(1.00005f);  // discriminant about -5e-5
    ASSERT_EQ(sphere.IntersectLine({1, 0, 0}, {0.5f, 0, grazing}, &nearHit, &farHit), 1);
    // A slightly negative discriminant is taken as zero, so both roots fall together at x = 0, not
    // at the line's given x of 0.5. The hit keeps the line's own z, a little outside the sphere.
    EXPECT_EQ(nearHit.x, farHit.x);
    EXPECT_EQ(nearHit.x, 0.0f);
    EXPECT_EQ(nearHit.z, grazing);
    const float missing = std::sqrt(1.0002f);  // about -2e-4: past the tolerance
    EXPECT_EQ(sphere.IntersectLine({1, 0, 0}, {0.5f, 0, missing}, &nearHit, &farHit), 0);
}

// The two points define a whole line and the hit may lie beyond them. From the centre to z = -100
// the surface at -105 is still reported, being 5 from the second point while the other hit is 205
// away.
TEST(CollisionEllipsoid, SegmentTakesHitNearerTheSecondPoint) {
    Vec3 hit;
    ASSERT_EQ(g_ArenaEllipsoid.IntersectSegment({0, 0, 0}, {0, 0, -100}, &hit), 1);
    ExpectVec(hit, 0, 0, -105);
    ASSERT_EQ(g_ArenaEllipsoid.IntersectSegment({0, 0, 0}, {0, 0, 100}, &hit), 1);
    ExpectVec(hit, 0, 0, 105);
    // The far hit can be left out when the caller wants just the near one.
    ASSERT_EQ(g_ArenaEllipsoid.IntersectLine({0, 0, 1}, {0, 0, 100}, &hit), 1);
    ExpectVec(hit, 0, 0, 105);
}

struct NormalCase {
    const char* name;
    Vec3 p;
    Vec3 n;
};

class EllipsoidNormal : public ::testing::TestWithParam<NormalCase> {};

TEST_P(EllipsoidNormal, PointsInward) {
    const NormalCase& c = GetParam();
    const Vec3* n = g_ArenaEllipsoid.SurfaceNormal(c.p);
    ASSERT_NE(n, nullptr);
    // The returned pointer is the shape's own stored normal, so copy the value before asking the
    // same shape for another.
    EXPECT_EQ(n, g_ArenaEllipsoid.GetNormal());
    ExpectVec(*n, c.n.x, c.n.y, c.n.z);
}

INSTANTIATE_TEST_SUITE_P(Cases, EllipsoidNormal,
                         ::testing::Values(NormalCase{"Floor", {0, 0, -105}, {0, 0, 1}},
                                           NormalCase{"Top", {0, 0, 105}, {0, 0, -1}},
                                           NormalCase{"PositiveX", {105, 0, 0}, {-1, 0, 0}},
                                           NormalCase{"NegativeX", {-105, 0, 0}, {1, 0, 0}},
                                           NormalCase{"PositiveY", {0, 187.5f, 0}, {0, -1, 0}},
                                           // On the floor at 45° in x-z: the normal points at the centre.
                                           NormalCase{"FloorAt45Degrees",
                                                      {74.24621f, 0, -74.24621f},
                                                      {-0.70710678f, 0, 0.70710678f}}),
                         testsupport::NameFrom<&NormalCase::name>());

// At the centre the surface gradient is zero and gives no direction. Offsets of 1e-5 count as zero
// too, so callers have to expect null near the centre.
TEST(CollisionEllipsoid, CentreHasNoNormal) {
    EXPECT_EQ(g_ArenaEllipsoid.SurfaceNormal({0, 0, 0}), nullptr);
    EXPECT_EQ(g_ArenaEllipsoid.SurfaceNormal({1e-5f, -1e-5f, 1e-5f}), nullptr);
}

// Along an axis the result is a third of that semi-axis: 187.5 / 3 = 62.5 and 105 / 3 = 35. A zero
// direction gives 0.
TEST(CollisionEllipsoid, EffectiveRadius) {
    EXPECT_FLOAT_EQ(g_ArenaEllipsoid.EffectiveRadius({0, 1, 0}), 62.5f);
    EXPECT_FLOAT_EQ(g_ArenaEllipsoid.EffectiveRadius({1, 0, 0}), 35.0f);
    EXPECT_FLOAT_EQ(g_ArenaEllipsoid.EffectiveRadius({0, 0, 0}), 0.0f);
}

struct RimCase {
    const char* name;
    Vec3 p, out;
};

class EllipsoidRim : public ::testing::TestWithParam<RimCase> {};

TEST_P(EllipsoidRim, ProjectsAlongRayFromAxis) {
    Vec3 out;
    g_ArenaEllipsoid.ProjectToRim(GetParam().p, &out);
    ExpectVec(out, GetParam().out.x, GetParam().out.y, GetParam().out.z, 1e-3f);
}

// The point's z is kept while x and y are scaled onto the ellipse. For (3, 4) the scale is 1 /
// sqrt(9/105² + 16/187.5²), about 28.045, which gives roughly (84.13, 112.18).
INSTANTIATE_TEST_SUITE_P(Cases, EllipsoidRim,
                         ::testing::Values(RimCase{"PositiveX", {10, 0, -7}, {105, 0, -7}},
                                           RimCase{"NegativeX", {-10, 0, 3}, {-105, 0, 3}},
                                           // On the ellipse x²/a² + y²/b² = 1 along the ray through (3, 4).
                                           RimCase{"Diagonal", {3, 4, 0}, {3 * 28.04481f, 4 * 28.04481f, 0}},
                                           // On the y axis: the end of the long semi-axis.
                                           RimCase{"PositiveY", {0, 50, 2}, {0, 187.5f, 2}},
                                           RimCase{"NegativeY", {0, -50, 2}, {0, -187.5f, 2}},
                                           // On the axis itself there is no ray; the rim's negative x end.
                                           RimCase{"OnTheAxis", {0, 0, 2}, {-105, 0, 2}}),
                         testsupport::NameFrom<&RimCase::name>());

TEST(CollisionPlane, HeightIsCachedOnFirstUse) {
    CollisionObj flat({0, 0, 1}, {0, 0, 5}, 0.2f, 0.3f);
    EXPECT_EQ(flat.kind, CollisionShape::kPlane);
    EXPECT_FLOAT_EQ(flat.SurfaceHeight(0, 0), 5.0f);
    EXPECT_FLOAT_EQ(flat.SurfaceHeight(-40, 12), 5.0f);
    // A point 0.005 above the plane passes and one 0.02 above fails, so the tolerance lies between
    // them.
    EXPECT_TRUE(flat.TestPoint({3, 3, 5.005f}));
    EXPECT_FALSE(flat.TestPoint({3, 3, 5.02f}));
    // Changing the normal afterwards does not change the cached coefficients.
    flat.normal = Vec3{0, 0.6f, 0.8f};
    // Worked out afresh, the tilted plane through (0, 0, 5) would have height 5 - 0.6 * 10 / 0.8 =
    // -2.5 here.
    EXPECT_FLOAT_EQ(flat.SurfaceHeight(10, 10), 5.0f);

    // A ramp's plane is made empty and set from its corners later: that is a new plane, not a
    // recomputation, so the height it answers is the new one.
    CollisionObj ramp;
    // This query comes before the corners are set on purpose: whatever it caches for the empty
    // plane must not outlive SetFromPoints.
    EXPECT_FLOAT_EQ(ramp.SurfaceHeight(1, 1), 0.0f);
    ramp.SetFromPoints({0, 0, 2}, {1, 0, 2}, {0, 1, 2}, 0, 0);
    EXPECT_FLOAT_EQ(ramp.SurfaceHeight(1, 1), 2.0f);

    // A vertical plane has no single height over a point, and its normal's zero z cannot be
    // divided by, so the answer is 0.
    CollisionObj vertical({1, 0, 0}, {7, 7, 7}, 0, 0);
    EXPECT_FLOAT_EQ(vertical.SurfaceHeight(3, 4), 0.0f);

    // The corner order decides which way the normal points. The edges (1, 0, 1) and (0, 1, 0) have
    // the cross product (-1, 0, 1), which points up; swapping the last two corners would turn it
    // down.
    const CollisionObj slope({0, 0, 0}, {1, 0, 1}, {0, 1, 0}, 0, 0);  // z = x
    EXPECT_FLOAT_EQ(slope.SurfaceHeight(4, 9), 4.0f);
    ExpectVec(*slope.SurfaceNormal({}), -0.70710678f, 0, 0.70710678f);
    EXPECT_EQ(slope.EffectiveRadius({1, 0, 0}), -1.0f);
    EXPECT_TRUE(slope.Contains({1000, 0, -1000}));
}

// A direction of zero or nearly zero length gives -1, while a parallel or NaN one gives 0. None of
// these may write the hit, which is why it is checked once after all four calls.
TEST(CollisionPlane, IntersectLineResults) {
    const CollisionObj flat({0, 0, 1}, {0, 0, 5}, 0, 0);
    Vec3 hit{-1, -1, -1};
    EXPECT_EQ(flat.IntersectLine({0, 0, 0}, {1, 2, 3}, &hit), -1);
    EXPECT_EQ(flat.IntersectLine({1e-8f, 0, -1e-8f}, {1, 2, 3}, &hit), -1);
    EXPECT_EQ(flat.IntersectLine({1, 1, 0}, {1, 2, 3}, &hit), 0);  // in a parallel plane
    EXPECT_EQ(flat.IntersectLine({0, 0, NAN}, {1, 2, 3}, &hit), 0);
    ExpectVec(hit, -1, -1, -1, 0);
    ASSERT_EQ(flat.IntersectLine({1, 0, -1}, {1, 2, 9}, &hit), 1);
    // The line falls from z = 9 to 5 in four steps of (1, 0, -1), so x goes from 1 to 5.
    ExpectVec(hit, 5, 2, 5);
    // The segment runs from its first point.
    ASSERT_EQ(flat.IntersectSegment({0, 0, 10}, {0, 0, 20}, &hit), 1);
    // The plane lies behind the first point, at -0.5 of the way to the second, and still counts as
    // a hit, so the segment is not clipped.
    ExpectVec(hit, 0, 0, 5);
}

TEST(CollisionObj, ZeroNormalOrDegenerateTriangleIsFatalWithText91) {
    // The catcher has to be in place before the shapes are built, since the report comes from
    // their constructors.
    FatalCatcher catcher;
    const uintptr_t id91 = kZeroNormalTextId;
    EXPECT_EQ(
        [] {
            try {
                CollisionObj bad({0, 0, 0}, {1, 2, 3}, 0, 0);
            } catch (const Fatal& f) {
                return f.textOrId;
            }
            // Reached when no fatal report came; 0 then differs from the expected id and the test
            // fails.
            return uintptr_t{0};
        }(),
        id91);
    EXPECT_EQ(
        [] {
            try {
                // Both edges from the first corner lie along (1, 1, 1), so their cross product is
                // zero and the triangle has no normal.
                CollisionObj collinear({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, 0, 0);
            } catch (const Fatal& f) {
                return f.textOrId;
            }
            return uintptr_t{0};
        }(),
        id91);
}

// A plane starts without a transform until ResetTransform supplies one. MakeTransform then returns
// that same object set back to identity, so a pointer taken earlier stays good but its translation
// is lost.
TEST(CollisionShape, MakeTransformResetsOwnedTransform) {
    CollisionObj plane;
    EXPECT_EQ(plane.GetTransform(), nullptr);
    TransformObject* t = plane.ResetTransform();
    ASSERT_NE(t, nullptr);
    t->SetTranslation(1, 2, 3);
    EXPECT_EQ(plane.MakeTransform(), t);
    EXPECT_TRUE(t->identity);
    EXPECT_EQ(t->GetMatrix()[3], 0.0f);
}

}  // namespace
