#pragma once

#include "geometry/Quaternion.h"

class TransformObject;

// One spherical interpolation between two orientations. A new segment is all zeros.
struct SlerpSegment {
    float angle = 0.0f;  // radians; 0 when no interpolation is needed
    Quaternion current;
    Quaternion end;
    Quaternion startOverSin;
    Quaternion endOverSin;

    // Writes the orientation at fraction t into current (not renormalised); false, leaving current, when
    // angle is 0.
    bool Evaluate(float t);
};

void InitSlerpSeg(SlerpSegment* segment, const TransformObject* from, const TransformObject* to);
