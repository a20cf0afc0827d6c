#pragma once
#include "behaviours/AgendaItemBases.h"

// Keeps its owner clear of up to two objects ahead of it.
class CAvoidObjects : public ReleasingAgendaItem {
public:
    static constexpr int16_t kKind = 8;

    void Process(int32_t arg) override;
    void InitFromInstruction(EngineObject* itemOwner, GameBehaviorObject* behavior,
                             const PlanInstruction* instruction, uint32_t value) override;
    bool AllowsSeveral() const override { return true; }
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;
    // Avoids the object too unless an avoider of the owner does already; a
    // third object is fatal.
    void AddTarget(int32_t id);

    // The objects kept clear of; null when a slot is free.
    EngineObject* avoided[2] = {};
    uint8_t endWhenClear = 0;
    float radius = 0.0f;
    float strength = 0.0f;
};

// Whether no avoider before the first kind-0 item of the owner's list keeps
// clear of the object already.
bool IsAvoidTargetFree(EngineObject* owner, EngineObject* object);

// How often every avoider saw both objects behind; it survives matches.
extern int16_t g_AvoidBehindCount;
