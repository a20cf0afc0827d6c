#pragma once
#include "behaviours/AgendaItemBases.h"
#include "geometry/ProfileCurve.h"

// Slides its owner along a closed rail the size of the arena floor.
class CSlideOnRail : public AgendaItem {
public:
    static constexpr int16_t kKind = 12;

    CSlideOnRail();

    void Process(int32_t arg) override;
    void ProcessRemote(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    bool Add() override { return AgendaItem::Add(); }
    void Remove() override { AgendaItem::Remove(); }
    void Release() override;

private:
    // Made once with the item and kept over releases.
    ProfileCurve curve;
};
