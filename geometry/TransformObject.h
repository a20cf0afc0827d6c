#pragma once

#include <cstdint>
#include <cstring>

#include "geometry/Vec3.h"

// A 4x4 row-major matrix applied to column vectors (element mRC is matrix[R * 4 + C]; a point p becomes
// M p, the translation is column 3), with the values callers build it from. Every building operation
// post-multiplies, so of a sequence the one applied last acts first on a point.
// Aligned to a cache line: the first line holds what every check and change reads or writes (the
// version, the last version given, the change count and the flags) and the rotation's angles; the matrix
// has the second line to itself. A walk that finds a kept product touches one line of each transform,
// and one that makes it two.
class alignas(64) TransformObject {
public:
    TransformObject() : issued(NewVersionRange()) { TransformObject::Init(false); }
    TransformObject(const TransformObject& other);
    TransformObject& operator=(const TransformObject& other);
    virtual ~TransformObject() = default;

    virtual void Init(bool isProjective);
    virtual void Reset();
    virtual float* GetMatrix();
    // The target's 3x3 := this 3x3 with its rows scaled by sx, sy, sz. A target flagged identity only
    // takes the three on its diagonal.
    virtual void Scale(float sx, float sy, float sz, TransformObject* target);
    // M := M T(translation): the stored translation applied in the transform's own frame.
    virtual void Translate();
    virtual Vec3* GetTranslation();
    virtual void SetTranslation(float x, float y, float z);
    // A move in the parent's frame; the stored translation stays.
    virtual void AddTranslation(const Vec3* v);
    virtual void AddTranslation(float x, float y, float z);
    virtual void Transpose();
    virtual void TransposeTo(TransformObject* target);
    // The affine inverse; false, with the target untouched, when the 3x3 determinant is exactly 0.
    virtual bool InvertTo(TransformObject* target);
    virtual Vec3* GetScale(Vec3* out);

    const float* GetMatrix() const { return matrix; }

    // M := M R with the axis's stored cosine/sine pair, which the caller sets first.
    void RotateX();
    void RotateY();
    void RotateZ();
    // M := M diag(stored scale).
    void ApplyScale();
    void MirrorZ(bool flag);
    // out := this other.
    void Compose(TransformObject* out, const TransformObject* other) const;
    // this := this other.
    void MultiplyBy(const TransformObject* other);
    // Compose, unless out still holds the product the stamp recorded of these same versions of both;
    // true when it composed.
    inline bool ComposeKept(TransformObject* out, const TransformObject* other,
                            struct ComposeStamp& stamp) const;
    // ComposeKept where the caller knows out is neither factor.
    inline bool ComposeKeptApart(TransformObject* out, const TransformObject* other,
                                 struct ComposeStamp& stamp) const;

    // dst may be src in all three.
    void RotateVector(const Vec3* src, Vec3* dst) const;
    void InverseRotateVector(const Vec3* src, Vec3* dst) const;
    void TransformPoint(const Vec3* src, Vec3* dst) const;
    // The same into three floats, for a caller that reads them back one at a time.
    void TransformPoint(float x, float y, float z, float out[3]) const;

    // The matrix and the projective flag are a function of the version: every change takes a new one
    // (a copy too), never given before to this transform. A product of unchanged versions need not be
    // made again. Code that writes the matrix directly calls NoteWritten().
    uint64_t version;

private:
    // The last version given out; a version once given is not given again.
    uint64_t issued;

public:
    uint32_t changeCount;
    bool identity;
    bool projective;
    float cosY, sinY;
    float cosX, sinX;
    float cosZ, sinZ;
    alignas(64) float matrix[16];
    Vec3 scale;
    Vec3 translation;

    void MarkChanged() {
        identity = false;
        ++changeCount;
        NoteWritten();
    }
    void NoteWritten() { version = ++issued; }
    // Whether the matrix and the flag hold these bits.
    bool SameBits(const float (&m)[16], bool isProjective) const;

    // Across a rewrite that leaves every bit of the matrix and the flag as they were, the transform
    // keeps the version it had, so that what was made of it is still good.
    class KeepVersionIfSame {
    public:
        explicit KeepVersionIfSame(TransformObject& t)
            : m_transform(t), m_projective(t.projective), m_version(t.version) {
            std::memcpy(m_matrix, t.matrix, sizeof m_matrix);
        }
        ~KeepVersionIfSame() {
            if (m_transform.SameBits(m_matrix, m_projective)) m_transform.version = m_version;
        }
        KeepVersionIfSame(const KeepVersionIfSame&) = delete;
        KeepVersionIfSame& operator=(const KeepVersionIfSame&) = delete;

    private:
        TransformObject& m_transform;
        float m_matrix[16];
        bool m_projective;
        uint64_t m_version;
    };

private:
    static uint64_t NewVersionRange();
    // Compose into an out that is neither factor, and record it in the stamp.
    void ComposeApartAndStamp(TransformObject* out, const TransformObject* other, ComposeStamp& stamp) const;
};

// What a kept product was made of: both factors and their versions, and the version the product took.
struct ComposeStamp {
    const TransformObject* left = nullptr;
    const TransformObject* right = nullptr;
    uint64_t leftVersion = 0;
    uint64_t rightVersion = 0;
    uint64_t outVersion = 0;
    bool valid = false;

    bool Holds(const TransformObject* l, const TransformObject* r, const TransformObject* out) const {
        return valid && l == left && r == right && l->version == leftVersion && r->version == rightVersion &&
               out->version == outVersion;
    }
    void Record(const TransformObject* l, const TransformObject* r, const TransformObject* out) {
        left = l;
        right = r;
        leftVersion = l->version;
        rightVersion = r->version;
        outVersion = out->version;
        valid = true;
    }
};

bool TransformObject::ComposeKept(TransformObject* out, const TransformObject* other,
                                  ComposeStamp& stamp) const {
    // A product into one of its factors changes a factor: it is always made.
    if (out == this || out == other) {
        Compose(out, other);
        return true;
    }
    return ComposeKeptApart(out, other, stamp);
}

bool TransformObject::ComposeKeptApart(TransformObject* out, const TransformObject* other,
                                       ComposeStamp& stamp) const {
    if (stamp.Holds(this, other, out)) {
        out->identity = false;
        ++out->changeCount;
        return false;
    }
    ComposeApartAndStamp(out, other, stamp);
    return true;
}
