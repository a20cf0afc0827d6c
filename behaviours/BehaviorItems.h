#pragma once
// The set-up steps a behaviour class takes for its own agenda items.
#include <cstdint>
#include <initializer_list>

class GameBehaviorObject;

// Clears every drop flag, then sets the listed kinds.
void SetDropFlags(GameBehaviorObject& behavior, std::initializer_list<int> kinds);
// Takes one item of each kind from its pool, in order, into the behaviour's
// agenda array, and initialises each as the behaviour's own.
void AcquireItems(GameBehaviorObject& behavior, std::initializer_list<int> kinds);
