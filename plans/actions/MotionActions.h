#pragma once
// The five points that plans set and read: points 0 to 3 start as the plan
// vectors of the key configuration, point 4 at the origin.
#include "geometry/Vec3.h"

constexpr int kPlanPointCount = 5;

// Point n (0 to 4), or null for any other n.
Vec3* PlanPoint(int n);
// Puts the points back to their start (the key configuration's vectors).
void ResetPlanPoints();
