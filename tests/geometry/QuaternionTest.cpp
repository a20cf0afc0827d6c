/*
 * Checks the conversion between rotation matrices and quaternions and the spherical interpolation
 * built on it. Two helpers make the input: one turns a fresh transform through its own rotation
 * calls, the other writes a half turn straight into the matrix. Interpolation runs in a fixed
 * order: InitSlerpSeg takes two transforms and sets the angle, Evaluate then fills current for a
 * parameter from 0 to 1, and MatrixFromQuat turns that back into a matrix to compare.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geometry/Quaternion.h"
#include "geometry/SlerpSegment.h"
#include "geometry/TransformObject.h"
#include "tests/support/ParamName.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A transform turned about an axis by a angle, built with the transform's own rotations.
TransformObject Turned(char axis, float angle) {
    TransformObject t;
    const float c = std::cos(angle), s = std::sin(angle);
    if (axis == 'x') {
        t.cosX = c;
        t.sinX = s;
        t.RotateX();
    } else if (axis == 'y') {
        t.cosY = c;
        t.sinY = s;
        t.RotateY();
    } else {
        t.cosZ = c;
        t.sinZ = s;
        t.RotateZ();
    }
    return t;
}

// A half turn about the unit axis n: 2 n n^T - I.
TransformObject HalfTurn(float nx, float ny, float nz) {
    // The axis is brought to unit length here, so callers may pass (1, 1, 0); a zero axis would
    // divide by zero.
    const float l = std::sqrt(nx * nx + ny * ny + nz * nz);
    const float n[3] = {nx / l, ny / l, nz / l};
    TransformObject t;
    for (int r = 0; r < 3; ++r) {
        for (int c = r; c < 3; ++c) {
            t.matrix[r * 4 + c] = t.matrix[c * 4 + r] = 2 * n[r] * n[c] - (r == c ? 1.0f : 0.0f);
        }
    }
    // Writing the elements directly does not clear the flag, and the rotation calls take a
    // shortcut while it is set.
    t.identity = false;
    return t;
}

// A tolerance of 0 asks for exact values.
void ExpectQuat(const Quaternion& q, float w, float x, float y, float z, float tol = 1e-6f) {
    EXPECT_NEAR(q.w, w, tol);
    EXPECT_NEAR(q.x, x, tol);
    EXPECT_NEAR(q.y, y, tol);
    EXPECT_NEAR(q.z, z, tol);
}

TEST(Quaternion, FromIdentityAndHalfTurns) {
    Quaternion q;
    TransformObject identity;
    QuatFromMatrix(&q, &identity);
    ExpectQuat(q, 1, 0, 0, 0, 0);

    // At a half turn w is 0, so the other parts cannot be found by dividing by w.
    TransformObject halfZ = HalfTurn(0, 0, 1);
    QuatFromMatrix(&q, &halfZ);
    ExpectQuat(q, 0, 0, 0, 1, 0);

    TransformObject halfX = HalfTurn(1, 0, 0);
    QuatFromMatrix(&q, &halfX);
    ExpectQuat(q, 0, 1, 0, 0, 0);

    // x and y tie; x keeps its value.
    TransformObject halfXY = HalfTurn(1, 1, 0);
    QuatFromMatrix(&q, &halfXY);
    ExpectQuat(q, 0, std::sqrt(0.5f), std::sqrt(0.5f), 0);
}

TEST(Quaternion, ConventionIsTheTransposeOfTheTextbook) {
    // A quarter turn about +Z (x goes to y) has a negative z here; the textbook form has a positive one.
    const TransformObject t = Turned('z', kPi / 2);
    Quaternion q;
    QuatFromMatrix(&q, &t);
    ExpectQuat(q, std::sqrt(0.5f), 0, 0, -std::sqrt(0.5f));
}

struct RoundTrip {
    const char* name;
    TransformObject transform;
};

class QuaternionRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(QuaternionRoundTrip, MatrixFromQuatUndoesQuatFromMatrix) {
    const TransformObject& m = GetParam().transform;
    Quaternion q;
    QuatFromMatrix(&q, &m);
    EXPECT_NEAR(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z, 1.0f, 1e-5f);
    TransformObject back;
    MatrixFromQuat(&q, &back);
    // Matrices are compared rather than quaternions, because q and -q stand for the same rotation.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(back.matrix[r * 4 + c], m.matrix[r * 4 + c], 2e-6f) << r << c;
    }
}

TransformObject Combined() {
    TransformObject t = Turned('z', 0.7f);
    t.cosX = std::cos(-1.2f);
    t.sinX = std::sin(-1.2f);
    t.RotateX();
    t.cosY = std::cos(2.5f);
    t.sinY = std::sin(2.5f);
    t.RotateY();
    return t;
}

// The trace is 1 + 2 cos(angle): about 2.73 for x30 and close to -1 for z179 and the half turns,
// so small w is covered as well as large.
INSTANTIATE_TEST_SUITE_P(
    , QuaternionRoundTrip,
    testing::Values(RoundTrip{"identity", TransformObject()}, RoundTrip{"x30", Turned('x', kPi / 6)},
                    RoundTrip{"yMinus100", Turned('y', -1.745f)}, RoundTrip{"z179", Turned('z', 3.124f)},
                    RoundTrip{"combined", Combined()}, RoundTrip{"halfZ", HalfTurn(0, 0, 1)},
                    RoundTrip{"halfY", HalfTurn(0, 1, 0)}, RoundTrip{"halfDiagonal", HalfTurn(1, 1, 0)},
                    RoundTrip{"halfOblique2", HalfTurn(-3, 1, 0.5f)}),
    testsupport::NameFrom<&RoundTrip::name>());

TEST(Quaternion, MatrixFromQuatWritesOnlyTheRotation) {
    TransformObject t;
    t.SetTranslation(4, 5, 6);
    t.matrix[12] = 7;
    // Taken after SetTranslation, so that only a change made by MatrixFromQuat would show.
    const uint32_t count = t.changeCount;
    const Quaternion q{0, 0, 0, 1};
    MatrixFromQuat(&q, &t);
    EXPECT_EQ(t.matrix[0], -1);
    EXPECT_EQ(t.matrix[5], -1);
    EXPECT_EQ(t.matrix[10], 1);
    EXPECT_EQ(t.matrix[3], 4);
    EXPECT_EQ(t.matrix[7], 5);
    EXPECT_EQ(t.matrix[11], 6);
    EXPECT_EQ(t.matrix[12], 7);
    EXPECT_EQ(t.changeCount, count);

    TransformObject fresh;
    MatrixFromQuat(&q, &fresh);
    EXPECT_TRUE(fresh.identity);  // the flag is the caller's business
}

TEST(Quaternion, NormalizeNearZeroGivesZeroAndFalse) {
    // The length is about 1.4e-8, which counts as zero: the parts are cleared instead of being
    // scaled up to unit length.
    Quaternion q{1e-8f, 0, 1e-8f, 0};
    EXPECT_FALSE(q.Normalize());
    ExpectQuat(q, 0, 0, 0, 0, 0);
    q = {0, 3, 0, 4};
    EXPECT_TRUE(q.Normalize());
    ExpectQuat(q, 0, 0.6f, 0, 0.8f);
}

TEST(Slerp, SameOrientationNeedsNoInterpolation) {
    const TransformObject a = Turned('x', 0.3f);
    SlerpSegment seg;
    InitSlerpSeg(&seg, &a, &a);
    EXPECT_EQ(seg.angle, 0.0f);
    const Quaternion before = seg.current;
    // An angle of 0 marks a segment without interpolation; Evaluate then returns false and leaves
    // current as it was.
    EXPECT_FALSE(seg.Evaluate(0.5f));
    EXPECT_EQ(seg.current.w, before.w);
    EXPECT_EQ(seg.current.x, before.x);
}

Quaternion Evaluated(SlerpSegment& seg, float t) {
    EXPECT_TRUE(seg.Evaluate(t));
    return seg.current;
}

TEST(Slerp, EndsAndMiddle) {
    const TransformObject from = Turned('z', 0.0f), to = Turned('z', kPi / 2);
    SlerpSegment seg;
    InitSlerpSeg(&seg, &from, &to);
    // A quaternion holds half the angle of the turn, so 90 degrees apart gives 45.
    EXPECT_NEAR(seg.angle, kPi / 4, 1e-6f);

    const float h = std::sqrt(0.5f);
    ExpectQuat(Evaluated(seg, 0.0f), 1, 0, 0, 0);
    ExpectQuat(Evaluated(seg, 1.0f), h, 0, 0, -h);

    TransformObject mid;
    Quaternion q = Evaluated(seg, 0.5f);
    MatrixFromQuat(&q, &mid);
    EXPECT_NEAR(mid.matrix[0], std::cos(kPi / 4), 1e-6f);
    EXPECT_NEAR(mid.matrix[4], std::sin(kPi / 4), 1e-6f);  // m10: x turns toward +y
}

TEST(Slerp, TakesTheShortWayAcrossTheHalfTurn) {
    // +170 and -170 degrees about Z are 20 degrees apart through the half turn, whose quaternions have a
    // negative dot product.
    const float a = 170.0f * kPi / 180.0f;
    const TransformObject from = Turned('z', a), to = Turned('z', -a);
    Quaternion qa, qb;
    QuatFromMatrix(&qa, &from);
    QuatFromMatrix(&qb, &to);
    // Both w are cos 85 = 0.087 and the z are -0.996 and 0.996, so the dot product is about
    // -0.985.
    ASSERT_LT(qa.w * qb.w + qa.x * qb.x + qa.y * qb.y + qa.z * qb.z, 0.0f);

    SlerpSegment seg;
    InitSlerpSeg(&seg, &from, &to);
    EXPECT_NEAR(seg.angle, 10.0f * kPi / 180.0f, 1e-5f);
    // The end is negated to make the dot product positive; -qb is the same rotation, now only 10
    // degrees away instead of 170.
    EXPECT_NEAR(seg.end.z, -qb.z, 1e-7f);

    TransformObject mid;
    Quaternion q = Evaluated(seg, 0.5f);
    MatrixFromQuat(&q, &mid);
    EXPECT_NEAR(mid.matrix[0], -1.0f, 1e-5f);
    EXPECT_NEAR(mid.matrix[5], -1.0f, 1e-5f);
    ExpectQuat(Evaluated(seg, 1.0f), -qb.w, -qb.x, -qb.y, -qb.z);
}

TEST(Slerp, TinyAnglesAreSkipped) {
    const TransformObject a = Turned('y', 0.1f), b = Turned('y', 0.1015f);  // quaternion angle 0.00075
    SlerpSegment seg;
    InitSlerpSeg(&seg, &a, &b);
    // An angle this small is treated as 0, and the quotient by its sine is 0 as well.
    EXPECT_EQ(seg.angle, 0.0f);
    EXPECT_EQ(seg.startOverSin.w, 0.0f);
}

}  // namespace
