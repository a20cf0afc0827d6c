#pragma once
#include "behaviours/AgendaItemBases.h"

// Turns a flying owner toward an object.
// Until its own step is built, the item only hands the tick on.
class CSteerToward : public KindAgendaItem {
public:
    static constexpr int16_t kKind = 3;

    void Process(int32_t arg) override;
    void ProcessRemote(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;
};
