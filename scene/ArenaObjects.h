#pragma once
#include "geometry/CollisionShape.h"
#include "scene/EngineObject.h"

// The ball. At most one of its model parts shows: part 0 while carried, part 2
// when it has a side, else the part of its multiplier level.
class RokObject : public EngineObject {
public:
    RokObject(int id, ObjectDef* def);

    int16_t CarrierId() const { return static_cast<int16_t>(holderRecord[0]); }

    // Re-models the rok for skater id (0..3: its team's rok) or for no carrier
    // (-1: the arena's rok); other ids, and a team without a rok, change nothing.
    void SetCarrierModel(int id);
    // Shows the part for the carried state, side and multiplier level; hides the rest.
    void UpdateLightParts();
    // The part UpdateLightParts shows, or -1 for none.
    int LightPart() const;
    // The visible part sits one radius above the surface, along its normal.
    void UpdateTransformAtLod() override;
    void NetworkTick() override {}

    // The carrier, the carrier before it, and the last two odd-id carriers.
    int32_t holderRecord[4] = {0, 0, 1, 1};
    int16_t multiplierLevel = 0;  // -4..4 in steps of 2
    int32_t side = -1;
    uint8_t carried = 0;
};

// An invisible object whose components mark the goal geometry.
class GoalObject : public EngineObject {
public:
    GoalObject(int id, ObjectDef* def);
};

// A ramp: a ridge over its local z = 0, falling to its base on all four
// sides. The four sloped faces are the planes dromers are launched from.
class RampObject : public EngineObject {
public:
    enum Plane { kRight, kLeft, kFront, kBack };
    struct Line {
        float slope = 1.0f;
        float offset = 0.0f;
    };

    RampObject(int id, ObjectDef* def);

    // The launch plane under a world point; null for a ramp without a model.
    CollisionObj* GetLaunchPlane(const Vec3& point);
    // Which plane a point of the ramp's own frame lies under; the lines must be computed.
    Plane ClassifyLocal(float x, float z) const;
    bool PlanesComputed() const { return planesComputed != 0; }
    const Line& GetLine(int k) const { return lines[k]; }
    const CollisionObj& GetPlane(Plane p) const { return planes[p]; }

private:
    // From the local bounds of the first component, once.
    void ComputePlanes();

    Line lines[4];
    CollisionObj planes[4];
    int32_t planesComputed = 0;
};

// The mine and the swarf.
class WeaponObject : public EngineObject {
public:
    WeaponObject(int id, ObjectDef* def) : EngineObject(id, def) {}

    // The id of the object whose collision bubble holds the weapon, and the one before.
    int32_t holderBubbleId = 0;
    int32_t previousHolderBubbleId = 0;
};
