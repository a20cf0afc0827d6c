/*
 * Creates, preallocates, renews and destroys the two interactor pools, which live in the singleton
 * slots, and fills the plan tables when the pools are created. The factory's methods are thin
 * steps over the free functions, and a chain runs it together with the behaviours' factory.
 * Destroying the pools leaves the tables filled.
 */
#include "plans/PlanPools.h"

#include "app/core/GameSingletons.h"
#include "behaviours/BehaviorPools.h"
#include "geometry/anim/AnimLibrary.h"
#include "plans/AnimationLists.h"
#include "plans/GamePlanService.h"
#include "plans/Interpreter.h"
#include "plans/PlanTables.h"
#include "plans/base/Interactor.h"
#include "scene/GamePools.h"

void RegisterPlanFunctions() {
    g_GameSingletons[GameSingletons::CollInteractorPool].Reset<CollInteractorPool>(new CollInteractorPool);
    g_GameSingletons[GameSingletons::MsgInteractorPool].Reset<MsgInteractorPool>(new MsgInteractorPool);
    FillPlanTables();
    ReadAnimationLists(TheAnimLibrary());
}

void RegisterPlanValueFunctions() {
    FillPlanValueTables();
}

// Each pool is looked up on its own, and one that is not there is passed over.
void PreallocateInteractorPools() {
    if (CollInteractorPool* pool = FindCollInteractorPool()) pool->Preallocate();
    if (MsgInteractorPool* pool = FindMsgInteractorPool()) pool->Preallocate();
}

void DestroyInteractorPools() {
    for (int slot : {GameSingletons::CollInteractorPool, GameSingletons::MsgInteractorPool}) {
        g_GameSingletons[slot].Destroy();
    }
}

void PlanPoolFactory::CreatePools() {
    RegisterPlanFunctions();
    RegisterPlanValueFunctions();
}

void PlanPoolFactory::PreallocatePools() {
    PreallocateInteractorPools();
}

void PlanPoolFactory::DestroyPools() {
    DestroyInteractorPools();
}

GamePoolFactory* MakeGamePoolFactory() {
    // Nothing here keeps the new chain, so the caller takes charge of it.
    auto* chain = new GamePoolChain;
    chain->Add(std::make_unique<BehaviorPoolFactory>());
    chain->Add(std::make_unique<PlanPoolFactory>());
    return chain;
}

void InstallPlanService() {
    g_GameSingletons[GameSingletons::PlanService].Reset<PlanService>(new GamePlanService);
}

void PlanPoolFactory::RenewFreeObjects() {
    if (CollInteractorPool* pool = FindCollInteractorPool()) pool->RenewFree();
    if (MsgInteractorPool* pool = FindMsgInteractorPool()) pool->RenewFree();
}
