#pragma once
// A fixed camera for drawing before the match cameras exist: a view from eye
// toward target, projected to homogeneous pixel coordinates of a view of
// width x height (x/w, y/w in pixels, y down; 0 <= z < w between the near and
// far distances).
#include "geometry/TransformObject.h"
#include "geometry/Vec3.h"

void MakeFixedView(TransformObject* view, Vec3 eye, Vec3 target, int width, int height, float focal,
                   float nearDist, float farDist);
