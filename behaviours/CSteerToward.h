#pragma once
#include "behaviours/AgendaItemBases.h"

// Flies its owner (the rok on a pass) at constant speed to a moving object
// and, on a catch, puts it in the catcher's hands.
class CSteerToward : public KindAgendaItem {
public:
    static constexpr int16_t kKind = 3;

    void Process(int32_t arg) override;
    void ProcessRemote(int32_t arg) override;
    // Keeps the target: plan actions set it.
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;

    EngineObject* target = nullptr;
};
