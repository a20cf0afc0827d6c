#include "geometry/ProfileCurve.h"

#include <cmath>

float UpperArc(float y, float p1, float p2, float, float) {
    const float inner = p1 * (p2 - y * y) / p2;
    return static_cast<float>(std::sqrt(static_cast<double>(inner)));
}

float LowerArc(float y, float p1, float p2, float, float) {
    const float inner = p1 * (p2 - y * y) / p2;
    return -static_cast<float>(std::sqrt(static_cast<double>(inner)));
}

float CosineProfile(float y, float p1, float p2, float p3, float p4) {
    return p1 * std::cos(p2 * y + p4) + p3;
}

namespace {

// Moving along the curve only ever evaluates the arc; a segment shaped as a cosine has none, and then
// the cosine serves for the tangent so that it is still defined.
float SegmentX(const ProfileSegment* s, float y) {
    if (s->arcFunction) return s->arcFunction(y, s->p1, s->p2, s->p3, s->p4);
    if (s->cosineFunction) return s->cosineFunction(y, s->p1, s->p2, s->p3, s->p4);
    return 0.0f;
}

void ShapeArc(ProfileSegment* s, ProfileFunction f, float a, float b, float level, float xLow, float xHigh) {
    s->arcFunction = f;
    s->p1 = a * a;
    s->p2 = b * b;
    s->p3 = 0.0f;
    s->p4 = 0.0f;
    s->level = level;
    s->yHigh = b;
    s->yLow = -b;
    s->xHigh = xHigh;
    s->xLow = xLow;
}

}  // namespace

ProfileCurve::ProfileCurve()
    : m_ownedFirst(std::make_unique<ProfileSegment>()), m_ownedSecond(std::make_unique<ProfileSegment>()) {
    m_ownedFirst->next = m_ownedSecond.get();
    m_ownedSecond->next = m_ownedFirst.get();
    current = m_ownedFirst.get();
    second = m_ownedSecond.get();
}

void ProfileCurve::SetUpperArcs(float a, float b) {
    const float level = b > 3.0f ? -35.0f : -1.0f;
    ShapeArc(m_ownedFirst.get(), UpperArc, a, b, level, 0.0f, a);
    ShapeArc(m_ownedSecond.get(), UpperArc, a, b, level, 0.0f, a);
}

void ProfileCurve::SetEllipse(float a, float b) {
    ShapeArc(m_ownedFirst.get(), UpperArc, a, b, 0.0f, 0.0f, a);
    ShapeArc(m_ownedSecond.get(), LowerArc, a, b, 0.0f, -a, 0.0f);
}

void ProfileCurve::SetLowerArcs(float a, float b) {
    ShapeArc(m_ownedFirst.get(), LowerArc, a, b, 0.0f, 0.0f, a);
    ShapeArc(m_ownedSecond.get(), LowerArc, a, b, 0.0f, 0.0f, a);
}

void ProfileCurve::SetCosine(float amplitude, float frequency, float offset, float phase) {
    current->cosineFunction = CosineProfile;
    current->arcFunction = nullptr;
    current->p1 = amplitude;
    current->p2 = frequency;
    current->p3 = offset;
    current->p4 = phase;
    current->level = 0.0f;
}

void ProfileCurve::Tangent(const ProfileSegment* segment, float y, Vec3* out) const {
    float y2 = y + 0.1f;
    if (y2 >= segment->yHigh || y2 <= segment->yLow) y2 = y - 0.1f;
    out->x = SegmentX(segment, y2) - SegmentX(segment, y);
    out->y = y2 - y;
    out->z = 0.0f;
    NormalizeVector(out);
}

// A parameter that left the current segment's range passes to the linked segment, reflected back into
// its range by the excess, so that the arc is never evaluated outside it.
void ProfileCurve::HandOver(Vec3* position) {
    if (position->y >= current->yHigh || position->y <= current->yLow) {
        current = current->next;
        // Written out rather than std::clamp, which is undefined for a reversed range.
        float c = position->y;
        if (c < current->yLow) c = current->yLow;
        if (c > current->yHigh) c = current->yHigh;
        position->y = 2.0f * c - position->y;
    }
    position->x = current->arcFunction(position->y, current->p1, current->p2, current->p3, current->p4);
    position->z = current->level;
}

void ProfileCurve::Advance(Vec3* position, const Vec3* velocity) {
    // Only arcs are moved along; a point on a curve with a segment that has none stays where it is.
    if (!current->arcFunction || !current->next->arcFunction) return;
    if (position->x >= current->xHigh || position->x <= current->xLow) current = current->next;
    position->x = current->arcFunction(position->y, current->p1, current->p2, current->p3, current->p4);
    position->z = current->level;
    Vec3 t;
    Tangent(current, position->y, &t);
    position->y += DotProduct(&t, velocity) * t.y;
    HandOver(position);
}

void ProfileCurve::Track(Vec3* position, const Vec3* target) {
    if (!current->arcFunction || !current->next->arcFunction) return;
    Vec3 t;
    Tangent(current, position->y, &t);
    Vec3 toward;
    SubtractVectors(target, position, &toward);
    position->y += DotProduct(&toward, &t) * t.y * 0.1f;
    HandOver(position);
}
