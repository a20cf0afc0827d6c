#pragma once
#include "behaviours/AgendaItemBases.h"

// Turns its owner's model by a yaw offset that shrinks each tick, then ends
// with a message.
class CRelaxYaw : public KindAgendaItem {
public:
    static constexpr int16_t kKind = 17;

    void Process(int32_t arg) override;
    void ProcessRemote(int32_t arg) override;
    void InitFromInstruction(EngineObject* itemOwner, GameBehaviorObject* behavior,
                             const PlanInstruction* instruction, uint32_t value) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;

    float decayRate = 0.92f;
    float turnAngle = 0.0f;  // radians

private:
    void Step(int32_t arg, bool remote);
};
