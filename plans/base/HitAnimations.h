#pragma once
// The hit-animation table: for each speed class (row) and hit direction
// (column) the index of an assembly in the animation library, -1 where the
// list names one that is not loaded. Filled once at start-up by the plan
// layer; the scene's collisions and the plans' hit reactions read it and pass
// the index on unchecked as the value of the hit-animation message.
#include <cstdint>

constexpr int kHitSpeedClasses = 5;
constexpr int kHitDirections = 7;

inline int16_t g_HitAnimationIds[kHitSpeedClasses][kHitDirections] = {};
