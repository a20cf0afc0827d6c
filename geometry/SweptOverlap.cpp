/*
 * Finds whether two moving shapes meet by stepping both along their motions and testing for
 * overlap at each stop. SweepStepCount sets the number of steps; the box and cylinder tests then
 * move copies of their records, so the caller's stay as they were. Longer motions cost more steps,
 * up to kMaxSteps.
 */
#include "geometry/SweptOverlap.h"

#include <algorithm>

namespace {

// Bounds the loop for a motion of absurd or non-finite length: 2^20 steps of 0.25 already cover
// more than any drome.
constexpr uint32_t kMaxSteps = 1u << 20;

}  // namespace

uint32_t SweepStepCount(const Vec3& motion) {
    uint32_t n = 1;
    float len = VectorLength(&motion);
    // A length of 1.0 halves to 0.5 and then 0.25, which gives 4 steps. A NaN length fails the
    // comparison at once and gives 1.
    while (len > 0.25f && n < kMaxSteps) {
        len *= 0.5f;
        n *= 2;
    }
    return n;
}

bool SweptBoxOverlap(const BoundsRecord& boxA, const Vec3& motionA, const Vec3& motionB,
                     const BoundsRecord& boxB) {
    // Both shapes share one count, so that stop i puts each at the same fraction i / n of its
    // motion.
    const uint32_t n = std::max(SweepStepCount(motionA), SweepStepCount(motionB));
    const float stepA[3] = {motionA.x / n, motionA.y / n, motionA.z / n};
    const float stepB[3] = {motionB.x / n, motionB.y / n, motionB.z / n};
    BoundsRecord a = boxA, b = boxB;
    for (uint32_t i = 0; i < n; ++i) {
        bool overlap = true;
        for (int k = 0; k < 3 && overlap; ++k) {
            // Boxes overlap when their intervals meet on all three axes; the first gap ends the
            // test.
            overlap = std::min(a.max[k], b.max[k]) >= std::max(a.min[k], b.min[k]);
        }
        if (overlap) return true;
        for (int k = 0; k < 3; ++k) {
            a.min[k] += stepA[k];
            a.max[k] += stepA[k];
            b.min[k] += stepB[k];
            b.max[k] += stepB[k];
        }
    }
    return false;
}

bool SweptCylinderOverlap(const CylinderRecord& cylA, const Vec3& motionA, const Vec3& motionB,
                          const CylinderRecord& cylB) {
    const uint32_t n = std::max(SweepStepCount(motionA), SweepStepCount(motionB));
    const Vec3 stepA{motionA.x / n, motionA.y / n, motionA.z / n};
    const Vec3 stepB{motionB.x / n, motionB.y / n, motionB.z / n};
    CylinderRecord a = cylA, b = cylB;
    // Squared, to compare with the squared distance between the axes without a square root.
    const float reach = (a.radius + b.radius) * (a.radius + b.radius);
    for (uint32_t i = 0; i < n; ++i) {
        const float dx = b.x - a.x, dz = b.z - a.z;
        if (std::min(a.y + a.height, b.y + b.height) >= std::max(a.y, b.y) && reach >= dx * dx + dz * dz)
            return true;
        a.x += stepA.x;
        a.y += stepA.y;
        a.z += stepA.z;
        b.x += stepB.x;
        b.y += stepB.y;
        b.z += stepB.z;
    }
    return false;
}
