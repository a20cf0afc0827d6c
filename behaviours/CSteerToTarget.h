#pragma once
#include "behaviours/AgendaItemBases.h"

// Steers a gliding owner toward an object, leading it when it moves.
class CSteerToTarget : public ReleasingAgendaItem {
public:
    static constexpr int16_t kKind = 1;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;
    // Aims at the object with that id afresh; an id that names none clears the target.
    void SetTarget(int32_t id);

    EngineObject* target = nullptr;
    uint8_t arrived = 0;
};
