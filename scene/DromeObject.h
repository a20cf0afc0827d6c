#pragma once
#include "scene/EngineObject.h"

// The arena itself: registered, never in the active list, never culled.
class DromeObject : public EngineObject {
public:
    DromeObject(int id, ObjectDef* def) : EngineObject(id, def) { flags |= kFlagNeverCulled; }
};
