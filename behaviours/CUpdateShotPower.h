#pragma once
#include "behaviours/AgendaItemBases.h"

// Raises the head camera's shot power while the shot is charging.
class CUpdateShotPower : public ReleasingAgendaItem {
public:
    static constexpr int16_t kKind = 31;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;

    int32_t startTime = 0;
    float powerRating = 0.0f;
};
