#pragma once
// Creation and release of the behaviour and agenda-item pools in the
// singleton table, run by the scene manager's set-up and destructor through
// the hooks that InstallBehaviorPoolHooks puts in place.

void CreateBehaviorPools();
void PreallocateBehaviorPools();
void DestroyBehaviorPools();
void CreateAgendaPools();
void PreallocateAgendaPools();
void DestroyAgendaPools();

void InstallBehaviorPoolHooks();
