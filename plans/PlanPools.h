#pragma once
// The plan side of the scene manager's pool creation: the two interactor pools
// and the plan function and value tables.

void RegisterPlanFunctions();
void RegisterPlanValueFunctions();
void PreallocateInteractorPools();
void DestroyInteractorPools();
