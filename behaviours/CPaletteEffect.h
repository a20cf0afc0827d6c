#pragma once
#include <memory>

#include "behaviours/AgendaItemBases.h"
#include "behaviours/EffectPorts.h"

// Runs a palette fade until its end time has passed, then gives the range back.
class CPaletteEffect : public ReleasingAgendaItem {
public:
    static constexpr int16_t kKind = 27;

    void Process(int32_t arg) override;
    bool AllowsSeveral() const override { return true; }
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;

    // Starts a fade of the kind over the ramp of the range code, lasting
    // duration ms; 0 when none started (a fade already running stays then,
    // unless the new one was made and could not take its range).
    int32_t Start(int32_t fadeKind, int32_t rangeCode, int32_t colour, int32_t duration);

    std::unique_ptr<PaletteEffectFade> fade;
    uint32_t endTime = 0;
};
