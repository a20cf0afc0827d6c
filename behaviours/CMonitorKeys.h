#pragma once
#include "behaviours/AgendaItemBases.h"

// Turns the keyboard's held keys into its dromer's steering.
class CMonitorKeys : public ReleasingAgendaItem {
public:
    static constexpr int16_t kKind = 9;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;

    // The owner's control words.
    uint16_t* controlFlags = nullptr;
    uint16_t* previousControlFlags = nullptr;
};
