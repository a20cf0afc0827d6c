#pragma once
#include "behaviours/AgendaItemBases.h"

// Would shift a sound's pitch with its motion; no sound is ever given to it.
class CDopplerSnd : public ReleasingAgendaItem {
public:
    static constexpr int16_t kKind = 26;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;

    const void* sound = nullptr;
    int32_t shift = 0;
};
