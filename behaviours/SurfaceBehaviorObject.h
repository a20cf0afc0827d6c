#pragma once
#include "behaviours/base/GameBehaviorObject.h"

// Stands the owner on its surface at its position.
class SurfaceBehaviorObject : public GameBehaviorObject {
public:
    void Place() override;
    void Activate() override { GameBehaviorObject::Activate(); }
};
