#pragma once
#include "scene/EngineObject.h"

// A dromer (ids 0-5; 4 and 5 are the goalies).
class PlayerObject : public EngineObject {
public:
    PlayerObject(int id, ObjectDef* def) : EngineObject(id, def) {}
    // The per-tick update of the dromer's condition (stamina).
    virtual void UpdateCondition() {}
};
