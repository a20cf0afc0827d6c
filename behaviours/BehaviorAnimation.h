#pragma once
// What a behaviour needs of the animation library: an assembly by name and an
// assembly's name.
class AnimAssembly;

class BehaviorAnimations {
public:
    virtual ~BehaviorAnimations() = default;
    virtual const AnimAssembly* FindAssembly(const char* name) = 0;
    virtual const char* AssemblyName(const AnimAssembly* assembly) = 0;
};

// No library: no assembly is found and none is renamed.
class InertBehaviorAnimations : public BehaviorAnimations {
public:
    const AnimAssembly* FindAssembly(const char*) override { return nullptr; }
    const char* AssemblyName(const AnimAssembly*) override { return nullptr; }
};

// The program's animation library.
class LibraryBehaviorAnimations : public BehaviorAnimations {
public:
    const AnimAssembly* FindAssembly(const char* name) override;
    const char* AssemblyName(const AnimAssembly* assembly) override;
};

BehaviorAnimations& TheBehaviorAnimations();
