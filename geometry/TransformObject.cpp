/*
 * Builds, combines, inverts and applies 4x4 matrices. A caller stores a scale, a translation or a
 * cosine/sine pair, then calls the operation that multiplies it into the matrix. Three pieces of
 * state steer the work: the identity flag lets an operation write its elements straight in, the
 * projective flag decides whether row 3 takes part, and the version tells holders of a kept
 * product whether it is still good. Building steps end in MarkChanged, which clears the identity
 * flag, counts the change and takes a new version; plain rewrites of the matrix take only the
 * version.
 */
#include "geometry/TransformObject.h"

#include <atomic>
#include <cstring>

namespace {

// Row-major element access.
constexpr int At(int r, int c) {
    // At(1, 3) is 7, the y translation.
    return r * 4 + c;
}

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Four lanes of a row. Each lane gets the same products and sums, in the same order, as the scalar
// formula (contraction is off), so the results are the same bits.
typedef float Row __attribute__((vector_size(16)));

Row LoadRow(const float* m, int r) {
    Row v;
    // Copied with memcpy, so the float array needs no 16-byte alignment and no pointer cast breaks
    // the aliasing rules.
    std::memcpy(&v, m + At(r, 0), sizeof v);
    return v;
}

void StoreRow(float* m, int r, Row v) {
    std::memcpy(m + At(r, 0), &v, sizeof v);
}

Row Splat(float x) {
    return Row{x, x, x, x};
}

// The product a b into out (which may alias neither), by the four paths of the projective flags; terms
// that the affine case makes zero are skipped, and an affine product leaves row 3 of out as it was.
// Inlined: a call costs a tenth of the product.
[[gnu::always_inline]] inline void Multiply(const float* a, bool aProjective, const float* b,
                                            bool bProjective, float* __restrict out) {
    const Row b0 = LoadRow(b, 0), b1 = LoadRow(b, 1), b2 = LoadRow(b, 2);
    if (!bProjective) {
        // Only column 3 takes a's translation; the rows are written out so that the usual three need no
        // loop.
        const auto row = [&](int r) {
            // An affine b has 0, 0, 0, 1 as its row 3, which is taken for granted here and not
            // read. Column 3 of the product is therefore this sum's last lane plus a's own column
            // 3.
            const Row sum = Splat(a[At(r, 0)]) * b0 + Splat(a[At(r, 1)]) * b1 + Splat(a[At(r, 2)]) * b2;
            StoreRow(out, r, sum);
            out[At(r, 3)] = sum[3] + a[At(r, 3)];
        };
        row(0);
        row(1);
        row(2);
        if (aProjective) row(3);
        return;
    }
    const int rows = aProjective ? 4 : 3;
    const Row b3 = LoadRow(b, 3);
    for (int r = 0; r < rows; ++r) {
        StoreRow(out, r,
                 Splat(a[At(r, 0)]) * b0 + Splat(a[At(r, 1)]) * b1 + Splat(a[At(r, 2)]) * b2 +
                     Splat(a[At(r, 3)]) * b3);
    }
    // With an affine a, whose row 3 is 0, 0, 0, 1, the product's row 3 is b's row 3 unchanged.
    if (!aProjective) StoreRow(out, 3, b3);
}

}  // namespace

uint64_t TransformObject::NewVersionRange() {
    // Each transform counts its versions in a range of its own, so that one made where another was
    // does not take up the other's versions.
    static std::atomic<uint64_t> next{0};
    // Each call hands out the start of a block of 2^32 numbers. Relaxed order is enough, because
    // only the uniqueness of the block matters and no other data is published with it.
    return next.fetch_add(uint64_t{1} << 32, std::memory_order_relaxed);
}

TransformObject::TransformObject(const TransformObject& other) : issued(NewVersionRange()) {
    *this = other;
}

// Copies the values and flags but neither version nor issued: the copy takes the next version of
// its own range. A stamp that recorded the old contents of this transform thus stops holding.
TransformObject& TransformObject::operator=(const TransformObject& other) {
    std::memcpy(matrix, other.matrix, sizeof matrix);
    scale = other.scale;
    translation = other.translation;
    cosY = other.cosY, sinY = other.sinY;
    cosX = other.cosX, sinX = other.sinX;
    cosZ = other.cosZ, sinZ = other.sinZ;
    identity = other.identity;
    projective = other.projective;
    changeCount = other.changeCount;
    NoteWritten();
    return *this;
}

bool TransformObject::SameBits(const float (&m)[16], bool isProjective) const {
    // A float at a time, stopping at the first that differs: the callers have just written the matrix a
    // float at a time, and a load wider than those writes waits until they reach the cache.
    for (int i = 0; i < 16; ++i) {
        // Compared as bits and not as floats: 0 and -0 count as different, while a NaN with the
        // same bits counts as the same.
        uint32_t a, b;
        std::memcpy(&a, &m[i], sizeof a);
        std::memcpy(&b, &matrix[i], sizeof b);
        if (a != b) return false;
    }
    return projective == isProjective;
}

