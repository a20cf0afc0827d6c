#pragma once

#include <cstdint>
#include <memory>

#include "geometry/TransformObject.h"
#include "geometry/Vec3.h"

// The surfaces objects move on, bounce off and are tested against. The drome is the inside of an
// ellipsoid centred at the world origin; normals point into it.
class CollisionShape {
public:
    static constexpr int32_t kPlane = 0;
    static constexpr int32_t kEllipsoid = 2;

    CollisionShape() = default;
    CollisionShape(const CollisionShape&) = delete;
    CollisionShape& operator=(const CollisionShape&) = delete;
    virtual ~CollisionShape() = default;

    // Slot order matters to nothing here, but it is kept as the interface lists it.
    virtual float SurfaceHeight(float x, float y) const = 0;                                   // 0
    virtual int IntersectLine(const Vec3& direction, const Vec3& point, Vec3* hit) const = 0;  // 1
    virtual int IntersectSegment(const Vec3& first, const Vec3& second, Vec3* hit) const = 0;  // 2
    // The owned transform, made when absent and reset to the identity.
    virtual TransformObject* MakeTransform();                            // 3
    virtual TransformObject* GetTransform() { return transform.get(); }  // 4
    virtual bool Contains(const Vec3& p) const = 0;                      // 5
    virtual bool TestPoint(const Vec3& p) const = 0;                     // 6
    // Stores the normal at p and points at it; null where the shape has none.
    virtual const Vec3* SurfaceNormal(const Vec3& p) const = 0;      // 7
    virtual const Vec3* GetNormal() const { return &normal; }        // 8
    virtual float EffectiveRadius(const Vec3& direction) const = 0;  // 9
    virtual float GetRestitution() const { return restitution; }     // 10
    virtual float GetFriction() const { return friction; }           // 11

    // The last normal computed, or a plane's own; a scratch result, hence mutable.
    mutable Vec3 normal;
    std::unique_ptr<TransformObject> transform;
    float friction = 0.0f;
    float restitution = 0.0f;
    int32_t kind = kPlane;
};

// An axis-aligned ellipsoid x²/a² + y²/b² + z²/c² = 1 centred at the origin.
class CollisionEllipsoid : public CollisionShape {
public:
    CollisionEllipsoid(float a, float b, float c, float friction, float restitution);

    // The floor under (x, y); +1 outside the footprint.
    float SurfaceHeight(float x, float y) const override;
    int IntersectLine(const Vec3& direction, const Vec3& point, Vec3* hit) const override;
    // The hit nearer to the second point.
    int IntersectSegment(const Vec3& first, const Vec3& second, Vec3* hit) const override;
    bool Contains(const Vec3& p) const override;
    bool TestPoint(const Vec3& p) const override;
    const Vec3* SurfaceNormal(const Vec3& p) const override;
    float EffectiveRadius(const Vec3& direction) const override;

    // Both hits of a line, computed in double: 1 with hits, 0 without. near is the hit whose
    // parameter is closer to the point's own; a tangent gives two equal hits.
    int IntersectLine(const Vec3& direction, const Vec3& point, Vec3* nearHit, Vec3* farHit) const;
    int IntersectSegment(const Vec3& first, const Vec3& second, Vec3* nearHit, Vec3* farHit) const;
    // p moved along the ray from the vertical axis onto the ellipse of the footprint, z kept.
    void ProjectToRim(const Vec3& p, Vec3* out) const;

    // Fixed at construction: the line test keeps their squares' inverses in double.
    const float a, b, c;
    const float invA2, invB2, invC2;

private:
    double inv2[3];
};

// A plane through a point; its height coefficients are computed on first use and kept.
class CollisionPlane : public CollisionShape {
public:
    float SurfaceHeight(float x, float y) const override;
    // -1 for a null direction, 0 when parallel, 1 with the hit.
    int IntersectLine(const Vec3& direction, const Vec3& point, Vec3* hit) const override;
    int IntersectSegment(const Vec3& first, const Vec3& second, Vec3* hit) const override;
    bool Contains(const Vec3&) const override { return true; }
    bool TestPoint(const Vec3& p) const override;
    const Vec3* SurfaceNormal(const Vec3&) const override { return &normal; }
    float EffectiveRadius(const Vec3&) const override { return -1.0f; }
    virtual TransformObject* ResetTransform() { return MakeTransform(); }  // 12

    Vec3 point;

protected:
    mutable float m_kx = 0.0f, m_ky = 0.0f, m_k0 = 0.0f;
    mutable bool m_heightCached = false;
};

// The plane of a ramp's launch face or of a configured collision object.
class CollisionObj : public CollisionPlane {
public:
    CollisionObj() = default;
    CollisionObj(const Vec3& p1, const Vec3& p2, const Vec3& p3, float friction, float restitution);
    // The normal is kept as given (callers pass a unit vector); a zero normal is fatal.
    CollisionObj(const Vec3& normal, const Vec3& point, float friction, float restitution);

    // The plane through three points; a degenerate triangle is fatal.
    void SetFromPoints(const Vec3& p1, const Vec3& p2, const Vec3& p3, float friction, float restitution);
};

// Text of the original executable reported for a plane without a normal.
constexpr unsigned kZeroNormalTextId = 91;

// The drome (the surface of every object) and the slightly smaller shell the tracking items keep to.
extern CollisionEllipsoid g_ArenaEllipsoid;
extern CollisionEllipsoid g_InnerArenaEllipsoid;
