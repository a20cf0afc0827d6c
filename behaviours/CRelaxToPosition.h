#pragma once
#include "behaviours/AgendaItemBases.h"
#include "geometry/Vec3.h"

// Eases its owner toward a point by a fixed part of the distance left each
// tick, optionally facing an object.
class CRelaxToPosition : public KindAgendaItem {
public:
    static constexpr int16_t kKind = 15;

    void Process(int32_t arg) override;
    void ProcessRemote(int32_t arg) override;
    void InitFromInstruction(EngineObject* itemOwner, GameBehaviorObject* behavior,
                             const PlanInstruction* instruction, uint32_t value) override;
    bool EndsWithBehavior() const override { return true; }
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;

    // The part of the distance covered per tick at the given tick time.
    static float Gain(float tickTime);

    Vec3 target;
    EngineObject* faceObject = nullptr;
    // Shifts the goal sideways with the head camera's aim.
    uint8_t mirror = 0;
    // Set when the instruction named no position there is: the item then only
    // hands the tick on.
    uint8_t inert = 0;
};
