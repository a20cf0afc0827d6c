#pragma once
// Small pieces of arena geometry and contact physics that plan functions,
// agenda items, cheats and object classes call on engine objects.
#include <cstdint>

#include "geometry/Vec3.h"

class EngineObject;

// Written by EngineObject::FindCheckTarget: the row (0..4, how head-on the two
// dromers move) and the column (0..6, where the opponent crosses the checker's
// path) of the check animation table.
extern int16_t g_CheckStrength;
extern int16_t g_CheckDirection;

// Check animation ids, 5 rows of 7; the plan functions fill it from an
// animation list. The last row serves the special checks.
constexpr int kCheckAnimRows = 5;
constexpr int kCheckAnimColumns = 7;
extern int16_t g_CheckAnimTable[kCheckAnimRows * kCheckAnimColumns];

// An axis-aligned box; only its x and z ranges shape the normal.
struct ObstacleBox {
    uint8_t flag = 0;
    Vec3 min;
    Vec3 max;
};
// The outward horizontal normal of the box side nearest a point of the box's
// frame; beyond a corner, the point's own horizontal direction from the origin.
Vec3 BoxSideNormal(const ObstacleBox& box, const Vec3& point);

// A point in an object's own frame: minus the world translation, then turned
// by the transpose of the world rotation.
void ToObjectLocal(Vec3& out, EngineObject& object, const Vec3& point);
// The normal of the limbo-pole and laser-hurdle frame at a point of its frame.
void GateFrameNormal(Vec3& out, const Vec3& localPoint);
// The unit direction that pushes a dromer at a point off an arena obstacle;
// zero for an object that is no obstacle.
void ComputeObstacleDirection(Vec3& out, EngineObject& obstacle, const Vec3& point);

// Shoots object out of launcher: the launcher's place, rotation and velocity
// (never downward; 1.2 times when boosted), then message 8 (boosted) or 2.
void LaunchObjectFrom(EngineObject& launcher, EngineObject& object, bool boosted);

// Scales the listed model parts of the four dromers; skips missing dromers,
// part indices past a dromer's model and parts without geometry. Gives the
// order the dromers were taken in: 0, 2, 1, 3.
const int32_t* RescaleDromerParts(const int* partIndices, int count, float sx, float sy, float sz);

// Switches every running plan between the fixed and the shipped plans.
void SetFixedPlans(bool flag);

// The key-repeat state of the keyboard-driven dromer: it lives across ticks
// and matches.
struct HeldKeyRepeat {
    int action = 0;
    int direction = 0;
    bool idleTimerSet = false;
    int32_t idleSinceMs = 0;
};
extern HeldKeyRepeat g_HeldKeyRepeat;
