#pragma once
#include "behaviours/base/GameBehaviorObject.h"

// Lays the owner flat on the surface under its position.
class FlatBehaviorObject : public GameBehaviorObject {
public:
    void Place() override;
    void Activate() override { GameBehaviorObject::Activate(); }
};
