#pragma once
#include "behaviours/AgendaItemBases.h"

// Builds its owner's orientation from its motion.
// Until its own step is built, the item only hands the tick on.
class CSetAttitude : public KindAgendaItem {
public:
    static constexpr int16_t kKind = 16;

    void Process(int32_t arg) override;
    void ProcessRemote(int32_t arg) override;
    void SetTargetObject(int16_t id) override { targetId = id; }
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;

    int16_t targetId = 102;
};
