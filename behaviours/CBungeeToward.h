#pragma once
#include "behaviours/AgendaItemBases.h"

// Pulls its owner toward an object or point like a spring.
// Until its own step is built, the item only hands the tick on.
class CBungeeToward : public ReleasingAgendaItem {
public:
    static constexpr int16_t kKind = 7;

    void Process(int32_t arg) override;
    void InitFromInstruction(EngineObject* itemOwner, GameBehaviorObject* behavior,
                             const PlanInstruction* instruction, uint32_t value) override;
    bool EndsWithBehavior() const override { return true; }
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;
};
