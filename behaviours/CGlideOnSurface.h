#pragma once
#include "behaviours/AgendaItemBases.h"

class CollisionShape;

// Integrates gliding on the arena surface: the acceleration and side force the
// steering items wrote become the owner's velocity and position.
class CGlideOnSurface : public KindAgendaItem {
public:
    static constexpr int16_t kKind = 11;

    void Process(int32_t arg) override;
    void ProcessRemote(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;

    // Set by the locally controlled glide: the step leaves the velocity per
    // second unwritten.
    int32_t lcl = 0;

private:
    void Step();

    const CollisionShape* shape = nullptr;
};
