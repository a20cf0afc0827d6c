#pragma once
#include "behaviours/AgendaItemBases.h"

// Eases its owner's yaw toward a heading.
// Until its own step is built, the item only hands the tick on.
class CRelaxYaw : public KindAgendaItem {
public:
    static constexpr int16_t kKind = 17;

    void Process(int32_t arg) override;
    void ProcessRemote(int32_t arg) override;
    void InitFromInstruction(EngineObject* itemOwner, GameBehaviorObject* behavior,
                             const PlanInstruction* instruction, uint32_t value) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;
};
