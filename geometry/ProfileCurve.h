#pragma once

#include <memory>

#include "geometry/Vec3.h"

// x as a function of the curve parameter y and the segment's four parameters.
using ProfileFunction = float (*)(float y, float p1, float p2, float p3, float p4);

float UpperArc(float y, float p1, float p2, float p3, float p4);
float LowerArc(float y, float p1, float p2, float p3, float p4);
float CosineProfile(float y, float p1, float p2, float p3, float p4);

struct ProfileSegment {
    ProfileFunction arcFunction = nullptr;
    ProfileFunction cosineFunction = nullptr;
    float p1 = 0.0f;
    float p2 = 0.0f;
    float p3 = 0.0f;
    float p4 = 0.0f;
    float level = 0.0f;
    float yHigh = 0.0f;
    float yLow = 0.0f;
    float xHigh = 0.0f;
    float xLow = 0.0f;
    ProfileSegment* next = nullptr;
};

// A ring of two segments. A point on the curve has y as the parameter, x the segment's function of y and
// z the segment's level.
class ProfileCurve {
public:
    ProfileCurve();
    ProfileCurve(const ProfileCurve&) = delete;
    ProfileCurve& operator=(const ProfileCurve&) = delete;

    void SetUpperArcs(float a, float b);
    void SetEllipse(float a, float b);
    void SetLowerArcs(float a, float b);
    // Shapes the current segment only.
    void SetCosine(float amplitude, float frequency, float offset, float phase);

    void Advance(Vec3* position, const Vec3* velocity);
    void Track(Vec3* position, const Vec3* target);
    void Tangent(const ProfileSegment* segment, float y, Vec3* out) const;

    ProfileSegment* First() const { return m_ownedFirst.get(); }

    ProfileSegment* current;
    ProfileSegment* second;

private:
    void HandOver(Vec3* position);

    std::unique_ptr<ProfileSegment> m_ownedFirst;
    std::unique_ptr<ProfileSegment> m_ownedSecond;
};
