#pragma once
// What a behaviour needs of the animation library: an assembly by name and an
// assembly's name.
class AnimAssembly;

class BehaviorAnimations {
public:
    virtual ~BehaviorAnimations() = default;
    virtual const AnimAssembly* FindAssembly(const char* name) = 0;
    virtual const char* AssemblyName(const AnimAssembly* assembly) = 0;
    // -1 when the name names none.
    virtual int FindAssemblyIndex(const char* name) {
        (void)name;
        return -1;
    }
    // Null for an index outside the library.
    virtual const AnimAssembly* AssemblyAt(int index) {
        (void)index;
        return nullptr;
    }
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
    int FindAssemblyIndex(const char* name) override;
    const AnimAssembly* AssemblyAt(int index) override;
};

BehaviorAnimations& TheBehaviorAnimations();
