#pragma once
#include "behaviours/AgendaItemBases.h"

// Slides its owner along a closed rail.
// Until its own step is built, the item only hands the tick on.
class CSlideOnRail : public AgendaItem {
public:
    static constexpr int16_t kKind = 12;

    void Process(int32_t arg) override;
    void ProcessRemote(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    bool Add() override { return AgendaItem::Add(); }
    void Remove() override { AgendaItem::Remove(); }
    void Release() override;
};
