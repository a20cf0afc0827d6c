#include "behaviours/BehaviorPools.h"

#include "scene/GamePools.h"

// No behaviour or agenda-item class exists yet, so there is no pool to make;
// the scene manager already calls these at the points where pools are made.
void CreateBehaviorPools() {}
void PreallocateBehaviorPools() {}
void DestroyBehaviorPools() {}
void CreateAgendaPools() {}
void PreallocateAgendaPools() {}
void DestroyAgendaPools() {}

void InstallBehaviorPoolHooks() {
    g_GamePoolHooks.createBehaviorPools = &CreateBehaviorPools;
    g_GamePoolHooks.createAgendaPools = &CreateAgendaPools;
    g_GamePoolHooks.preallocateBehaviorPools = &PreallocateBehaviorPools;
    g_GamePoolHooks.preallocateAgendaPools = &PreallocateAgendaPools;
    g_GamePoolHooks.destroyBehaviorPools = &DestroyBehaviorPools;
    g_GamePoolHooks.destroyAgendaPools = &DestroyAgendaPools;
}
