/*
 * Answers height, line hit, containment and normal queries for two kinds of surface, an ellipsoid
 * about the origin and an endless plane. The ellipsoid works from inverse squared semi-axes fixed
 * at construction, while a plane derives its height coefficients on the first height query and
 * keeps them. Segment queries turn two points into a direction and pass it to the line test, so a
 * hit may lie beyond either point. The ellipsoid's normal is written into the shape itself and
 * lasts until the next one is computed.
 */
#include "geometry/CollisionShape.h"

#include <cmath>
#include <utility>

#include "geometry/GeometryFatal.h"

CollisionEllipsoid g_ArenaEllipsoid(1.5f * 70.0f, 1.5f * 125.0f, 1.5f * 70.0f, 0.01f, 0.95f);
CollisionEllipsoid g_InnerArenaEllipsoid(1.5f * 70.0f - 2.2f, 1.5f * 125.0f - 2.2f, 1.5f * 70.0f - 2.2f,
                                         0.01f, 0.5f);

// Later calls hand back the same object, so whoever kept the pointer sees it reset as well.
TransformObject* CollisionShape::MakeTransform() {
    if (!transform) transform = std::make_unique<TransformObject>();
    transform->Reset();
    return transform.get();
}

// ---- ellipsoid ----

CollisionEllipsoid::CollisionEllipsoid(float semiA, float semiB, float semiC, float f, float r)
    : a(semiA),
      b(semiB),
      c(semiC),
      invA2(1.0f / (semiA * semiA)),
      invB2(1.0f / (semiB * semiB)),
      invC2(1.0f / (semiC * semiC)),
      inv2{1.0 / (double(semiA) * semiA), 1.0 / (double(semiB) * semiB), 1.0 / (double(semiC) * semiC)} {
    friction = f;
    restitution = r;
    kind = kEllipsoid;
}

float CollisionEllipsoid::SurfaceHeight(float x, float y) const {
    const float q = 1.0f - x * x * invA2 - y * y * invB2;
    if (q < 0.0f) return 1.0f;
    return -c * std::sqrt(q);
}

bool CollisionEllipsoid::Contains(const Vec3& p) const {
    return p.x * p.x * invA2 + p.y * p.y * invB2 + p.z * p.z * invC2 <= 1.0f;
}

// Stricter than Contains: 0.99 on the squared form shrinks each semi-axis by its root, about
// 0.995, so with a semi-axis of 105 the test passes up to about 104.5.
bool CollisionEllipsoid::TestPoint(const Vec3& p) const {
    return p.x * p.x * invA2 + p.y * p.y * invB2 + p.z * p.z * invC2 <= 0.99f;
}

int CollisionEllipsoid::IntersectLine(const Vec3& direction, const Vec3& point, Vec3* nearHit,
                                      Vec3* farHit) const {
    const double d[3] = {direction.x, direction.y, direction.z};
    const double p[3] = {point.x, point.y, point.z};
    // The line is parametrised by the first coordinate along which it really moves.
    int u = 2;
    // The first axis above the threshold is taken, not the largest, because the slopes below
    // divide by d[u]. Direction (0, 2, 1) gives u = 1, v = 0, w = 2, f = 0 and g = 0.5.
    if (std::fabs(d[0]) > 1e-4) {
        u = 0;
    } else if (std::fabs(d[1]) > 1e-4) {
        u = 1;
    } else if (!(std::fabs(d[2]) > 0.0)) {
        return 0;  // no direction at all (or not a number)
    }
    const int v = u == 0 ? 1 : 0;
    const int w = u == 2 ? 1 : 2;
    const double f = d[v] / d[u], g = d[w] / d[u];
    // pv and pw are the line's other two coordinates where coordinate u is 0. Putting pv + f * t
    // and pw + g * t into the ellipsoid equation and dividing by m leaves t² + 2 * o * t + k = 0,
    // where t is a position on axis u, not a multiple of the direction.
    const double pv = p[v] - f * p[u], pw = p[w] - g * p[u];
    const double m = inv2[u] + f * f * inv2[v] + g * g * inv2[w];
    const double o = (f * pv * inv2[v] + g * pw * inv2[w]) / m;
    const double k = (pv * pv * inv2[v] + pw * pw * inv2[w] - 1.0) / m;
    const double disc = o * o - k;
    double r = 0.0;
    if (disc >= 0.0) {
        r = std::sqrt(disc);
    } else if (!(disc > -1e-4)) {
        return 0;  // a clear miss, or not a number
    }
    // Within the tolerance below zero the line grazes: both hits are the same point.
    double t1 = -o - r, t2 = -o + r;
    // All coordinates change in proportion to t, so comparing on axis u alone ranks the hits by
    // true distance from the point.
    if (std::fabs(t2 - p[u]) < std::fabs(t1 - p[u])) std::swap(t1, t2);
    // The hit's coordinates go straight to their places: gathered in an array by index, they were read
    // back wider than they were written, which stalls.
    auto at = [&](double t, Vec3* out) {
        const float qu = static_cast<float>(t);
        const float qv = static_cast<float>(p[v] + f * (t - p[u]));
        const float qw = static_cast<float>(p[w] + g * (t - p[u]));
        if (u == 0)
            *out = Vec3{qu, qv, qw};
        else if (u == 1)
            *out = Vec3{qv, qu, qw};
        else
            *out = Vec3{qv, qw, qu};
    };
    at(t1, nearHit);
    at(t2, farHit);
    return 1;
}

