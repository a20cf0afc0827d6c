#pragma once
#include "behaviours/AgendaItemBases.h"

// Holds its owner at a position relative to another object.
// Until its own step is built, the item only hands the tick on.
class CSetPositionRelative : public ReleasingAgendaItem {
public:
    static constexpr int16_t kKind = 2;

    void Process(int32_t arg) override;
    void InitFromInstruction(EngineObject* itemOwner, GameBehaviorObject* behavior,
                             const PlanInstruction* instruction, uint32_t value) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;
};
