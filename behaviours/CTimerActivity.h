#pragma once
#include "behaviours/AgendaItemBases.h"

// Posts a message when its time runs out.
// Until its own step is built, the item only hands the tick on.
class CTimerActivity : public KindAgendaItem {
public:
    static constexpr int16_t kKind = 18;

    void Process(int32_t arg) override;
    void ProcessRemote(int32_t arg) override;
    void InitFromInstruction(EngineObject* itemOwner, GameBehaviorObject* behavior,
                             const PlanInstruction* instruction, uint32_t value) override;
    bool EndsWithBehavior() const override { return true; }
    bool AllowsSeveral() const override { return true; }
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;
};
