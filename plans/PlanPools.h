#pragma once
// The plan side of the scene manager's pool creation: the two interactor pools
// and the plan function and value tables, reached through the hooks that
// InstallPlanPoolHooks puts in place, with the plan service.

void RegisterPlanFunctions();
void RegisterPlanValueFunctions();
void PreallocateInteractorPools();
void DestroyInteractorPools();

void InstallPlanPoolHooks();
