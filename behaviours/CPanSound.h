#pragma once
#include "behaviours/AgendaItemBases.h"

// Would pan a sound across the stereo field; no sound is ever given to it,
// so it ends after one tick.
class CPanSound : public ReleasingAgendaItem {
public:
    static constexpr int16_t kKind = 24;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;

    const void* sound = nullptr;
    int32_t start = 0, current = 0, pan = 0;
};
