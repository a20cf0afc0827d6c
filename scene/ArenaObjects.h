#pragma once
#include "scene/EngineObject.h"

class RokObject : public EngineObject {
public:
    RokObject(int id, ObjectDef* def) : EngineObject(id, def) { flags |= kFlagNeverCulled; }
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