void TransformObject::Init(bool isProjective) {
    std::memcpy(matrix, kIdentity, sizeof matrix);
    scale = {1.0f, 1.0f, 1.0f};
    translation = {0.0f, 0.0f, 0.0f};
    // The cosines start at 0, not 1, so a Rotate call made before its pair is set would turn two
    // columns to zero.
    cosY = sinY = cosX = sinX = cosZ = sinZ = 0.0f;
    identity = true;
    projective = isProjective;
    changeCount = 0;
    // Not MarkChanged, which would clear the identity flag and count a change. The issued counter
    // is not set back either, so versions from before the reset do not return.
    NoteWritten();
}

void TransformObject::Reset() {
    Init(projective);
}

float* TransformObject::GetMatrix() {
    return matrix;
}

void TransformObject::Scale(float sx, float sy, float sz, TransformObject* target) {
    // The factors are recorded in the target even when its matrix ends up the same.
    target->scale = {sx, sy, sz};
    float* t = target->matrix;
    if (target->identity) {
        t[At(0, 0)] = sx;
        t[At(1, 1)] = sy;
        t[At(2, 2)] = sz;
        // Ones written over an identity's diagonal change nothing, so the flag, the count and the
        // version stay.
        if (sx == 1.0f && sy == 1.0f && sz == 1.0f) return;
    } else {
        const float s[3] = {sx, sy, sz};
        for (int r = 0; r < 3; ++r) {
            // Scales rows, where ApplyScale scales columns: this factor acts after the matrix,
            // along the outer axes. It works in place when target is this, as each element depends
            // only on itself.
            for (int c = 0; c < 3; ++c) t[At(r, c)] = matrix[At(r, c)] * s[r];
        }
    }
    target->MarkChanged();
}

void TransformObject::Translate() {
    const float tx = translation.x, ty = translation.y, tz = translation.z;
    if (identity) {
        matrix[At(0, 3)] = tx;
        matrix[At(1, 3)] = ty;
        matrix[At(2, 3)] = tz;
    } else {
        const int rows = projective ? 4 : 3;
        for (int r = 0; r < rows; ++r) {
            // Adds the stored translation turned by the 3x3. After a quarter turn about Z (cosine
            // 0, sine 1) a translation of (2, 0, 0) adds 2 to the y of column 3. A second call
            // adds it again.
            matrix[At(r, 3)] += matrix[At(r, 0)] * tx + matrix[At(r, 1)] * ty + matrix[At(r, 2)] * tz;
        }
    }
    MarkChanged();
}

Vec3* TransformObject::GetTranslation() {
    // A write through this pointer reaches the matrix only at the next Translate.
    return &translation;
}

void TransformObject::SetTranslation(float x, float y, float z) {
    matrix[At(0, 3)] = x;
    matrix[At(1, 3)] = y;
    matrix[At(2, 3)] = z;
    translation = {x, y, z};
    MarkChanged();
}

void TransformObject::AddTranslation(const Vec3* v) {
    AddTranslation(v->x, v->y, v->z);
}

void TransformObject::AddTranslation(float x, float y, float z) {
    // Column 3 moves without the 3x3 taking part, so after this it no longer matches what
    // GetTranslation gives.
    matrix[At(0, 3)] += x;
    matrix[At(1, 3)] += y;
    matrix[At(2, 3)] += z;
    MarkChanged();
}

void TransformObject::Transpose() {
    for (int r = 0; r < 4; ++r) {
        // Starting past the diagonal swaps each pair once; a full loop would swap them back.
        for (int c = r + 1; c < 4; ++c) {
            const float v = matrix[At(r, c)];
            matrix[At(r, c)] = matrix[At(c, r)];
            matrix[At(c, r)] = v;
        }
    }
    NoteWritten();
}

void TransformObject::TransposeTo(TransformObject* target) {
    // Gathered in a local first, so that target may be this.
    float out[16];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) out[At(c, r)] = matrix[At(r, c)];
    }
    std::memcpy(target->matrix, out, sizeof out);
    target->identity = false;
    target->NoteWritten();
}

