#include "plans/PlanPools.h"

#include "app/core/GameSingletons.h"
#include "behaviours/BehaviorPools.h"
#include "geometry/anim/AnimLibrary.h"
#include "plans/AnimationLists.h"
#include "plans/GamePlanService.h"
#include "plans/Interpreter.h"
#include "plans/ObjectPlan.h"
#include "plans/PlanLoader.h"
#include "plans/PlanTables.h"
#include "scene/GamePools.h"

namespace {

void LoadPlanHook(const char* name, PlanWords& shipped, PlanWords& fixed, bool& hasFix) {
    LoadedPlan plan = LoadBinaryPlan(name);
    shipped = plan.shipped ? std::move(*plan.shipped) : PlanWords{};
    hasFix = plan.fixed.has_value();
    fixed = plan.fixed ? std::move(*plan.fixed) : PlanWords{};
}

std::unique_ptr<PlanRuntime> CreateRuntimeHook() {
    return std::make_unique<ObjectPlan>();
}

bool DecodeHook(PlanRuntime* runtime, const PlanWords& words) {
    auto* plan = dynamic_cast<ObjectPlan*>(runtime);
    return plan && CompileObjectPlan(*plan, words);
}

bool InstantiateHook(PlanRuntime* runtime) {
    auto* plan = dynamic_cast<ObjectPlan*>(runtime);
    return plan && InstantiateOrFallBack(*plan);
}

}  // namespace

void RegisterPlanFunctions() {
    g_GameSingletons[GameSingletons::CollInteractorPool].Reset<CollInteractorPool>(new CollInteractorPool);
    g_GameSingletons[GameSingletons::MsgInteractorPool].Reset<MsgInteractorPool>(new MsgInteractorPool);
    FillPlanTables();
    ReadAnimationLists(TheAnimLibrary());
}

void RegisterPlanValueFunctions() {
    FillPlanValueTables();
}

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
    auto* chain = new GamePoolChain;
    chain->Add(std::make_unique<BehaviorPoolFactory>());
    chain->Add(std::make_unique<PlanPoolFactory>());
    return chain;
}

void InstallPlanPoolHooks() {
    g_PlanRuntimeHooks.loadBinaryPlan = &LoadPlanHook;
    g_PlanRuntimeHooks.createRuntime = &CreateRuntimeHook;
    g_PlanRuntimeHooks.decode = &DecodeHook;
    g_PlanRuntimeHooks.instantiate = &InstantiateHook;
    g_GameSingletons[GameSingletons::PlanService].Reset<PlanService>(new GamePlanService);
}
