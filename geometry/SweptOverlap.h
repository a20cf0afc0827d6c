#pragma once

#include <cstdint>

#include "geometry/Vec3.h"

// An axis-aligned box as a model component reports its bounds.
struct BoundsRecord {
    uint8_t valid = 0;
    float min[3] = {};
    float max[3] = {};
};

// An upright cylinder along the second coordinate: base centre, radius, height.
struct CylinderRecord {
    int32_t word = 0;  // not used by the overlap test
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float radius = 0.0f;
    float height = 0.0f;
};

// Both tests walk the two motions in equal steps of at most 0.25 (a power-of-two count taken from the
// longer motion) and report the first overlap. The start position is tested; the end position, after
// the full motion, is not. Touching counts.
bool SweptBoxOverlap(const BoundsRecord& boxA, const Vec3& motionA, const Vec3& motionB,
                     const BoundsRecord& boxB);
bool SweptCylinderOverlap(const CylinderRecord& cylA, const Vec3& motionA, const Vec3& motionB,
                          const CylinderRecord& cylB);

// The number of steps for one motion: 1, doubled while the halved length stays above 0.25.
uint32_t SweepStepCount(const Vec3& motion);
