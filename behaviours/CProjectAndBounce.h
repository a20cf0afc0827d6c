#pragma once
#include "behaviours/AgendaItemBases.h"

class CollisionShape;

// Flies its owner under gravity inside the arena and bounces it off the walls.
class CProjectAndBounce : public KindAgendaItem {
public:
    static constexpr int16_t kKind = 13;

    void Process(int32_t arg) override;
    void ProcessRemote(int32_t arg) override;
    // Also caps the climb of the launch.
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;

    // Set by the locally controlled flight: the step leaves the velocity per
    // second unwritten.
    int32_t lcl = 0;

private:
    void Step();

    const CollisionShape* shape = nullptr;
};
