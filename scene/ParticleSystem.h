#pragma once
#include "scene/EngineObject.h"

// An explosion (ids 60-65).
class ParticleSystem : public EngineObject {
public:
    ParticleSystem(int id, ObjectDef* def) : EngineObject(id, def) {}
};