bool TransformObject::InvertTo(TransformObject* target) {
    const float* m = matrix;
    // The cofactors of row 0 serve twice: for the determinant and, divided by it, as column 0 of
    // the inverse.
    const float c00 = m[At(1, 1)] * m[At(2, 2)] - m[At(1, 2)] * m[At(2, 1)];
    const float c01 = m[At(1, 2)] * m[At(2, 0)] - m[At(1, 0)] * m[At(2, 2)];
    const float c02 = m[At(1, 0)] * m[At(2, 1)] - m[At(1, 1)] * m[At(2, 0)];
    const float det = m[At(0, 0)] * c00 + m[At(0, 1)] * c01 + m[At(0, 2)] * c02;
    if (det == 0.0f) return false;

    float out[16];
    out[At(0, 0)] = c00 / det;
    out[At(1, 0)] = c01 / det;
    out[At(2, 0)] = c02 / det;
    out[At(0, 1)] = (m[At(0, 2)] * m[At(2, 1)] - m[At(0, 1)] * m[At(2, 2)]) / det;
    out[At(1, 1)] = (m[At(0, 0)] * m[At(2, 2)] - m[At(0, 2)] * m[At(2, 0)]) / det;
    out[At(2, 1)] = (m[At(0, 1)] * m[At(2, 0)] - m[At(0, 0)] * m[At(2, 1)]) / det;
    out[At(0, 2)] = (m[At(0, 1)] * m[At(1, 2)] - m[At(0, 2)] * m[At(1, 1)]) / det;
    out[At(1, 2)] = (m[At(0, 2)] * m[At(1, 0)] - m[At(0, 0)] * m[At(1, 2)]) / det;
    out[At(2, 2)] = (m[At(0, 0)] * m[At(1, 1)] - m[At(0, 1)] * m[At(1, 0)]) / det;
    for (int r = 0; r < 3; ++r) {
        // The inverse translation is minus the inverted 3x3 times the old one. A uniform scale of
        // 2 with x translation 6 gives 0.5 on the diagonal and -(0.5 * 6) = -3.
        out[At(r, 3)] =
            -(out[At(r, 0)] * m[At(0, 3)] + out[At(r, 1)] * m[At(1, 3)] + out[At(r, 2)] * m[At(2, 3)]);
    }
    // Row 3 is written whole, since the source's row 3 took no part in the result.
    out[At(3, 0)] = 0.0f;
    out[At(3, 1)] = 0.0f;
    out[At(3, 2)] = 0.0f;
    out[At(3, 3)] = 1.0f;
    std::memcpy(target->matrix, out, sizeof out);
    target->NoteWritten();
    return true;
}

Vec3* TransformObject::GetScale(Vec3* out) {
    *out = scale;
    return out;
}

void TransformObject::RotateX() {
    const float c = cosX, s = sinX;
    if (identity) {
        matrix[At(1, 1)] = c;
        matrix[At(1, 2)] = -s;
        matrix[At(2, 1)] = s;
        matrix[At(2, 2)] = c;
    } else {
        const int rows = projective ? 4 : 3;
        for (int r = 0; r < rows; ++r) {
            // Both old values are read before either column is written, as each new column needs
            // both. Column 0 and the translation are left alone, because a turn about X in the
            // transform's own frame moves neither.
            const float m1 = matrix[At(r, 1)], m2 = matrix[At(r, 2)];
            matrix[At(r, 1)] = m1 * c + m2 * s;
            matrix[At(r, 2)] = m2 * c - m1 * s;
        }
    }
    MarkChanged();
}

void TransformObject::RotateY() {
    const float c = cosY, s = sinY;
    if (identity) {
        // With cosine 0 and sine 1 this takes (0, 0, 1) to (1, 0, 0). The minus sign sits below
        // the diagonal here, opposite to X and Z, which keeps all three turns of the same
        // handedness.
        matrix[At(0, 0)] = c;
        matrix[At(0, 2)] = s;
        matrix[At(2, 0)] = -s;
        matrix[At(2, 2)] = c;
    } else {
        const int rows = projective ? 4 : 3;
        for (int r = 0; r < rows; ++r) {
            const float m0 = matrix[At(r, 0)], m2 = matrix[At(r, 2)];
            matrix[At(r, 0)] = m0 * c - m2 * s;
            matrix[At(r, 2)] = m0 * s + m2 * c;
        }
    }
    MarkChanged();
}

void TransformObject::RotateZ() {
    const float c = cosZ, s = sinZ;
    if (identity) {
        matrix[At(0, 0)] = c;
        matrix[At(0, 1)] = -s;
        matrix[At(1, 0)] = s;
        matrix[At(1, 1)] = c;
    } else {
        // Row 3 of an affine matrix has zeros in these columns, so only a projective one needs the
        // fourth pass.
        const int rows = projective ? 4 : 3;
        for (int r = 0; r < rows; ++r) {
            const float m0 = matrix[At(r, 0)], m1 = matrix[At(r, 1)];
            matrix[At(r, 0)] = m0 * c + m1 * s;
            matrix[At(r, 1)] = m1 * c - m0 * s;
        }
    }
    MarkChanged();
}

