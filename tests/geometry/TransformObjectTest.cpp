/*
 * Checks a 4x4 transform stored row by row, with the translation at elements 3, 7 and 11 and the
 * projective part in row 3. RotateX, RotateY, RotateZ, ApplyScale and Translate multiply on the
 * right, taking their values from fields set beforehand. Three pieces of state run through the
 * tests: the identity flag, which selects shortcuts; the projective flag, which decides whether
 * row 3 takes part; and changeCount, which many of the writing calls raise. The last group covers
 * ComposeKept, which uses a stamp to skip a product whose inputs and output have not changed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "geometry/TransformObject.h"
#include "tests/support/ParamName.h"

namespace {

void ExpectPoint(const Vec3& v, float x, float y, float z, float tol = 1e-6f) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

// Gives the 16 elements uneven values, such as -1, 1.5, 2 and 0.5 for a start of 1, so that a
// swapped row or column shows. Row 3 is overwritten too; a caller that wants an affine matrix
// calls SetRowThreeAffine afterwards.
void Fill(TransformObject& t, float start) {
    for (int i = 0; i < 16; ++i)
        t.matrix[i] = start + static_cast<float>(i) * 0.5f - (i % 3 == 0 ? 2.0f : 0.0f);
    t.identity = false;
}

void SetRowThreeAffine(TransformObject& t) {
    t.matrix[12] = t.matrix[13] = t.matrix[14] = 0;
    t.matrix[15] = 1;
}

TEST(TransformObject, NewTransformIsTheIdentity) {
    TransformObject t;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(t.matrix[i], i % 5 == 0 ? 1.0f : 0.0f);
    EXPECT_TRUE(t.identity);
    EXPECT_FALSE(t.projective);
    EXPECT_EQ(t.changeCount, 0u);
    Vec3 s;
    EXPECT_EQ(t.GetScale(&s), &s);
    ExpectPoint(s, 1, 1, 1, 0);

    t.SetTranslation(1, 2, 3);
    EXPECT_EQ(t.matrix[3], 1);
    EXPECT_EQ(t.matrix[7], 2);
    EXPECT_EQ(t.matrix[11], 3);
    ExpectPoint(*t.GetTranslation(), 1, 2, 3, 0);
    EXPECT_FALSE(t.identity);
    EXPECT_EQ(t.changeCount, 1u);

    // The counter is unsigned and wraps to 0, so two values can be compared for equality but not
    // for order.
    t.changeCount = 0xFFFFFFFFu;
    t.AddTranslation(1, 0, 0);
    EXPECT_EQ(t.changeCount, 0u);
}

// Reset goes through the virtual Init, so a subclass gets to restore its own state. The count of 2
// is the direct call plus the one from Reset, which passes the projective flag on as it was.
TEST(TransformObject, ResetRunsTheSubclassInit) {
    struct Counting : TransformObject {
        int inits = 0;
        void Init(bool p) override {
            ++inits;
            TransformObject::Init(p);
        }
    } t;
    t.Init(true);
    t.SetTranslation(1, 1, 1);
    t.Reset();
    EXPECT_EQ(t.inits, 2);
    EXPECT_TRUE(t.projective);
    EXPECT_TRUE(t.identity);
    EXPECT_EQ(t.matrix[3], 0.0f);
}

TEST(TransformObject, RotateZQuarterTurnTakesXToY) {
    TransformObject t;
    // The caller supplies the cosine and sine, not an angle. Exact 0 and 1 allow the comparison
    // below to use a tolerance of 0.
    t.cosZ = 0;
    t.sinZ = 1;
    t.RotateZ();
    Vec3 out;
    const Vec3 x{1, 0, 0};
    t.TransformPoint(&x, &out);
    ExpectPoint(out, 0, 1, 0, 0);
    EXPECT_FALSE(t.identity);
    EXPECT_EQ(t.changeCount, 1u);
}

TEST(TransformObject, LastBuildingStepActsFirst) {
    TransformObject t;
    // The matrix becomes T * Rz * Rx, since the rotations multiply on the right; a point therefore
    // meets Rx first.
    t.SetTranslation(10, 0, 0);
    t.cosZ = 0;
    t.sinZ = 1;
    t.RotateZ();
    t.cosX = 0;
    t.sinX = 1;
    t.RotateX();
    // (0, 0, 1) about X gives (0, -1, 0), about Z (1, 0, 0), then the translation.
    const Vec3 p{0, 0, 1};
    Vec3 out;
    t.TransformPoint(&p, &out);
    ExpectPoint(out, 11, 0, 0);
    EXPECT_EQ(t.changeCount, 3u);
}

enum class Axis { X, Y, Z };

class RotationPaths : public testing::TestWithParam<Axis> {};

// The shortcut for an identity transform and the general product give the same rotation.
TEST_P(RotationPaths, IdentityShortcutMatchesTheGeneralProduct) {
    TransformObject fast, general;
    // The matrix still holds the identity; clearing only the flag forces the general path.
    general.identity = false;
    for (TransformObject* t : {&fast, &general}) {
        t->cosX = t->cosY = t->cosZ = std::cos(0.4f);
        t->sinX = t->sinY = t->sinZ = std::sin(0.4f);
        switch (GetParam()) {
            case Axis::X:
                t->RotateX();
                break;
            case Axis::Y:
                t->RotateY();
                break;
            case Axis::Z:
                t->RotateZ();
                break;
        }
    }
    // Comparing bytes also demands that zeros have the same sign on both paths.
    EXPECT_EQ(std::memcmp(fast.matrix, general.matrix, sizeof fast.matrix), 0);
    // Right-handed: a positive turn about each axis takes the next axis toward the one after.
    const Vec3 in[] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    Vec3 out;
    fast.RotateVector(&in[static_cast<int>(GetParam())], &out);
    const float c = std::cos(0.4f), s = std::sin(0.4f);
    const Vec3 expected[] = {{0, c, s}, {s, 0, c}, {c, s, 0}};
    const Vec3& e = expected[static_cast<int>(GetParam())];
    ExpectPoint(out, e.x, e.y, e.z);
}

std::string AxisName(const testing::TestParamInfo<Axis>& info) {
    constexpr const char* kNames[] = {"X", "Y", "Z"};
    return testsupport::ParamName(kNames[static_cast<int>(info.param)]);
}

INSTANTIATE_TEST_SUITE_P(, RotationPaths, testing::Values(Axis::X, Axis::Y, Axis::Z), AxisName);

TEST(TransformObject, ProjectiveRotationCarriesRowThree) {
    TransformObject t;
    t.Init(true);
    t.identity = false;
    t.matrix[12] = 1;
    t.matrix[13] = 2;
    t.cosZ = 0;
    t.sinZ = 1;
    t.RotateZ();
    // Row 3 is multiplied as well: (1, 2) becomes 1 * 0 + 2 * 1 = 2 and 1 * -1 + 2 * 0 = -1.
    EXPECT_EQ(t.matrix[12], 2);
    EXPECT_EQ(t.matrix[13], -1);
}

TEST(TransformObject, ApplyScaleKeepsIdentityOnlyForUnitScale) {
    TransformObject t;
    t.ApplyScale();
    EXPECT_TRUE(t.identity);
    EXPECT_EQ(t.changeCount, 0u);

    t.scale = {2, 1, 1};
    t.ApplyScale();
    EXPECT_FALSE(t.identity);
    EXPECT_EQ(t.changeCount, 1u);
    EXPECT_EQ(t.matrix[0], 2);

    // Columns scale: M diag(s).
    TransformObject r;
    r.cosZ = 0;
    r.sinZ = 1;
    r.RotateZ();
    r.scale = {2, 3, 4};
    r.ApplyScale();
    EXPECT_EQ(r.matrix[1], -3);  // m01 = -sin times sy
    EXPECT_EQ(r.matrix[4], 2);   // m10 = sin times sx
    EXPECT_EQ(r.matrix[10], 4);

    TransformObject m;
    m.MirrorZ(false);
    EXPECT_TRUE(m.identity);
    m.MirrorZ(true);
    EXPECT_EQ(m.matrix[10], -1);
    EXPECT_EQ(m.scale.z, -1);
}

TEST(TransformObject, ScaleWritesScaledRowsIntoTheTarget) {
    TransformObject src;
    src.cosZ = 0;
    src.sinZ = 1;
    src.RotateZ();
    TransformObject target;
    // With the flag cleared, Scale writes full rows from the source. Unlike ApplyScale it scales
    // rows, not columns, and leaves the result in the target.
    target.identity = false;
    src.Scale(2, 3, 4, &target);
    EXPECT_EQ(target.matrix[1], -2);  // row 0 times sx
    EXPECT_EQ(target.matrix[4], 3);   // row 1 times sy
    EXPECT_EQ(target.matrix[10], 4);
    EXPECT_EQ(target.changeCount, 1u);
    ExpectPoint(target.scale, 2, 3, 4, 0);

    // An identity target only takes the diagonal, and stays identity for unit scale.
    TransformObject fresh;
    src.Scale(1, 1, 1, &fresh);
    EXPECT_TRUE(fresh.identity);
    EXPECT_EQ(fresh.changeCount, 0u);
    EXPECT_EQ(fresh.matrix[1], 0);
    src.Scale(5, 1, 1, &fresh);
    EXPECT_FALSE(fresh.identity);
    EXPECT_EQ(fresh.matrix[0], 5);
    EXPECT_EQ(fresh.matrix[1], 0);
}

TEST(TransformObject, TranslateMovesInTheOwnFrameAndAddTranslationInTheParents) {
    TransformObject t;
    t.translation = {1, 2, 3};
    t.Translate();
    EXPECT_EQ(t.matrix[3], 1);
    EXPECT_EQ(t.matrix[11], 3);
    EXPECT_FALSE(t.identity);

    TransformObject r;
    r.cosZ = 0;
    r.sinZ = 1;
    r.RotateZ();
    r.translation = {1, 0, 0};
    // The own x axis points along the parent's y after the quarter turn, so two steps of 1 end at
    // y = 2.
    r.Translate();
    r.Translate();
    EXPECT_EQ(r.matrix[3], 0);
    EXPECT_EQ(r.matrix[7], 2);

    const Vec3 v{1, 0, 0};
    r.AddTranslation(&v);
    EXPECT_EQ(r.matrix[3], 1);
    // The matrix column is now (1, 2, 0), yet GetTranslation gives (1, 0, 0): it is not a reading
    // of the accumulated position.
    ExpectPoint(*r.GetTranslation(), 1, 0, 0, 0);
    EXPECT_EQ(r.changeCount, 4u);
}

TEST(TransformObject, TransposeLeavesTheCounter) {
    TransformObject t;
    Fill(t, 1);
    float before[16];
    std::memcpy(before, t.matrix, sizeof before);
    t.Transpose();
    EXPECT_EQ(t.matrix[1], before[4]);
    t.Transpose();
    EXPECT_EQ(std::memcmp(t.matrix, before, sizeof before), 0);
    EXPECT_EQ(t.changeCount, 0u);

    TransformObject target;
    t.TransposeTo(&target);
    EXPECT_FALSE(target.identity);
    EXPECT_EQ(target.changeCount, 0u);
    EXPECT_EQ(target.matrix[3], before[12]);
    // Source and target are the same object here, so elements must not be overwritten before they
    // are read.
    t.TransposeTo(&t);
    EXPECT_EQ(t.matrix[3], before[12]);
}

TEST(TransformObject, InvertToRefusesASingularMatrix) {
    TransformObject t;
    t.identity = false;
    t.matrix[10] = 0;  // 3x3 determinant exactly 0
    TransformObject target;
    Fill(target, 3);
    TransformObject before = target;
    // On failure the target keeps its old contents, so the return value has to be checked before
    // the target is used.
    EXPECT_FALSE(t.InvertTo(&target));
    EXPECT_EQ(std::memcmp(target.matrix, before.matrix, sizeof before.matrix), 0);
}

TEST(TransformObject, InvertToUndoesRotationScaleAndTranslation) {
    TransformObject t;
    t.SetTranslation(3, -4, 5);
    t.cosZ = std::cos(0.8f);
    t.sinZ = std::sin(0.8f);
    t.RotateZ();
    t.cosX = std::cos(-2.0f);
    t.sinX = std::sin(-2.0f);
    t.RotateX();
    t.scale = {2, 0.5f, 3};
    t.ApplyScale();

    TransformObject inv;
    inv.Init(true);
    inv.changeCount = 42;
    ASSERT_TRUE(t.InvertTo(&inv));
    EXPECT_TRUE(inv.identity);  // flags and counter are the caller's business
    EXPECT_TRUE(inv.projective);
    EXPECT_EQ(inv.changeCount, 42u);
    EXPECT_EQ(inv.matrix[15], 1);

    // Cleared so that Compose treats both factors as affine and leaves row 3 of the product alone;
    // the loop below looks at three rows only.
    inv.projective = false;
    TransformObject product;
    t.Compose(&product, &inv);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(product.matrix[r * 4 + c], r == c ? 1 : 0, 1e-5f);
    }
    const Vec3 p{1, 2, 3};
    Vec3 q, back;
    t.TransformPoint(&p, &q);
    inv.TransformPoint(&q, &back);
    ExpectPoint(back, 1, 2, 3, 1e-5f);

    // In place.
    TransformObject copy = t;
    ASSERT_TRUE(copy.InvertTo(&copy));
    // The in-place result must match to the bit, which needs the inputs read before they are
    // replaced.
    EXPECT_EQ(std::memcmp(copy.matrix, inv.matrix, sizeof inv.matrix), 0);
}

struct ProductCase {
    const char* name;
    bool leftProjective;
    bool rightProjective;
};

class Products : public testing::TestWithParam<ProductCase> {};

// Each of the four paths equals the full product of the matrices taken as they stand, with an affine
// matrix's row 3 read as (0, 0, 0, 1).
TEST_P(Products, MatchTheFullProduct) {
    const ProductCase& c = GetParam();
    TransformObject a, b;
    a.Init(c.leftProjective);
    b.Init(c.rightProjective);
    Fill(a, 1);
    Fill(b, -2);
    if (!c.leftProjective) SetRowThreeAffine(a);
    if (!c.rightProjective) SetRowThreeAffine(b);

    float expected[16];
    for (int r = 0; r < 4; ++r) {
        for (int col = 0; col < 4; ++col) {
            float s = 0;
            // The plain sum over k is the reference; it needs the affine row 3 written out above,
            // since it reads that row regardless of the flag.
            for (int k = 0; k < 4; ++k) s += a.matrix[r * 4 + k] * b.matrix[k * 4 + col];
            expected[r * 4 + col] = s;
        }
    }

    TransformObject out;
    // Marks row 3 and the scale so that the checks below can tell an untouched element from a
    // written one.
    out.matrix[12] = out.matrix[13] = out.matrix[14] = out.matrix[15] = 7;
    out.scale = {5, 5, 5};
    a.Compose(&out, &b);
    const bool projective = c.leftProjective || c.rightProjective;
    EXPECT_EQ(out.projective, projective);
    EXPECT_FALSE(out.identity);
    EXPECT_EQ(out.changeCount, 1u);
    EXPECT_EQ(out.scale.x, 5);
    for (int i = 0; i < 16; ++i) {
        const float want = (i >= 12 && !projective) ? 7.0f : expected[i];  // affine products leave row 3
        EXPECT_NEAR(out.matrix[i], want, 1e-4f) << i;
    }

    TransformObject inPlace = a;
    inPlace.MultiplyBy(&b);
    EXPECT_EQ(inPlace.projective, projective);
    EXPECT_EQ(inPlace.changeCount, 1u);
    // Row 3 is left out: for an affine product it holds a's own row here but the marker 7 in out.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(inPlace.matrix[i], out.matrix[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(, Products,
                         testing::Values(ProductCase{"AffineByAffine", false, false},
                                         ProductCase{"AffineByProjective", false, true},
                                         ProductCase{"ProjectiveByAffine", true, false},
                                         ProductCase{"ProjectiveByProjective", true, true}),
                         testsupport::NameFrom<&ProductCase::name>());

TEST(TransformObject, InverseRotateVectorUndoesARotation) {
    TransformObject t;
    t.cosY = std::cos(1.1f);
    t.sinY = std::sin(1.1f);
    t.RotateY();
    t.cosZ = std::cos(-0.3f);
    t.sinZ = std::sin(-0.3f);
    t.RotateZ();
    t.SetTranslation(9, 9, 9);
    Vec3 v{0.2f, -0.7f, 1.5f};
    Vec3 w;
    t.RotateVector(&v, &w);
    // Input and output are the same vector, so the result must not be stored piece by piece while
    // still reading.
    t.InverseRotateVector(&w, &w);
    ExpectPoint(w, 0.2f, -0.7f, 1.5f, 1e-6f);
}

}  // namespace

// A sum of negative zeros stays negative zero: the product must not add a zero to columns 0 to 2.
TEST(TransformObject, AffineProductKeepsTheSignOfAZeroSum) {
    TransformObject a, b, out;
    const float row[4] = {-1, -1, -1, 5};
    std::memcpy(a.matrix, row, sizeof row);
    a.identity = false;
    // Each term is -1 * 0 = -0, and their sum stays -0; adding 5 * 0 = +0 from the fourth column
    // would turn it into +0.
    b.matrix[0] = 0;  // column 0 of b is all zero
    a.Compose(&out, &b);
    EXPECT_TRUE(std::signbit(out.matrix[0]));
    EXPECT_EQ(out.matrix[1], -1.0f);
    EXPECT_EQ(out.matrix[3], 5.0f);
}

namespace {

// Compares bits over the whole matrix, row 3 included, so 0 and -0 differ. Scale, identity flag
// and counter are left out.
bool SameMatrix(const TransformObject& a, const TransformObject& b) {
    return std::memcmp(a.matrix, b.matrix, sizeof a.matrix) == 0 && a.projective == b.projective;
}

struct KeptCase {
    const char* name;
    // Changes a factor or the product after it was kept; `again` is whether a product must be made.
    void (*change)(TransformObject& left, TransformObject& right, TransformObject& out);
    bool again;
};

const KeptCase kKeptCases[] = {
    {"nothing", [](TransformObject&, TransformObject&, TransformObject&) {}, false},
    {"LeftRotated",
     [](TransformObject& l, TransformObject&, TransformObject&) {
         l.cosZ = 0.6f, l.sinZ = 0.8f;
         l.RotateZ();
     },
     true},
    {"RightTranslated",
     [](TransformObject&, TransformObject& r, TransformObject&) { r.SetTranslation(1, 2, 3); }, true},
    {"RightWrittenDirectly",
     [](TransformObject&, TransformObject& r, TransformObject&) {
         // A direct write is invisible to the bookkeeping until NoteWritten is called; without it
         // a stale product could be kept.
         r.matrix[1] = 7.0f;
         r.NoteWritten();
     },
     true},
    {"RightRewrittenWithTheSameBits",
     [](TransformObject&, TransformObject& r, TransformObject&) {
         // The guard is created before the write and lives until the lambda ends, after
         // NoteWritten, so it can compare old and new bits and let an unchanged matrix count as
         // not written.
         const TransformObject::KeepVersionIfSame keep(r);
         r.matrix[1] = r.matrix[1];
         r.NoteWritten();
     },
     false},
    {"RightRewrittenWithOtherBits",
     [](TransformObject&, TransformObject& r, TransformObject&) {
         const TransformObject::KeepVersionIfSame keep(r);
         r.matrix[1] = -r.matrix[1];
         r.NoteWritten();
     },
     true},
    {"RightCopiedFromAnother",
     [](TransformObject&, TransformObject& r, TransformObject&) {
         TransformObject other;
         Fill(other, 3.0f);
         SetRowThreeAffine(other);
         r = other;
     },
     true},
    {"RightReset", [](TransformObject&, TransformObject& r, TransformObject&) { r.Reset(); }, true},
    {"ProductMovedAfterwards",
     [](TransformObject&, TransformObject&, TransformObject& o) { o.AddTranslation(1, 0, 0); }, true},
    {"ProductRowThreeWritten",
     [](TransformObject&, TransformObject&, TransformObject& o) {
         // Row 3 is not part of an affine product, so this 0.5 survives; the call is still
         // expected to compose again because out was written.
         o.matrix[12] = 0.5f;
         o.NoteWritten();
     },
     true},
};

class KeptProducts : public testing::TestWithParam<KeptCase> {};

TEST_P(KeptProducts, AreMadeAgainExactlyWhenAnInputChanged) {
    TransformObject left, right, out;
    Fill(left, 1.0f);
    SetRowThreeAffine(left);
    Fill(right, -2.0f);
    SetRowThreeAffine(right);
    // Belongs to the caller and remembers between calls what the last product was made from. A new
    // one forces the first product; the second call finds nothing changed.
    ComposeStamp stamp;
    EXPECT_TRUE(left.ComposeKept(&out, &right, stamp));
    EXPECT_FALSE(left.ComposeKept(&out, &right, stamp));

    GetParam().change(left, right, out);
    // What composing afresh gives, into a product with the same row 3.
    TransformObject fresh = out;
    left.Compose(&fresh, &right);
    const uint32_t before = out.changeCount;
    EXPECT_EQ(left.ComposeKept(&out, &right, stamp), GetParam().again);
    EXPECT_TRUE(SameMatrix(out, fresh));
    // The counter goes up by one even when the product is skipped, so later users of out see the
    // same count either way.
    EXPECT_EQ(out.changeCount, before + 1);
    EXPECT_FALSE(out.identity);
}

INSTANTIATE_TEST_SUITE_P(TransformObject, KeptProducts, testing::ValuesIn(kKeptCases),
                         testsupport::NameFrom<&KeptCase::name>());

TEST(TransformObject, AProductIntoItsOwnFactorIsAlwaysMade) {
    TransformObject left, right;
    Fill(right, 0.25f);
    SetRowThreeAffine(right);
    left.SetTranslation(1, 0, 0);
    ComposeStamp stamp;
    // Writing the result changes the left factor, so the second call has new input although the
    // arguments are the same: T * R, then T * R * R.
    EXPECT_TRUE(left.ComposeKept(&left, &right, stamp));
    EXPECT_TRUE(left.ComposeKept(&left, &right, stamp));
    TransformObject expected;
    expected.SetTranslation(1, 0, 0);
    expected.MultiplyBy(&right);
    expected.MultiplyBy(&right);
    EXPECT_TRUE(SameMatrix(left, expected));
}

}  // namespace
