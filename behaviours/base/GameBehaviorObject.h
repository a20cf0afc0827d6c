#pragma once
#include <cstdint>

class CollInteractor;
class EngineObject;

// The base of the behaviours that plans switch between.
class GameBehaviorObject {
public:
    virtual ~GameBehaviorObject() = default;

    // Sets the owner's motion record up for this behaviour's kind of motion.
    virtual void Place() {}

    int16_t behaviorId = 0;  // the Behavior_IDs number
    const char* name = nullptr;
    GameBehaviorObject* next = nullptr;
    EngineObject* owner = nullptr;
    // The collision interactors this behaviour armed, in arming order.
    CollInteractor* collInteractors = nullptr;
};
