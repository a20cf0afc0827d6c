#pragma once
// What a behaviour needs of the animation library: an assembly by name and an
// assembly's name. The library installs these when it starts; without them no
// assembly is found and none is renamed.
class AnimAssembly;

struct BehaviorAnimationHooks {
    const AnimAssembly* (*findAssembly)(const char* name) = nullptr;
    const char* (*assemblyName)(const AnimAssembly* assembly) = nullptr;
};

extern BehaviorAnimationHooks g_BehaviorAnimationHooks;
