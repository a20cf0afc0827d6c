#include "plans/PlanPools.h"

// The plan run time and its interactor pools do not exist yet; the scene
// manager already calls these where they are set up and released.
void RegisterPlanFunctions() {}
void RegisterPlanValueFunctions() {}
void PreallocateInteractorPools() {}
void DestroyInteractorPools() {}
