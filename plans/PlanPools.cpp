#include "plans/PlanPools.h"

#include "scene/GamePools.h"

// The plan run time and its interactor pools do not exist yet; the scene
// manager already calls these where they are set up and released.
void RegisterPlanFunctions() {}
void RegisterPlanValueFunctions() {}
void PreallocateInteractorPools() {}
void DestroyInteractorPools() {}

void InstallPlanPoolHooks() {
    g_GamePoolHooks.registerPlanFunctions = &RegisterPlanFunctions;
    g_GamePoolHooks.registerPlanValueFunctions = &RegisterPlanValueFunctions;
    g_GamePoolHooks.preallocateInteractorPools = &PreallocateInteractorPools;
    g_GamePoolHooks.destroyInteractorPools = &DestroyInteractorPools;
}
