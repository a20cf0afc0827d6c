#pragma once
#include "scene/EngineObject.h"

// The two coaches (92 home, 93 away).
class CoachObject : public EngineObject {
public:
    CoachObject(int id, ObjectDef* def) : EngineObject(id, def) {}
};