void TransformObject::ApplyScale() {
    const float sx = scale.x, sy = scale.y, sz = scale.z;
    if (identity) {
        matrix[At(0, 0)] = sx;
        matrix[At(1, 1)] = sy;
        matrix[At(2, 2)] = sz;
        if (sx == 1.0f && sy == 1.0f && sz == 1.0f) return;
    } else {
        const int rows = projective ? 4 : 3;
        for (int r = 0; r < rows; ++r) {
            // Column 3 is not scaled, so the origin stays where it is while the axes grow. Each
            // call multiplies again by the stored scale.
            matrix[At(r, 0)] *= sx;
            matrix[At(r, 1)] *= sy;
            matrix[At(r, 2)] *= sz;
        }
    }
    MarkChanged();
}

void TransformObject::MirrorZ(bool flag) {
    if (!flag) return;
    // Replaces the stored scale, which stays (1, 1, -1) afterwards; a second call flips column 2
    // back.
    scale = {1.0f, 1.0f, -1.0f};
    ApplyScale();
}

void TransformObject::Compose(TransformObject* out, const TransformObject* other) const {
    // An affine product keeps out's row 3. When out is this or other the product
    // goes through a copy of out's matrix.
    if (out != this && out != other) {
        Multiply(matrix, projective, other->matrix, other->projective, out->matrix);
    } else {
        float result[16];
        // Starts from out's own matrix because an affine product writes three rows only; row 3
        // must survive the copy back.
        std::memcpy(result, out->matrix, sizeof result);
        Multiply(matrix, projective, other->matrix, other->projective, result);
        std::memcpy(out->matrix, result, sizeof result);
    }
    // Set after the product: out may be one of the factors, and its old flag chooses the path in
    // Multiply.
    out->projective = projective || other->projective;
    out->MarkChanged();
}

void TransformObject::ComposeApartAndStamp(TransformObject* out, const TransformObject* other,
                                           ComposeStamp& stamp) const {
    // Writes straight into out, so out must be neither factor; ComposeKept sends the other cases
    // to Compose.
    Multiply(matrix, projective, other->matrix, other->projective, out->matrix);
    out->projective = projective || other->projective;
    out->MarkChanged();
    // Must follow MarkChanged, since the stamp records the version that out has just taken. With
    // the earlier one the stamp would not hold and the product would be made again each time.
    stamp.Record(this, other, out);
}

void TransformObject::MultiplyBy(const TransformObject* other) {
    Compose(this, other);
}

void TransformObject::RotateVector(const Vec3* src, Vec3* dst) const {
    // The source is read out first, so that writing dst->x does not spoil the later sums when dst
    // is src.
    const float x = src->x, y = src->y, z = src->z;
    const float* m = matrix;
    dst->x = m[At(0, 0)] * x + m[At(0, 1)] * y + m[At(0, 2)] * z;
    dst->y = m[At(1, 0)] * x + m[At(1, 1)] * y + m[At(1, 2)] * z;
    dst->z = m[At(2, 0)] * x + m[At(2, 1)] * y + m[At(2, 2)] * z;
}

void TransformObject::InverseRotateVector(const Vec3* src, Vec3* dst) const {
    const float x = src->x, y = src->y, z = src->z;
    const float* m = matrix;
    // Multiplies by the transpose, which is the inverse only for a pure rotation. With a uniform
    // scale of 2, a vector sent through RotateVector and back comes out 4 times as long.
    dst->x = m[At(0, 0)] * x + m[At(1, 0)] * y + m[At(2, 0)] * z;
    dst->y = m[At(0, 1)] * x + m[At(1, 1)] * y + m[At(2, 1)] * z;
    dst->z = m[At(0, 2)] * x + m[At(1, 2)] * y + m[At(2, 2)] * z;
}

namespace {
// Takes the point's fourth coordinate as 1 and ignores row 3, so there is no perspective divide.
// The coordinates come in by value, which lets the outputs refer to the source point.
void Transformed(const float* m, float x, float y, float z, float& outX, float& outY, float& outZ) {
    outX = m[At(0, 0)] * x + m[At(0, 1)] * y + m[At(0, 2)] * z + m[At(0, 3)];
    outY = m[At(1, 0)] * x + m[At(1, 1)] * y + m[At(1, 2)] * z + m[At(1, 3)];
    outZ = m[At(2, 0)] * x + m[At(2, 1)] * y + m[At(2, 2)] * z + m[At(2, 3)];
}
}  // namespace

void TransformObject::TransformPoint(const Vec3* src, Vec3* dst) const {
    Transformed(matrix, src->x, src->y, src->z, dst->x, dst->y, dst->z);
}

void TransformObject::TransformPoint(float x, float y, float z, float out[3]) const {
    Transformed(matrix, x, y, z, out[0], out[1], out[2]);
}
