#pragma once
#include "scene/EngineObject.h"

class RokObject : public EngineObject {
public:
    RokObject(int id, ObjectDef* def) : EngineObject(id, def) { flags |= kFlagNeverCulled; }

    int16_t CarrierId() const { return static_cast<int16_t>(holderRecord[0]); }

    // The rok as carried by skater id (0..3) or lying free (-1); other ids
    // change nothing. Only the carried flag is kept: the carriers' rok models
    // are not built yet.
    void SetCarrierModel(int id);
    // Shows the light part of the rok's side and multiplier level; its model
    // parts are not built yet.
    void UpdateLightParts();

    // The carrier, the carrier before it, and the last two odd-id carriers.
    int32_t holderRecord[4] = {0, 0, 1, 1};
    int16_t multiplierLevel = 0;  // -4..4 in steps of 2
    int32_t side = -1;
    uint8_t carried = 0;
};

class GoalObject : public EngineObject {
public:
    GoalObject(int id, ObjectDef* def) : EngineObject(id, def) { flags |= kFlagOutOfPlay; }
};

class RampObject : public EngineObject {
public:
    RampObject(int id, ObjectDef* def) : EngineObject(id, def) { flags |= kFlagNeverCulled; }
};

// The mine and the swarf.
class WeaponObject : public EngineObject {
public:
    WeaponObject(int id, ObjectDef* def) : EngineObject(id, def) {}
};