int CollisionEllipsoid::IntersectLine(const Vec3& direction, const Vec3& point, Vec3* hit) const {
    Vec3 farHit;
    return IntersectLine(direction, point, hit, &farHit);
}

int CollisionEllipsoid::IntersectSegment(const Vec3& first, const Vec3& second, Vec3* nearHit,
                                         Vec3* farHit) const {
    Vec3 d;
    SubtractVectors(&second, &first, &d);
    // Passing the second point as the reference makes nearHit the hit closest to it. Two equal
    // points give a zero direction and so return 0.
    return IntersectLine(d, second, nearHit, farHit);
}

int CollisionEllipsoid::IntersectSegment(const Vec3& first, const Vec3& second, Vec3* hit) const {
    Vec3 farHit;
    return IntersectSegment(first, second, hit, &farHit);
}

const Vec3* CollisionEllipsoid::SurfaceNormal(const Vec3& p) const {
    // The gradient is scaled so that the axis being divided by has component 1, then normalised and
    // turned to point into the ellipsoid.
    float n[3];
    auto build = [&](int axis, float sign, int o1, float g1, int o2, float g2) {
        const float len = std::sqrt(g1 * g1 + g2 * g2 + 1.0f);
        n[axis] = sign / len;
        n[o1] = n[axis] * g1;
        n[o2] = n[axis] * g2;
    };
    // Dividing by a coordinate near zero would blow up, so z is tried first, then x, then y. At
    // (0, 0, -c) t is -c, both ratios are 0 and the sign is +1, giving (0, 0, 1), which points up
    // into the ellipsoid.
    if (std::fabs(p.z) > 1e-4f) {
        const float t = c * c / p.z;
        build(2, p.z > 0.0f ? -1.0f : 1.0f, 0, p.x * t * invA2, 1, p.y * t * invB2);
    } else if (std::fabs(p.x) > 1e-4f) {
        const float t = a * a / p.x;
        build(0, p.x > 0.0f ? -1.0f : 1.0f, 1, p.y * t * invB2, 2, p.z * t * invC2);
    } else if (std::fabs(p.y) > 1e-4f) {
        const float t = b * b / p.y;
        build(1, p.y > 0.0f ? -1.0f : 1.0f, 0, p.x * t * invA2, 2, p.z * t * invC2);
    } else {
        return nullptr;  // the centre has no normal
    }
    // The returned pointer refers to this member, so a caller that needs two normals must copy the
    // first.
    normal = Vec3{n[0], n[1], n[2]};
    return &normal;
}

// A third of the average of b and a, weighted by how far the direction leans along y or across it.
// With b = 187.5 and a = 105, a direction along y gives 62.5 and one along x gives 35.
float CollisionEllipsoid::EffectiveRadius(const Vec3& d) const {
    const float ay = std::fabs(d.y);
    const float m = (std::fabs(d.x) + std::fabs(d.z)) / 2.0f;
    if (ay + m < 1e-8f) return 0.0f;
    return (ay * b + m * a) / (3.0f * (ay + m));
}

