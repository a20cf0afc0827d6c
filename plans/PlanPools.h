#pragma once
// The plan side of the scene manager's pool creation: the two interactor pools
// and the plan function and value tables, reached through the plans' pool
// factory, with the plan service.
#include "scene/GamePools.h"

void RegisterPlanFunctions();
void RegisterPlanValueFunctions();
void PreallocateInteractorPools();
void DestroyInteractorPools();

class PlanPoolFactory : public GamePoolFactory {
public:
    void CreatePools() override;
    void PreallocatePools() override;
    void DestroyPools() override;
    void RenewFreeObjects() override;
};

// The behaviours' pools and then the plans', the order the scene needs them in.
GamePoolFactory* MakeGamePoolFactory();

// Puts the plan layer's service where the behaviours and the scene find it.
void InstallPlanService();
