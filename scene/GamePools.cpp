/*
 * Reaches the pool factory through its port among the game singletons.
 */
#include "scene/GamePools.h"

#include "app/core/GameSingletons.h"

GamePoolFactory& TheGamePoolFactory() {
    return GamePort<GamePoolFactory, InertGamePoolFactory>(GameSingletons::PoolFactoryPort);
}
