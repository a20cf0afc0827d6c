#pragma once
#include "behaviours/AgendaItemBases.h"

// Posts a scene message once its time has passed, then ends.
class CTimerActivity : public KindAgendaItem {
public:
    static constexpr int16_t kKind = 18;

    void Process(int32_t arg) override;
    void ProcessRemote(int32_t arg) override;
    // Operands: the delay in hundredths of a second, the message, the target
    // (0xFFFF all objects) and, when there are four, the value.
    void InitFromInstruction(EngineObject* itemOwner, GameBehaviorObject* behavior,
                             const PlanInstruction* instruction, uint32_t value) override;
    bool EndsWithBehavior() const override { return true; }
    bool AllowsSeveral() const override { return true; }
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;

    uint32_t due = 0;
    int32_t message = 142;
    int32_t target = 102;
    int32_t value = 0;

private:
    // Sends the message when due; true when it did.
    bool SendWhenDue();
    // A chain that runs back into the timer ends it.
    void EndIfChasingTail();
};
