#pragma once
// The pools of the layers above the scene (behaviours, agenda items,
// interactors, the plan function tables) are made and released by the scene
// manager at fixed points of its life. Those layers install their functions
// here at start-up; an empty entry is skipped.

struct GamePoolHooks {
    void (*createBehaviorPools)() = nullptr;
    void (*createAgendaPools)() = nullptr;
    void (*registerPlanFunctions)() = nullptr;
    void (*registerPlanValueFunctions)() = nullptr;
    void (*preallocateBehaviorPools)() = nullptr;
    void (*preallocateAgendaPools)() = nullptr;
    void (*preallocateInteractorPools)() = nullptr;
    void (*destroyBehaviorPools)() = nullptr;
    void (*destroyAgendaPools)() = nullptr;
    void (*destroyInteractorPools)() = nullptr;
};

extern GamePoolHooks g_GamePoolHooks;

// Calls a hook if one is installed.
inline void CallPoolHook(void (*hook)()) {
    if (hook) hook();
}
