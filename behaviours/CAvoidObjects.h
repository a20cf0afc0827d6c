#pragma once
#include "behaviours/AgendaItemBases.h"

// Keeps its owner clear of up to two objects.
// Until its own step is built, the item only hands the tick on.
class CAvoidObjects : public ReleasingAgendaItem {
public:
    static constexpr int16_t kKind = 8;

    void Process(int32_t arg) override;
    void InitFromInstruction(EngineObject* itemOwner, GameBehaviorObject* behavior,
                             const PlanInstruction* instruction, uint32_t value) override;
    bool AllowsSeveral() const override { return true; }
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;

    // The objects kept clear of; null when a slot is free.
    EngineObject* avoided[2] = {};
};
