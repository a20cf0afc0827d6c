#pragma once
#include "behaviours/AgendaItemBases.h"

// Steers a gliding owner toward an object.
// Until its own step is built, the item only hands the tick on.
class CSteerToTarget : public ReleasingAgendaItem {
public:
    static constexpr int16_t kKind = 1;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;
};
