#pragma once
#include "behaviours/AgendaItemBases.h"

// Builds its owner's orientation every tick from its heading and the surface
// normal, turned by the facing-offset angle.
class CSetAttitude : public KindAgendaItem {
public:
    static constexpr int16_t kKind = 16;

    void Process(int32_t arg) override;
    void ProcessRemote(int32_t arg) override;
    // Aims the owner at the object at once; the object is not kept.
    void SetTargetObject(int16_t id) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;

    // The last object aimed at; informational only.
    int16_t targetId = 102;
    // Keeps a goalie's lean off the side walls and its nose up.
    uint8_t damping = 0;

private:
    void Step();
};
