#pragma once
#include "behaviours/AgendaItemBases.h"

struct BubbleAttach;

// Carries its owner rigidly with the holder part it is attached to, and gives
// it the carried point's motion.
class CBeAttached : public KindAgendaItem {
public:
    static constexpr int16_t kKind = 0;

    void Process(int32_t arg) override;
    void ProcessRemote(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;

    // The owner's attachment as of the last tick.
    const BubbleAttach* attachment = nullptr;

private:
    void Step();
};
