#include "scene/GamePools.h"

GamePoolHooks g_GamePoolHooks;