void CollisionEllipsoid::ProjectToRim(const Vec3& p, Vec3* out) const {
    const float z = p.z;
    if (std::fabs(p.x) <= 1e-5f && std::fabs(p.y) > 1e-5f) {
        // On the y axis the ray runs along it; the rim point is the end of the y semi-axis.
        *out = Vec3{0.0f, p.y > 0.0f ? b : -b, z};
        return;
    }
    // At the centre both squares vanish and the quotient would be 0 / 0; the small substitute
    // makes e about a, so (0, 0) lands at about (-a, 0). For (10, 0) e is exactly a in principle,
    // and the point goes to (a, 0).
    const float x2 = std::fabs(p.x) <= 1e-5f ? 1e-5f : p.x * p.x;
    const float e = std::sqrt(x2 / (p.y * p.y * invB2 + x2 * invA2));
    const float x = p.x <= 0.0f ? -e : e;
    const float y = std::fabs(p.x) <= 1e-5f ? 0.0f : p.y / p.x * x;
    *out = Vec3{x, y, z};
}

// ---- plane ----

float CollisionPlane::SurfaceHeight(float x, float y) const {
    // Once cached, the coefficients ignore later changes to normal or point, so code that moves
    // the plane has to clear the flag as SetFromPoints does.
    if (!m_heightCached) {
        if (normal.z == 0.0f) {
            m_kx = m_ky = m_k0 = 0.0f;  // a vertical plane has no height
        } else {
            m_kx = -normal.x / normal.z;
            m_ky = -normal.y / normal.z;
            m_k0 = (normal.x * point.x + normal.y * point.y + normal.z * point.z) / normal.z;
        }
        m_heightCached = true;
    }
    return x * m_kx + y * m_ky + m_k0;
}

int CollisionPlane::IntersectLine(const Vec3& d, const Vec3& p, Vec3* hit) const {
    // The -1 counts as true in a plain condition, so callers must compare with 1 before using hit,
    // which is left unwritten in both failing cases.
    if (std::fabs(d.x) <= 1e-7f && std::fabs(d.y) <= 1e-7f && std::fabs(d.z) <= 1e-7f) return -1;
    const float denom = DotProduct(&normal, &d);
    if (denom == 0.0f || std::isnan(denom)) return 0;  // parallel, or no direction to speak of
    Vec3 toPlane;
    SubtractVectors(&point, &p, &toPlane);
    const float t = DotProduct(&toPlane, &normal) / denom;
    *hit = Vec3{p.x + t * d.x, p.y + t * d.y, p.z + t * d.z};
    return 1;
}

int CollisionPlane::IntersectSegment(const Vec3& first, const Vec3& second, Vec3* hit) const {
    Vec3 d;
    SubtractVectors(&second, &first, &d);
    return IntersectLine(d, first, hit);
}

// The gap is measured along z, not at right angles to the plane: on a 45 degree slope 0.01 of
// height is only about 0.007 of distance.
bool CollisionPlane::TestPoint(const Vec3& p) const {
    return std::fabs(SurfaceHeight(p.x, p.y) - p.z) < 0.01f;
}

// ---- collision objects ----

CollisionObj::CollisionObj(const Vec3& p1, const Vec3& p2, const Vec3& p3, float f, float r) {
    SetFromPoints(p1, p2, p3, f, r);
}

CollisionObj::CollisionObj(const Vec3& n, const Vec3& p, float f, float r) {
    if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f) ReportGeometryFatalText(kZeroNormalTextId);
    normal = n;
    point = p;
    friction = f;
    restitution = r;
    kind = kPlane;
}

// The order of the points picks the side the normal faces: swapping p2 and p3 flips it.
void CollisionObj::SetFromPoints(const Vec3& p1, const Vec3& p2, const Vec3& p3, float f, float r) {
    Vec3 e1, e2, n;
    SubtractVectors(&p2, &p1, &e1);
    SubtractVectors(&p3, &p1, &e2);
    CrossProduct(&e1, &e2, &n);
    // Checked before any member changes, so a handler that throws leaves the previous plane
    // intact.
    if (!NormalizeVector(&n)) ReportGeometryFatalText(kZeroNormalTextId);
    normal = n;
    point = p1;
    m_heightCached = false;  // a new plane, not a recomputation
    friction = f;
    restitution = r;
    kind = kPlane;
}
