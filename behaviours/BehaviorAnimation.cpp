/*
 * Forwards behaviours' assembly lookups by name or index to the animation library, which is asked
 * for afresh on each call; while there is none, those lookups answer null or -1.
 */
#include "behaviours/BehaviorAnimation.h"

#include "app/core/GameSingletons.h"
#include "geometry/anim/AnimLibrary.h"

BehaviorAnimations& TheBehaviorAnimations() {
    return GamePort<BehaviorAnimations, InertBehaviorAnimations>(GameSingletons::BehaviorAnimationsPort);
}

const AnimAssembly* LibraryBehaviorAnimations::FindAssembly(const char* name) {
    AnimLibrary* library = TheAnimLibrary();
    return library ? library->FindAssembly(name) : nullptr;
}

const char* LibraryBehaviorAnimations::AssemblyName(const AnimAssembly* assembly) {
    // The name is read from the assembly itself, so this needs no library.
    return assembly ? assembly->name : nullptr;
}

int LibraryBehaviorAnimations::FindAssemblyIndex(const char* name) {
    AnimLibrary* library = TheAnimLibrary();
    return library ? library->FindAssemblyIndex(name) : -1;
}

const AnimAssembly* LibraryBehaviorAnimations::AssemblyAt(int index) {
    AnimLibrary* library = TheAnimLibrary();
    return library ? library->Assembly(index) : nullptr;
}
