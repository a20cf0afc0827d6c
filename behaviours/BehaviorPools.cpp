#include "behaviours/BehaviorPools.h"

// No behaviour or agenda-item class exists yet, so there is no pool to make;
// the scene manager already calls these at the points where pools are made.
void CreateBehaviorPools() {}
void PreallocateBehaviorPools() {}
void DestroyBehaviorPools() {}
void CreateAgendaPools() {}
void PreallocateAgendaPools() {}
void DestroyAgendaPools() {}
