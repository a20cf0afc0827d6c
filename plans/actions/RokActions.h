#pragma once
#include <cstdint>

// The collision-object index of player n (1..5); 1 for any other number.
int16_t PlayerColObjIndex(int n);
