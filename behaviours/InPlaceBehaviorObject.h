#pragma once
#include "behaviours/base/GameBehaviorObject.h"

// Stops the owner where it is.
class InPlaceBehaviorObject : public GameBehaviorObject {
public:
    void Place() override;
    void Activate() override { GameBehaviorObject::Activate(); }
};
