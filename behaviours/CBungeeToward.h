#pragma once
#include "behaviours/AgendaItemBases.h"

struct Vec3;

// Pulls its owner toward an object or a point like a spring, for a limited
// time and within a range.
class CBungeeToward : public ReleasingAgendaItem {
public:
    static constexpr int16_t kKind = 7;

    void Process(int32_t arg) override;
    void InitFromInstruction(EngineObject* itemOwner, GameBehaviorObject* behavior,
                             const PlanInstruction* instruction, uint32_t value) override;
    bool EndsWithBehavior() const override { return true; }
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;

    EngineObject* target = nullptr;
    // Replaces the target's position when set.
    Vec3* targetPoint = nullptr;
    float spring = 1.0f;  // pull per unit of stretch
    float restLength = 0.0f;
    float limit = 1000.0f;         // the greatest distance at which it holds
    float catchUpDistance = 0.0f;  // the least distance at which it holds
    float pullValue = 0.5f;        // the least heading cosine at which it holds
    int16_t duration = 25;         // ticks
    uint8_t speedMatching = 0;
    uint8_t lead = 0;  // aims 4 ticks ahead of the target

private:
    void SetDefaults();
};
