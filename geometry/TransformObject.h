#pragma once

#include <cstdint>

#include "geometry/Vec3.h"

// A 4x4 row-major matrix applied to column vectors (element mRC is matrix[R * 4 + C]; a point p becomes
// M p, the translation is column 3), with the values callers build it from. Every building operation
// post-multiplies, so of a sequence the one applied last acts first on a point.
class TransformObject {
public:
    TransformObject() { TransformObject::Init(false); }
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

    // dst may be src in all three.
    void RotateVector(const Vec3* src, Vec3* dst) const;
    void InverseRotateVector(const Vec3* src, Vec3* dst) const;
    void TransformPoint(const Vec3* src, Vec3* dst) const;

    float matrix[16];
    Vec3 scale;
    Vec3 translation;
    float cosY, sinY;
    float cosX, sinX;
    float cosZ, sinZ;
    bool identity;
    bool projective;
    uint32_t changeCount;

private:
    void MarkChanged() {
        identity = false;
        ++changeCount;
    }
};
