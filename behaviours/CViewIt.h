#pragma once
#include "behaviours/AgendaItemBases.h"

// Turns a camera's state into its view after the camera's move of the tick.
class CViewIt : public BaseResetAgendaItem {
public:
    static constexpr int16_t kKind = 23;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
};
