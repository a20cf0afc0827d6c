#pragma once
#include "behaviours/AgendaItemBases.h"

// Runs a palette effect.
// Until its own step is built, the item only hands the tick on.
class CPaletteEffect : public ReleasingAgendaItem {
public:
    static constexpr int16_t kKind = 27;

    void Process(int32_t arg) override;
    bool AllowsSeveral() const override { return true; }
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;
};
