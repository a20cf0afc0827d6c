#pragma once
#include "behaviours/base/GameBehaviorObject.h"

// Launches the owner diagonally at its current speed.
class FlightBehaviorObject : public GameBehaviorObject {
public:
    void Place() override;
    void Activate() override { GameBehaviorObject::Activate(); }
};
