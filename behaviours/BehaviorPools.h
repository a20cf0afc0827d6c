#pragma once
// Creation and release of the behaviour and agenda-item pools in the
// singleton table, run by the scene manager's set-up and destructor through
// the behaviours' pool factory.
#include "scene/GamePools.h"

void CreateBehaviorPools();
void PreallocateBehaviorPools();
void DestroyBehaviorPools();
void CreateAgendaPools();
void PreallocateAgendaPools();
void DestroyAgendaPools();

class BehaviorPoolFactory : public GamePoolFactory {
public:
    void CreatePools() override;
    void PreallocatePools() override;
    void DestroyPools() override;
    void RenewFreeObjects() override;
};
