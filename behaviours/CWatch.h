#pragma once
#include "behaviours/AgendaItemBases.h"

// Stands a camera behind the tracked object, looking past it at the watched one.
class CWatch : public BaseResetAgendaItem {
public:
    static constexpr int16_t kKind = 21;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
};
